/*
 * Plays a pilot working the transmitter by counting status polls: a scan point waits first, then
 * reports the moved channel and stores it if the parameter's range allows.
 */
#include "sim_receiver_functions.h"

#include "simulated_controller.h"

namespace sim {

std::optional<QByteArray> ReceiverFunctions::status(int type, int point, int entries, QMap<int, Param> &params)
{
    using namespace receiver;
    if (type != kMenu)
        return std::nullopt;
    QByteArray s;
    s.append(char(0x21));
    s.append(char(type));
    s.append(char(point));
    if (point == kFailsafePoint) {
        s.append(char((throttle >> 8) & 0xFF));
        s.append(char(throttle & 0xFF));
        return s;
    }
    if (point < kFirstScanPoint || point > kLastScanPoint)
        return std::nullopt;
    // A new entry count restarts the wait, even when the same point is opened again.
    if (entries != m_entries) {
        m_entries = entries;
        m_polls = 0;
    }
    ++m_polls;
    const int function = point - kFirstScanPoint;
    int channel = kWaiting;
    // With pollsBeforeMove at 2, polls 1 and 2 report 255 and poll 3 the channel.
    if (transmitter.contains(function) && m_polls > pollsBeforeMove) {
        channel = transmitter.value(function);
        auto it = params.find(kFirstChannelId + function);
        if (it != params.end() && channel >= it->min && channel <= it->max)
            it->value = channel;
    }
    s.append(char(channel));
    return s;
}

bool ReceiverFunctions::refusesToLeave(int type, int point, int toType, int toPoint)
{
    // Only a move out of the failsafe point uses up a refusal.
    if (refusedLeaves == 0 || !throttleLive(type, point) || throttleLive(toType, toPoint))
        return false;
    --refusedLeaves;
    return true;
}

} // namespace sim
