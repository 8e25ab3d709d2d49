// A firmware upload over the real serial path: an image of realistic size
// (240 records of 250 bytes, about 60 KB) from the device layer through the
// link manager and the real libserialport into the simulated controller's
// bootloader on a pty paced at 115200 baud (10 bits a byte).
//   Reported: the upload's time against its floor: the wire time of every
//   byte that crossed, the four 1 s waits the upload prescribes (the
//   restart, the bootloader, the start and the end), and the line left idle
//   by the link's 10 ms pause before each 100-byte piece of a longer frame
//   (every unit's frame is one); target at most 1.05. Beside it, the
//   application's time per unit beyond those pauses (timer wake-ups, the
//   reply's way to the next request), where most of the rest goes.
// Runs only inside tests/support/in_serial_namespace.sh (scripts/bench.sh).

#include "bench_figures.h"
#include "device/firmware_image.h"
#include "link/interface_manager.h"
#include "protocol/sys_protocol.h"
#include "sim/serial_device_rig.h"
#include "sim/sim_firmware.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr double kRatioTarget = 1.05;
constexpr double kPrescribedWaitsMs = 4000;
const double kByteNs = double(sim::PtySimulator::kByteTime.count());

const double kPauseNs = InterfaceManager::kPacingMs * 1e6;

// The bytes of a unit's frame on the line.
qsizetype unitFrameBytes(const QByteArray &unit)
{
    return SysPacket(SysSubscriber::primaryBootloader, SysSubscriber::pc, SysCommand::CMDGetSystemInfo, unit,
                     /*appendCrc=*/false)
        .build()
        .size();
}

// The link's pauses before a frame's pieces; none for a frame that goes out at once.
int pauseCount(qsizetype frameBytes)
{
    const qsizetype piece = InterfaceManager::kPieceSize;
    return frameBytes <= piece ? 0 : int((frameBytes + piece - 1) / piece);
}

// How long the line stays idle while a frame goes out in pieces: before each
// piece the link pauses, and a piece's bytes go on the wire meanwhile only
// once it is written.
double pieceIdleNs(qsizetype frameBytes)
{
    const qsizetype piece = InterfaceManager::kPieceSize;
    double written = 0;  // when the current piece was handed over
    double lineFree = 0; // when the line has carried every byte so far
    for (int k = 0; k < pauseCount(frameBytes); ++k) {
        written += kPauseNs;
        lineFree = std::max(lineFree, written) + double(std::min(piece, frameBytes - k * piece)) * kByteNs;
    }
    return pauseCount(frameBytes) == 0 ? 0 : lineFree - double(frameBytes) * kByteNs;
}

// The idle time the pauses force on the upload's units.
double unitPausesNs(const QList<QByteArray> &units)
{
    double idle = 0;
    for (const QByteArray &unit : units)
        idle += pieceIdleNs(unitFrameBytes(unit));
    return idle;
}

// Where the time above the floor goes: the application's share per unit,
// from the last byte of the previous unit's reply to the unit's last piece
// reaching the controller, less the pauses before its pieces (timer
// wake-ups, the reply's way to the next request). The first unit follows the
// prescribed wait after the start and is left out.
double applicationExcessMsPerUnit(const QList<sim::PtySimulator::Exchange> &exchanges,
                                  const QList<QByteArray> &units)
{
    constexpr int kBootloader = 0;
    QList<const sim::PtySimulator::Exchange *> sent;
    for (const sim::PtySimulator::Exchange &e : exchanges) {
        if (e.to == kBootloader && e.cmd == sim::wire::kSystemInfo)
            sent.append(&e);
    }
    if (sent.size() != units.size() || sent.size() < 2)
        return 0;
    double excessNs = 0;
    for (qsizetype k = 1; k < sent.size(); ++k) {
        const auto gap = std::chrono::duration<double, std::nano>(sent.at(k)->heardAt - sent.at(k - 1)->answeredAt);
        excessNs += gap.count() - pauseCount(unitFrameBytes(units.at(k))) * kPauseNs;
    }
    return excessNs / double(sent.size() - 1) / 1e6;
}

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_firmware_upload";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

void firmwareUpload(benchmark::State &state)
{
    ensureApplication();
    sim::SimulatedController controller = sim::vnplusController();
    controller.startsUploadedFirmware = true;
    sim::SerialDeviceRig rig(std::move(controller));
    if (!rig.open()) {
        state.SkipWithError(qPrintable(rig.error()));
        return;
    }
    sim::ImageSpec spec;
    spec.records = sim::fillerRecords(240, 250);
    const QByteArray image = sim::headedImage(spec);
    const QList<QByteArray> units = parseFirmwareImage(image).chunks;
    const double pausesNs = unitPausesNs(units);

    std::vector<double> ratios;
    double bytes = 0;
    double seconds = 0;
    double floorSeconds = 0;
    std::vector<double> excessPerUnit;
    for (auto _ : state) {
        state.PauseTiming();
        rig.line().paced = false;
        if (rig.connectToReady(10000) != sim::ConnectOutcome::Ready) {
            state.SkipWithError("no connect");
            break;
        }
        rig.line().paced = true;
        rig.line().clearExchanges();
        state.ResumeTiming();

        const long long before = rig.line().bytesIn + rig.line().bytesOut;
        QElapsedTimer clock;
        clock.start();
        std::optional<bool> result;
        [](QvDevice *device, QByteArray image, std::optional<bool> *out) -> QCoro::Task<> {
            *out = co_await device->sysSendFirmwareUpdate(image, nullptr, {});
        }(rig.device(), image, &result);
        rig.runUntil([&] { return result.has_value(); }, 120000);
        const double ns = double(clock.nsecsElapsed());
        if (!result.value_or(false)) {
            state.SkipWithError("upload failed");
            break;
        }
        state.SetIterationTime(ns / 1e9);
        bytes = double(rig.line().bytesIn + rig.line().bytesOut - before);
        const double floorNs = bytes * kByteNs + kPrescribedWaitsMs * 1e6 + pausesNs;
        ratios.push_back(ns / floorNs);
        seconds = ns / 1e9;
        floorSeconds = floorNs / 1e9;
        excessPerUnit.push_back(applicationExcessMsPerUnit(rig.line().exchanges(), units));
        // The controller starts the new firmware on the next connect.
        rig.devices->disconnect();
    }
    const double ratio = median(ratios);
    state.counters["image_bytes"] = double(image.size());
    state.counters["line_bytes"] = bytes;
    state.counters["piece_pauses_s"] = pausesNs / 1e9;
    state.counters["floor_s"] = floorSeconds;
    state.counters["app_excess_ms_per_unit"] = median(excessPerUnit);
    state.counters["seconds"] = seconds;
    state.counters["ratio_to_floor"] = ratio;
    state.SetLabel(ratio <= kRatioTarget ? "ratio target 1.05 met" : "ratio target 1.05 MISSED");
}

} // namespace

BENCHMARK(firmwareUpload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
