// A firmware upload over the real serial path: an image of realistic size
// (240 records of 250 bytes, about 60 KB) from the device layer through the
// link manager and the real libserialport into the simulated controller's
// bootloader on a pty paced at 115200 baud (10 bits a byte).
//   Reported: the upload's time against its floor: the wire time of every
//   byte that crossed, the four 1 s waits the upload prescribes (the
//   restart, the bootloader, the start and the end), and the line left idle
//   by the link's 10 ms pause before each 100-byte piece of a longer frame
//   (every unit's frame is one); target at most 1.05.
// Runs only inside tests/support/in_serial_namespace.sh (scripts/bench.sh).

#include "bench_figures.h"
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

// How long the line stays idle while a frame goes out in pieces: before each
// piece the link pauses, and a piece's bytes go on the wire meanwhile only
// once it is written. Nothing for a frame that goes out at once.
double pieceIdleNs(qsizetype frameBytes)
{
    const qsizetype piece = InterfaceManager::kPieceSize;
    if (frameBytes <= piece)
        return 0;
    const double pauseNs = InterfaceManager::kPacingMs * 1e6;
    double written = 0;  // when the current piece was handed over
    double lineFree = 0; // when the line has carried every byte so far
    for (qsizetype at = 0; at < frameBytes; at += piece) {
        written += pauseNs;
        lineFree = std::max(lineFree, written) + double(std::min(piece, frameBytes - at)) * kByteNs;
    }
    return lineFree - double(frameBytes) * kByteNs;
}

// The idle time the pauses force on the upload's units.
double unitPausesNs(QvDevice &device, const QByteArray &image)
{
    double idle = 0;
    for (const QByteArray &unit : device.parseFirmwareFile(image).chunks) {
        const SysPacket frame(SysSubscriber::primaryBootloader, SysSubscriber::pc, SysCommand::CMDGetSystemInfo,
                              unit, /*appendCrc=*/false);
        idle += pieceIdleNs(frame.build().size());
    }
    return idle;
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

    std::vector<double> ratios;
    double bytes = 0;
    double seconds = 0;
    double floorSeconds = 0;
    double pausesNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.line().paced = false;
        if (rig.connectToReady(10000) != sim::ConnectOutcome::Ready) {
            state.SkipWithError("no connect");
            break;
        }
        rig.line().paced = true;
        pausesNs = unitPausesNs(*rig.device(), image);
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
        // The controller starts the new firmware on the next connect.
        rig.devices->disconnect();
    }
    const double ratio = median(ratios);
    state.counters["image_bytes"] = double(image.size());
    state.counters["line_bytes"] = bytes;
    state.counters["piece_pauses_s"] = pausesNs / 1e9;
    state.counters["floor_s"] = floorSeconds;
    state.counters["seconds"] = seconds;
    state.counters["ratio_to_floor"] = ratio;
    state.SetLabel(ratio <= kRatioTarget ? "ratio target 1.05 met" : "ratio target 1.05 MISSED");
}

} // namespace

BENCHMARK(firmwareUpload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
