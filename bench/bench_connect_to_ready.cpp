// Connect-to-ready over the real serial path: probe, application type and the
// 196 parameters of a VNPLUS, through the link manager and the real
// libserialport, against the simulated controller on a pty.
//   Unpaced: the pty delivers at once, so all time is the application's own;
//     reported as the median time per request (target: at most 0.5 ms).
//   Paced at 115200 baud: reported as the median ratio of the measured time to
//     the wire time of the same bytes (target: at most 1.15).
// Runs only inside tests/support/in_serial_namespace.sh (scripts/bench.sh).

#include "bench_figures.h"
#include "sim/serial_device_rig.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr double kOverheadTargetMs = 0.5;
constexpr double kRatioTarget = 1.15;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_connect_to_ready";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

int requestsHeard(sim::SerialDeviceRig &rig)
{
    return rig.withController([](const sim::SimulatedController &c) {
        int total = 0;
        for (int n : c.requestCounts())
            total += n;
        return total;
    });
}

void connectToReady(benchmark::State &state, bool paced)
{
    ensureApplication();
    sim::SerialDeviceRig rig;
    if (!rig.open()) {
        state.SkipWithError(qPrintable(rig.error()));
        return;
    }
    rig.line().paced = paced;

    std::vector<double> perRequestMs;
    std::vector<double> wireRatios;
    double requests = 0;
    double bytes = 0;
    for (auto _ : state) {
        const long long bytesBefore = rig.line().bytesIn + rig.line().bytesOut;
        const int requestsBefore = requestsHeard(rig);
        const sim::ConnectOutcome outcome = rig.connectToReady(10000);
        if (outcome != sim::ConnectOutcome::Ready) {
            state.SkipWithError(sim::outcomeName(outcome));
            break;
        }
        const double ns = double(rig.lastLoadNs());
        state.SetIterationTime(ns / 1e9);
        requests = requestsHeard(rig) - requestsBefore;
        bytes = double(rig.line().bytesIn + rig.line().bytesOut - bytesBefore);
        perRequestMs.push_back(ns / 1e6 / requests);
        wireRatios.push_back(ns / (bytes * double(sim::PtySimulator::kByteTime.count())));
        // Drops the device before its keep-alive starts talking.
        rig.devices->disconnect();
    }

    state.counters["requests"] = requests;
    state.counters["bytes"] = bytes;
    if (paced) {
        const double ratio = median(wireRatios);
        state.counters["ratio_to_wire_time"] = ratio;
        state.SetLabel(ratio <= kRatioTarget ? "ratio target 1.15 met" : "ratio target 1.15 MISSED");
    } else {
        const double overhead = median(perRequestMs);
        state.counters["ms_per_request"] = overhead;
        state.SetLabel(overhead <= kOverheadTargetMs ? "overhead target 0.5 ms met"
                                                     : "overhead target 0.5 ms MISSED");
    }
}

void BM_ConnectToReadyUnpaced(benchmark::State &state)
{
    connectToReady(state, false);
}

void BM_ConnectToReadyPaced115200(benchmark::State &state)
{
    connectToReady(state, true);
}

} // namespace

BENCHMARK(BM_ConnectToReadyUnpaced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ConnectToReadyPaced115200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
