/*
 * Turns stick values into the helicopter picture's angle, shift and scale, and works out how much
 * room the moving picture needs. The functions keep no state: the caller holds the angle and
 * passes it back in for each step.
 */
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
    // Half rudder, 800, adds 3 degrees in a step.
    angle += fullStickFraction(rudder) * kTurn / 60;
    while (angle > kTurn)
        angle -= kTurn;
    while (angle < 0)
        angle += kTurn;
    return angle;
}

QPointF translation(int roll, int pitch, QSizeF area)
{
    // In an area 200 square, full positive roll gives x = -100 and full positive pitch y = -60.
    return QPointF(fullStickFraction(roll) * area.width() * -0.5, fullStickFraction(pitch) * area.height() * -0.3);
}

double pictureScale(QSizeF picture, double viewWidth)
{
    const double s = std::max(picture.width(), picture.height());
    return s > 0 ? viewWidth * 1.5 / s : 0;
}

QMarginsF reach(QSizeF picture, const QRectF &content, QSizeF area)
{
    const double s = pictureScale(picture, area.width());
    // The content's farthest reach from the picture's centre, drawn.
    const QPointF centre(picture.width() / 2, picture.height() / 2);
    const double across = std::max(centre.x() - content.left(), content.right() - centre.x()) * s;
    const double down = std::max(centre.y() - content.top(), content.bottom() - centre.y()) * s;
    // Turned, its farthest corner sweeps a circle.
    const double turned = std::hypot(across, down);
    const QPointF shift = translation(kFullStick, kFullStick, area);
    // For a fully painted square picture in an area of 200, across and down are 150 and turned is
    // about 212. Sideways the shift wins, 100 + 150 - 100 = 150; vertically the turn does, 212 -
    // 100 = 112.
    const double x = std::max(0.0, std::max(turned, std::abs(shift.x()) + across) - area.width() / 2);
    const double y = std::max(0.0, std::max(turned, std::abs(shift.y()) + down) - area.height() / 2);
    return QMarginsF(x, y, x, y);
}

} // namespace heli
