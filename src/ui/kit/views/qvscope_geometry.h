#pragma once

#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QSizeF>

// What the oscilloscope screen shows: a pulse train at `hz`, or one pulse of
// `us` microseconds.
struct ScopeConfig {
    double hz = 120;
    double us = 1000;
    bool pulseMode = false;
};

namespace scope {

// The scope's full scale: 50 Hz shows 2 pulses, 500 Hz shows 20.
constexpr double kLowestHz = 50;
constexpr double kHighestHz = 500;
constexpr int kScrollPeriodMs = 4000;

// Clamps to lo..hi; bounds given the wrong way round are swapped rather than
// handed to std::clamp, whose result is then undefined.
double clampToBounds(double value, double lo, double hi);

// Slider steps for a range: the span rounded up, none (0) for an empty span.
int divisionsFor(double lo, double hi);

// Pulses across the screen; never below 1, so frequencies under the scope's
// lowest one still draw one pulse instead of dividing by zero.
int pulseCount(double hz);

// Where a pulse of `us` sits in the middle six eighths: 0 at 700 us, 1 at 1500 us.
double pulseFraction(double us);

// The value shown under the slider: the value rounded, then the unit.
QString valueText(double value, bool pulseMode);

// The grid: 9 vertical and 7 horizontal lines, none on the edges.
QList<QLineF> grid(QSizeF area);

// The signal trace for `phase` (0..1) of the 4 s scroll period.
QPolygonF signal(const ScopeConfig &config, double phase, QSizeF area);

} // namespace scope
