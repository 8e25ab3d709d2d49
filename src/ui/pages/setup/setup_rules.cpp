/*
 * Computes what the setup pages show and allow, using plain values only: no device, no widgets and
 * no state beyond two constant lists. Pages pass in the numbers they hold and apply the result
 * themselves. Tail motor values are signed offsets from a centre at 0, and the sign decides which
 * limits and warnings apply.
 */
#include "ui/pages/setup/setup_rules.h"

#include <algorithm>
#include <cstdlib>

namespace setup {

int clampStick(int value)
{
    return std::clamp(value, -kFullStick, kFullStick);
}

// A value of 8 gives (800 + 800) / 1600 = 1, so exactly 0.5 % reads 1%. A value of 7 gives 1500 /
// 1600 = 0 and reads 0% with a side, not the dash. Nothing is clamped here: 2000 reads 125%.
StickReadout stickReadout(int value)
{
    if (value == 0)
        return {QStringLiteral("—"), StickReadout::Side::centre};
    // In integers, so that an exact half (0.5 %, 1.5 %, ...) always goes up.
    const int percent = (std::abs(value) * 100 + kFullStick / 2) / kFullStick;
    if (value < 0)
        return {QString::number(percent) + QStringLiteral("%"), StickReadout::Side::negative};
    return {QString::number(percent) + QStringLiteral("%  "), StickReadout::Side::positive};
}

int presetIndex(const QList<int> &presets, int value)
{
    return int(presets.indexOf(value));
}

const QList<int> &swashRatePresets()
{
    static const QList<int> presets{50, 65, 120, 165, 200, 333};
    return presets;
}

const QList<int> &rudderPulsePresets()
{
    static const QList<int> presets{1520, 760, 960};
    return presets;
}

QList<int> rudderRatePresets(int centrePulseUs)
{
    if (centrePulseUs == kNarrowPulseUs)
        return {50, 120, 165, 200, 333, 560};
    return {50, 120, 165, 200, 333, kRudderRateLimitHz};
}

int rudderRateUpperBound(int parameterMax, int centrePulseUs)
{
    if (centrePulseUs == kNarrowPulseUs)
        return parameterMax;
    return std::min(parameterMax, kRudderRateLimitHz);
}

QList<TailMotorWarning> tailMotorWarnings(const TailMotorPositions &p)
{
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    QList<TailMotorWarning> warnings;
    // A position at the centre has sign 0 and raises no warning. With stop at -100 and
    // idleParameter at -100, idle() is 100 and the sides differ.
    if (sign(p.stop) != 0 && sign(p.idle()) != 0 && sign(p.stop) != sign(p.idle()))
        warnings.append(TailMotorWarning::idleStopSides);
    if (sign(p.fullThrottle) != 0 && sign(p.fullThrottle) == sign(p.idle()))
        warnings.append(TailMotorWarning::throttleIdleSameSide);
    return warnings;
}

namespace {

// value not beyond limit on limit's side of the centre (both on one side).
int notBeyond(int value, int limit)
{
    if (value > 0 && limit > 0)
        return std::min(value, limit);
    if (value < 0 && limit < 0)
        return std::max(value, limit);
    return value;
}

} // namespace

int boundTailMotorEdit(TailMotorPosition position, int shown, const TailMotorPositions &others)
{
    switch (position) {
    case TailMotorPosition::stop:
        return shown;
    case TailMotorPosition::idle:
        // Idle stays on motor stop's near side: never past it, away from the centre.
        if ((others.stop < 0 && shown < others.stop) || (others.stop > 0 && shown > others.stop))
            return others.stop;
        return shown;
    case TailMotorPosition::hover:
        // Each limit acts only on its own side of the centre; if both lie on hover's side, the one
        // nearer the centre wins. With idle() at -200 and full throttle at 300, a hover of 500
        // becomes 300.
        return notBeyond(notBeyond(shown, others.idle()), others.fullThrottle);
    case TailMotorPosition::fullThrottle:
        return notBeyond(shown, others.idle());
    }
    return shown;
}

int tailMotorMicroseconds(int base, int value, bool inverted)
{
    // Twice the microseconds is a whole number; integer division truncates toward zero.
    return (2 * base + (inverted ? -value : value)) / 2;
}

} // namespace setup
