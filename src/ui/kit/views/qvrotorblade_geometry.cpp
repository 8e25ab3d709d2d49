/*
 * Computes the shapes and positions for the blade drawing without painting anything. layout()
 * comes first: it fixes the scale, the two frames and the point where the chord meets the base
 * line, and labelTopLeft() builds on its result. The outline and the dashes are plain point lists
 * in the coordinates of whichever frame they are drawn in.
 */
#include "ui/kit/views/qvrotorblade_geometry.h"

#include <QtMath>

#include <cmath>

namespace rotorblade {

MeasureTone measureTone(int value)
{
    if (value <= 600)
        return MeasureTone::purple;
    if (value <= 750)
        return MeasureTone::red;
    return MeasureTone::blue;
}

Layout layout(double angleDegrees, bool measureMode, int value, QSizeF area)
{
    const double w = area.width();
    const double h = area.height();
    Layout l;
    l.k = w / 200;
    l.chord = 100 * l.k;
    l.halfChord = l.chord / 2;
    const double theta = qDegreesToRadians(angleDegrees);
    const double g = l.halfChord;

    QTransform blade;
    blade.translate(w / 2, h / 2);
    QTransform base = blade;
    if (measureMode) {
        blade.translate(0, h / 4);
        // With a height of 200, a value of 750 gives -750 * 50 / 1500 = -25, so 25 up.
        l.lift = -value * (h / 4) / 1500;
        // A level chord never meets the base line. This cancels the lift applied further down, and
        // the blade lies on the line.
        if (angleDegrees == 0)
            blade.translate(0, -l.lift);
        if (angleDegrees > 0 && std::abs(std::tan(theta)) > 0.000001) {
            // With a half chord of 50, a lift of -25 and 10 degrees, this is 50 + 25 / 0.176,
            // about 192. Both frames move left by a quarter of it, so the wide figure stays nearer
            // the centre and its parts stay aligned.
            l.xStar = g - l.lift / std::tan(theta);
            blade.translate(-*l.xStar / 4, 0);
            base.translate(-*l.xStar / 4, 0);
        }
        base.translate(0, h / 4);
    }
    l.baseLineEnd = 20 * l.k + l.halfChord;
    if (l.xStar && *l.xStar > l.baseLineEnd)
        l.baseLineEnd = *l.xStar;

    // The steps act on a point in reverse order: the trailing edge goes to the origin, the blade
    // turns there, then it moves back with the lift added.
    blade.translate(g, l.lift);
    blade.rotateRadians(theta);
    blade.translate(-g, 0);
    l.bladeFrame = blade;
    l.baseFrame = base;
    return l;
}

QPolygonF profile(double chord, double thickness)
{
    constexpr int kSteps = 200;
    QList<double> half(kSteps + 1);
    for (int i = 0; i <= kSteps; ++i) {
        const double x = double(i) / kSteps;
        // Half the thickness at x, as a fraction of the chord. At x = 1 it is slightly above 0, so
        // the two surfaces do not quite meet at the trailing edge.
        half[i] = 5 * thickness
            * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x - 0.1015 * x * x * x * x);
    }
    QPolygonF points;
    points.reserve(2 * (kSteps + 1));
    for (int i = 0; i <= kSteps; ++i)
        points << QPointF(double(i) / kSteps * chord - chord / 2, -half[i] * chord);
    for (int i = kSteps; i >= 0; --i)
        points << QPointF(double(i) / kSteps * chord - chord / 2, half[i] * chord);
    return points;
}

QList<QLineF> dashes(QPointF from, QPointF to)
{
    constexpr double kDash = 6;
    constexpr double kPeriod = 8;
    const QLineF whole(from, to);
    const double length = whole.length();
    QList<QLineF> out;
    // A length of 20 gives 0 to 6, 8 to 14 and 16 to 20. A zero length gives no dashes and never
    // reaches the division.
    for (double s = 0; s < length; s += kPeriod)
        out.append(QLineF(whole.pointAt(s / length), whole.pointAt(std::min(s + kDash, length) / length)));
    return out;
}

QString label(double angleDegrees)
{
    return QString::number(angleDegrees / 2, 'f', 1) + QStringLiteral("°");
}

QPointF labelTopLeft(const Layout &l, double labelWidth)
{
    QPointF origin;
    if (l.xStar)
        origin = QPointF(*l.xStar - l.halfChord - labelWidth, -5 * l.k);
    // With a crossing point the half chords cancel out: the label starts 11/12 of its width left
    // of xStar and 16 * k above the line.
    return origin + QPointF(l.halfChord + labelWidth / 12, -11 * l.k);
}

} // namespace rotorblade
