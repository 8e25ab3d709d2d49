#include "ui/kit/views/qvheli_geometry.h"

#include <algorithm>
#include <cmath>

namespace heli {

static double fullStickFraction(int value)
{
    return double(std::clamp(value, -kFullStick, kFullStick)) / kFullStick;
}

double stepAngle(double angle, int rudder)
{
    constexpr double kTurn = 2 * M_PI;
    angle += fullStickFraction(rudder) * kTurn / 60;
    while (angle > kTurn)
        angle -= kTurn;
    while (angle < 0)
        angle += kTurn;
    return angle;
}

QPointF translation(int roll, int pitch, QSizeF area)
{
    return QPointF(fullStickFraction(roll) * area.width() * -0.5, fullStickFraction(pitch) * area.height() * -0.3);
}

double pictureScale(QSizeF picture, double viewWidth)
{
    const double s = std::max(picture.width(), picture.height());
    return s > 0 ? viewWidth * 1.5 / s : 0;
}

} // namespace heli
