#pragma once

// The connect as the simulated controller saw it on the line: from the probe
// request to the end of the last parameter reply, the bytes both ways in
// between, and the waits of the line for the application (from the end of
// one reply to the next request), for wire-time figures of the benchmarks.

#include "pty_simulator.h"

#include <optional>

namespace sim {

struct ConnectWindow {
    double ns = 0;
    long long bytes = 0;
    int requests = 0;
    double largestGapMs = 0;
    int largestGapAfterCmd = -1;
    // The wait after the probe's answer, and the longest after a parameter
    // reply: the first must be no longer than the second.
    double gapAfterProbeMs = 0;
    double largestGapAfterParameterMs = 0;

    // The time the line would need for the bytes alone at 115200 baud.
    double ratioToWireTime() const { return ns / (double(bytes) * double(PtySimulator::kByteTime.count())); }
};

// None until the log holds the probe and an answered parameter reply.
// printGaps prints each wait to stderr.
std::optional<ConnectWindow> connectWindow(const QList<PtySimulator::Exchange> &log, bool printGaps = false);

// Whether the parameter load is over: a request other than a parameter read
// followed the parameter reads (the keep-alive has begun).
bool parameterLoadOver(const QList<PtySimulator::Exchange> &log);

} // namespace sim
