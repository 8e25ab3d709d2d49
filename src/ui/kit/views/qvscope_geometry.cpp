/*
 * Works out, without painting, the points of the oscilloscope picture for an area of a given size,
 * and the numbers and text for its slider. The functions keep no state; signal() builds on
 * pulseCount() for a train and on pulseFraction() for a single pulse, and returns one connected
 * line in area coordinates.
 */
#include "ui/kit/views/qvscope_geometry.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace scope {

double clampToBounds(double value, double lo, double hi)
{
    if (hi < lo)
        std::swap(lo, hi);
    return std::clamp(value, lo, hi);
}

int divisionsFor(double lo, double hi)
{
    const double span = hi - lo;
    return span > 0 ? int(std::ceil(span)) : 0;
}

int pulseCount(double hz)
{
    // Linear between the two ends of the scale: 120 Hz gives 70 / 450 * 18 + 2 = 4.8, so 5 pulses.
    const double n = std::round((hz - kLowestHz) / (kHighestHz - kLowestHz) * 18 + 2);
    return n < 1 ? 1 : int(n);
}

double pulseFraction(double us)
{
    return std::clamp((us - 700) / 800, 0.0, 1.0);
}

QString valueText(double value, bool pulseMode)
{
    return QString::number(qint64(std::round(value))) + (pulseMode ? QStringLiteral(" µs") : QStringLiteral(" Hz"));
}

QList<QLineF> grid(QSizeF area)
{
    const double w = area.width();
    const double h = area.height();
    QList<QLineF> lines;
    for (int i = 1; i <= 9; ++i)
        lines.append(QLineF(i * w / 10, 0, i * w / 10, h));
    for (int i = 1; i <= 7; ++i)
        lines.append(QLineF(0, i * h / 8, w, i * h / 8));
    return lines;
}

QPolygonF signal(const ScopeConfig &config, double phase, QSizeF area)
{
    const double w = area.width();
    const double low = 0.75 * area.height();
    const double high = 0.25 * area.height();
    QPolygonF path;
    if (config.pulseMode) {
        const double x1 = w / 8;
        // The width runs from 0.1 to 0.9 of the middle six eighths: 1000 us is fraction 0.375, so
        // 0.4 * 0.75 w = 0.3 w.
        const double x2 = x1 + (6 * w / 8) * (0.8 * pulseFraction(config.us) + 0.1);
        path << QPointF(0, low) << QPointF(x1, low) << QPointF(x1, high) << QPointF(x2, high)
             << QPointF(x2, low) << QPointF(w, low);
        return path;
    }
    const int n = pulseCount(config.hz);
    const double p = w / n;
    double x = -phase * p;
    path << QPointF(x, low);
    // The train starts up to one period left of the area, so two periods more than n keep the
    // right end covered. Phases 0 and 1 look the same inside the area, which makes the scroll
    // seamless.
    for (int i = 0; i < n + 2; ++i) {
        path << QPointF(x, low) << QPointF(x, high) << QPointF(x + 0.6 * p, high) << QPointF(x + 0.6 * p, low);
        x += p;
    }
    return path;
}

} // namespace scope
