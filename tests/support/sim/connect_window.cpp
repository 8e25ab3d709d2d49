/*
 * Reduces a log of exchanges to the span, byte count and idle gaps between the probe and the last
 * parameter reply, and tells from the same log whether other requests have followed the parameter
 * reads.
 */
#include "sim/connect_window.h"

#include <algorithm>
#include <cstdio>

namespace sim {

std::optional<ConnectWindow> connectWindow(const QList<PtySimulator::Exchange> &log, bool printGaps)
{
    using namespace wire;
    const auto probe = std::find_if(log.begin(), log.end(),
                                    [](const auto &e) { return e.cmd == kSystemInfo && e.payload.isEmpty(); });
    // Searched from the back; if this last read went unanswered there is no reply to end the
    // window, so no result is given.
    const auto last = std::find_if(log.rbegin(), log.rend(), [](const auto &e) { return e.cmd == kParamById; });
    if (probe == log.end() || last == log.rend() || !last->answered)
        return std::nullopt;
    ConnectWindow w;
    w.ns = double(std::chrono::nanoseconds(last->answeredAt - probe->heardAt).count());
    w.bytes = (last->inAfter - probe->inBefore) + (last->outAfter - probe->outBefore);
    // base() of a reverse iterator is one past its element, so the last parameter read is
    // included. A probe and two reads make three requests but two gaps, as the wait after the
    // final reply lies outside the window.
    for (auto it = probe; it != last.base(); ++it) {
        ++w.requests;
        if (it + 1 == last.base())
            break;
        const double gap = std::chrono::duration<double, std::milli>((it + 1)->heardAt - it->answeredAt).count();
        if (printGaps)
            std::fprintf(stderr, "idle %6.2f ms after command %d (%lld bytes in, %lld out)\n", gap, it->cmd,
                         it->inAfter - it->inBefore, it->outAfter - it->outBefore);
        if (it == probe)
            w.gapAfterProbeMs = gap;
        if (it->cmd == kParamById)
            w.largestGapAfterParameterMs = std::max(w.largestGapAfterParameterMs, gap);
        if (gap > w.largestGapMs) {
            w.largestGapMs = gap;
            w.largestGapAfterCmd = it->cmd;
        }
    }
    return w;
}

bool parameterLoadOver(const QList<PtySimulator::Exchange> &log)
{
    // Without a parameter read, first is the end and the empty range gives false.
    const auto first = std::find_if(log.begin(), log.end(), [](const auto &e) { return e.cmd == wire::kParamById; });
    return std::any_of(first, log.end(), [](const auto &e) { return e.cmd != wire::kParamById; });
}

} // namespace sim
