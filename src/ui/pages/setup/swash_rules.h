#pragma once

#include "ui/kit/views/qvswashplate_geometry.h"

#include <QList>

#include <array>
#include <optional>

// The arithmetic of the swashplate steps apart from their screens: the
// mixing types and the servo layouts they draw, the blade of the pitch step.
namespace setup {

// How the controller mixes the swashplate servos; the position is the
// device's code of the setup menu's mixing point.
enum class SwashMixing { noMixing, eccpm90, eccpm120, eccpm135, custom };
inline constexpr int kMixingCount = 5;
// The code the dialog's "Default" picks.
inline constexpr SwashMixing kDefaultMixing = SwashMixing::eccpm120;

// The mixing of a device code: 0 to 4 by position, and 255 is custom too;
// none for any other code.
std::optional<SwashMixing> mixingFromCode(int code);
int mixingCode(SwashMixing mixing);

// One swashplate servo as the device holds it: angle in degrees, ratio in
// thousandths of the arm length.
struct SwashServo {
    int angle = 0;
    int ratio = 0;
};
using SwashServos = std::array<SwashServo, 4>;

// The servo arms a fixed mixing draws (the custom one draws its servos).
QList<SwashplatePoint> presetPoints(SwashMixing mixing);
// The servos whose ratio is not 0, each at its angle with its ratio as arm
// length, numbered as the servo it is.
QList<SwashplatePoint> customPoints(const SwashServos &servos);
// What the swashplate step draws for a mixing; with none known, the
// device's servo table.
QList<SwashplatePoint> mixingPoints(std::optional<SwashMixing> mixing, const SwashServos &servos);

// The arms of the limit step: servos 1 to 3 at their angles (0, 135 and 225
// where the device lacks the angle), servo 4 only when its angle is above 0.
QList<SwashplatePoint> limitPoints(const std::array<std::optional<int>, 4> &angles);

// The blade of the pitch step turns 12° at full collective stick, without
// a limit beyond it.
double collectiveBladeAngle(int collective);

// The stick pulse that moves the swashplate into or out of the cyclic
// measuring position: selector and value, then the same selector at 0.
inline constexpr int kMeasureStickSelector = 3;
inline constexpr int kMeasureStickValue = 1600;
// The blade angle drawn in the measuring position.
inline constexpr double kMeasureBladeAngle = 12;

} // namespace setup
