/*
 * Turns limit values and servo arms into colours, radii, angles and points of the drawing area,
 * without any state. armTip() and labelCentre() share armAngle(), so an arm and its number turn
 * together with the rotation.
 */
#include "ui/kit/views/qvswashplate_geometry.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace swashplate {

RingTone ringTone(int ringValue)
{
    if (ringValue >= 1501)
        return RingTone::blue;
    if (ringValue <= 1100)
        return RingTone::purple;
    return RingTone::red;
}

double ringRadius(QSizeF area)
{
    return 0.4 * std::min(area.width(), area.height());
}

double innerRadius(int ringValue, double ringRadius)
{
    // With a ring radius of 100, a value of 1500 gives 1000 * 100 / 2000 = 50; 500 and below fill
    // the ring, 2500 and above give 0.
    return std::clamp((2500.0 - ringValue) * ringRadius / 2000.0, 0.0, ringRadius);
}

static QPointF onCircle(QPointF centre, double radius, double radians)
{
    return centre + radius * QPointF(std::cos(radians), std::sin(radians));
}

QList<QLineF> ringDashes(QPointF centre, double ringRadius)
{
    QList<QLineF> dashes;
    for (int i = 0; i < 60; ++i) {
        const double from = qDegreesToRadians(i * 6.0);
        const double to = qDegreesToRadians(i * 6.0 + 3.0);
        dashes.append(QLineF(onCircle(centre, ringRadius, from), onCircle(centre, ringRadius, to)));
    }
    return dashes;
}

double armAngle(const SwashplatePoint &point, double rotation)
{
    // The y axis points down on screen, so adding 90 degrees turns angle 0 from right to down.
    return qDegreesToRadians(point.angle + rotation + 90.0);
}

bool hasArm(const SwashplatePoint &point)
{
    return point.length != kOnRing;
}

QPointF armTip(QPointF centre, double ringRadius, const SwashplatePoint &point, double rotation)
{
    // Length 1 reaches 1.2 R, a little beyond the ring.
    const double d = hasArm(point) ? ringRadius * point.length * 1.2 : ringRadius;
    return onCircle(centre, d, armAngle(point, rotation));
}

QPointF labelCentre(QPointF tip, const SwashplatePoint &point, double rotation)
{
    return onCircle(tip, 15, armAngle(point, rotation) + M_PI / 2);
}

} // namespace swashplate
