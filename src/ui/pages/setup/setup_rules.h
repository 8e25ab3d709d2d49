#pragma once

#include <QList>
#include <QString>

// The arithmetic of the setup steps, apart from their screens: the stick
// readout, the preset lists and the rudder rate bound, and the positions of
// the tail motor.
namespace setup {

// --- Live sticks ------------------------------------------------------------------------------

inline constexpr int kFullStick = 1600;

int clampStick(int value);

// How a stick value reads: "—" at 0; else its share of full stick as a
// whole percentage, halves rounded up on the magnitude ("%" when negative,
// "%  " when positive, so both sides keep their width beside the arrows).
struct StickReadout {
    enum class Side { centre, negative, positive };
    QString text;
    Side side;
};
StickReadout stickReadout(int value);

// --- Presets of the servo steps ------------------------------------------------------------------

// Position of value in the list, -1 when it is none of them.
int presetIndex(const QList<int> &presets, int value);

const QList<int> &swashRatePresets();   // Hz
const QList<int> &rudderPulsePresets(); // µs, in the order the dialog shows them

// A rudder servo with this centre pulse may run up to the rate parameter's
// own maximum; any other is limited to kRudderRateLimitHz.
inline constexpr int kNarrowPulseUs = 760;
inline constexpr int kRudderRateLimitHz = 400;
QList<int> rudderRatePresets(int centrePulseUs);
// The upper end of the rudder rate editor: the parameter's maximum, narrowed
// to the limit for servos other than the narrow-pulse ones. Never above the
// parameter's own maximum.
int rudderRateUpperBound(int parameterMax, int centrePulseUs);

// --- Tail motor ----------------------------------------------------------------------------------

// The four positions of the tail motor signal as the device holds them,
// signed offsets around the centre. The idle position is stored negated:
// the page shows idle() = -idleParameter.
struct TailMotorPositions {
    int stop = 0;
    int idleParameter = 0;
    int fullThrottle = 0;
    int hover = 0;

    int idle() const { return -idleParameter; }
};

enum class TailMotorWarning {
    idleStopSides,        // idle and motor stop lie on different sides of the centre
    throttleIdleSameSide, // full throttle and idle lie on the same side
};
// In this order, each at most once.
QList<TailMotorWarning> tailMotorWarnings(const TailMotorPositions &positions);

enum class TailMotorPosition { stop, idle, fullThrottle, hover };
// Where an edit of one position may go given the others, as shown (the idle
// as idle()): idle not beyond motor stop; hover not beyond idle nor full
// throttle on their side; full throttle not beyond idle on its side. Motor
// stop is free. Values the device holds are shown as they are; only the
// user's edits are held to these bounds.
int boundTailMotorEdit(TailMotorPosition position, int shown, const TailMotorPositions &others);

// Microseconds of a position: base + value / 2 (base - value / 2 when
// inverted), truncated toward zero.
int tailMotorMicroseconds(int base, int value, bool inverted = false);
inline constexpr int kStopBaseUs = 1514;
inline constexpr int kIdleBaseUs = 1513;
inline constexpr int kFullThrottleBaseUs = 1510;
inline constexpr int kHoverBaseUs = 1513;

} // namespace setup
