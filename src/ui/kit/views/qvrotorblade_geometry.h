#pragma once

#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>

namespace rotorblade {

constexpr double kThickness = 0.15;

enum class MeasureTone { purple, red, blue };

// Colour of the measuring lines and label by throw value.
MeasureTone measureTone(int value);

// Everything the painter needs, in the coordinates of the drawn area.
struct Layout {
    double k = 1;                 // area width / 200: every length scales with it
    double chord = 100;
    double halfChord = 50;        // also the pivot's x: the blade turns about its trailing edge
    double lift = 0;              // vertical offset of the trailing edge, negative is up
    std::optional<double> xStar;  // where the chord line, extended, meets the base line
    double baseLineEnd = 70;
    QTransform bladeFrame;        // chord from (-chord/2, 0) to (chord/2, 0)
    QTransform baseFrame;         // base line at y = 0, pivot at (halfChord, lift)
};

Layout layout(double angleDegrees, bool measureMode, int value, QSizeF area);

// A symmetric four-digit NACA profile of the chord, leading edge on the left:
// 201 points along the upper surface, then 201 back along the lower one.
QPolygonF profile(double chord, double thickness = kThickness);

// A dashed line: dashes 6 long, one every 8, the last cut at the end point.
QList<QLineF> dashes(QPointF from, QPointF to);

// The measuring label: half the angle with one decimal and the degree sign.
QString label(double angleDegrees);

// Top-left corner of the label (in base-frame coordinates) for its laid-out width.
QPointF labelTopLeft(const Layout &layout, double labelWidth);

} // namespace rotorblade
