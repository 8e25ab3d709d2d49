#pragma once

// The receiver menu points of the function scan and the failsafe capture, as
// the controller reports them while the pilot works the transmitter: at the
// scan's points (B to J) the channel that moved for the point's function
// (255 until the pilot moves that stick; the device stores what it detects),
// at point N the throttle stick.

#include <QByteArray>
#include <QMap>

#include <optional>

namespace sim {

struct Param;

namespace receiver {
inline constexpr int kMenu = 1;
inline constexpr int kFirstScanPoint = 1;  // B: the function with code 0
inline constexpr int kLastScanPoint = 9;   // J
inline constexpr int kFailsafePoint = 13;  // N
inline constexpr int kFirstChannelId = 2010;
inline constexpr int kWaiting = 255;
} // namespace receiver

class ReceiverFunctions
{
public:
    // The pilot's transmitter: the channel (from 0) each function's stick
    // moves; a function without one is never detected.
    QMap<int, int> transmitter;
    // Status polls at a scan point before the pilot moves the stick.
    int pollsBeforeMove = 2;
    // The throttle stick, signed.
    int throttle = 0;
    // How many commands to leave the failsafe capture the device refuses,
    // staying in it with the throttle output live.
    int refusedLeaves = 0;

    // The status of the open menu point, when it is one of these; entries
    // counts the points entered so far (a new entry starts the point afresh).
    std::optional<QByteArray> status(int type, int point, int entries, QMap<int, Param> &params);
    // Whether the throttle output follows the stick (the capture's point is open).
    static bool throttleLive(int type, int point) { return type == receiver::kMenu && point == receiver::kFailsafePoint; }
    // Whether the device refuses to go from the open point to another;
    // counts the refusal.
    bool refusesToLeave(int type, int point, int toType, int toPoint);

private:
    int m_entries = -1;
    int m_polls = 0;
};

} // namespace sim
