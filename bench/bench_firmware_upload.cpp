// A firmware upload over the real serial path: an image of realistic size
// (240 records of 250 bytes, about 60 KB) from the device layer through the
// link manager and the real libserialport into the simulated controller's
// bootloader on a pty paced at 115200 baud (10 bits a byte).
//   Reported: the upload's time against its floor, the wire time of every
//   byte that crossed plus the four 1 s waits the upload prescribes (the
//   restart, the bootloader, the start and the end); target at most 1.05.
// Runs only inside tests/support/in_serial_namespace.sh (scripts/bench.sh).

#include "bench_figures.h"
#include "sim/serial_device_rig.h"
#include "sim/sim_firmware.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr double kRatioTarget = 1.05;
constexpr double kPrescribedWaitsMs = 4000;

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
    for (auto _ : state) {
        state.PauseTiming();
        rig.line().paced = false;
        if (rig.connectToReady(10000) != sim::ConnectOutcome::Ready) {
            state.SkipWithError("no connect");
            break;
        }
        rig.line().paced = true;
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
        const double floorNs = bytes * double(sim::PtySimulator::kByteTime.count()) + kPrescribedWaitsMs * 1e6;
        ratios.push_back(ns / floorNs);
        seconds = ns / 1e9;
        // The controller starts the new firmware on the next connect.
        rig.devices->disconnect();
    }
    const double ratio = median(ratios);
    state.counters["image_bytes"] = double(image.size());
    state.counters["line_bytes"] = bytes;
    state.counters["seconds"] = seconds;
    state.counters["ratio_to_floor"] = ratio;
    state.SetLabel(ratio <= kRatioTarget ? "ratio target 1.05 met" : "ratio target 1.05 MISSED");
}

} // namespace

BENCHMARK(firmwareUpload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
