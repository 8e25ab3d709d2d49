#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QSizeF>

// One servo arm: its angle in degrees and its length relative to the ring
// radius; kOnRing marks a servo that sits on the ring without an arm.
struct SwashplatePoint {
    double angle = 0;
    double length = 1;
    // The servo number drawn beside it; 0: its position in the list.
    int number = 0;
};

namespace swashplate {

constexpr double kOnRing = 0.01;

enum class RingTone { blue, red, purple };

// Ring colour of a swashplate limit value: 1501 and up blue, up to 1100 purple.
RingTone ringTone(int ringValue);

// R: 0.4 of the shorter side.
double ringRadius(QSizeF area);

// The inner circle shrinks as the limit grows: (2500 - value) / 2000 of R,
// kept within 0..R so that values beyond the range never give a negative or
// an outsized circle.
double innerRadius(int ringValue, double ringRadius);

// The 60 dashes of the limit ring, 3 degrees drawn and 3 left out.
QList<QLineF> ringDashes(QPointF centre, double ringRadius);

// Screen angle in radians: angle 0 points down, 90 left, 180 up, 270 right.
double armAngle(const SwashplatePoint &point, double rotation);

bool hasArm(const SwashplatePoint &point);

QPointF armTip(QPointF centre, double ringRadius, const SwashplatePoint &point, double rotation);

// Centre of the servo number: 15 on from the tip, a quarter turn clockwise.
QPointF labelCentre(QPointF tip, const SwashplatePoint &point, double rotation);

} // namespace swashplate
