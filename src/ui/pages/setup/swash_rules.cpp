/*
 * Turns mixing codes and servo angles into the arms a swashplate drawing shows, and stick travel
 * into a blade angle. The functions keep no state: each result follows from the arguments and the
 * constants alone.
 */
#include "ui/pages/setup/swash_rules.h"

#include "ui/pages/setup/setup_rules.h"

#include <cstdlib>

namespace setup {

namespace {
constexpr int kCustomCode = 255;
constexpr double kFullStickBladeAngle = 12;
} // namespace

std::optional<SwashMixing> mixingFromCode(int code)
{
    if (code == kCustomCode)
        return SwashMixing::custom;
    // Code 4 gives custom just as 255 does, and mixingCode() returns 4 for it, so 255 does not
    // come back from a round trip.
    if (code >= 0 && code < kMixingCount)
        return SwashMixing(code);
    return std::nullopt;
}

int mixingCode(SwashMixing mixing)
{
    return int(mixing);
}

QList<SwashplatePoint> presetPoints(SwashMixing mixing)
{
    using swashplate::kOnRing;
    switch (mixing) {
    case SwashMixing::noMixing:
        // Pitch and roll servos sit on the ring, the collective one in the centre.
        return {{0, kOnRing}, {90, kOnRing}, {90, 0}};
    case SwashMixing::eccpm90:
        return {{0, 1}, {90, 1}, {270, 1}, {180, 1}};
    case SwashMixing::eccpm120:
        return {{0, 1}, {120, 1}, {240, 1}};
    case SwashMixing::eccpm135:
        return {{0, 1}, {135, 1}, {225, 1}};
    case SwashMixing::custom:
        break;
    }
    return {};
}

QList<SwashplatePoint> customPoints(const SwashServos &servos)
{
    QList<SwashplatePoint> points;
    for (int i = 0; i < int(servos.size()); ++i) {
        const SwashServo &s = servos.at(i);
        // Numbering by i + 1 keeps a servo's own number when one before it is left out. A ratio of
        // -500 gives an arm of 0.5, as the length drops the sign.
        if (s.ratio != 0)
            points.append({double(s.angle), std::abs(s.ratio) / 1000.0, i + 1});
    }
    return points;
}

QList<SwashplatePoint> mixingPoints(std::optional<SwashMixing> mixing, const SwashServos &servos)
{
    if (!mixing || *mixing == SwashMixing::custom)
        return customPoints(servos);
    return presetPoints(*mixing);
}

QList<SwashplatePoint> limitPoints(const std::array<std::optional<int>, 4> &angles)
{
    constexpr int fallback[3] = {0, 135, 225};
    QList<SwashplatePoint> points;
    for (int i = 0; i < 3; ++i)
        points.append({double(angles.at(i).value_or(fallback[i])), 1});
    if (angles.at(3) && *angles.at(3) > 0)
        points.append({double(*angles.at(3)), 1});
    return points;
}

double collectiveBladeAngle(int collective)
{
    // The double factor is multiplied in first, so nothing is lost to integer division: half of
    // kFullStick gives 6.
    return collective * kFullStickBladeAngle / kFullStick;
}

} // namespace setup
