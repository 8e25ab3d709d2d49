#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

enum class HeliMode { rotation = 0, translation = 1 };

namespace heli {

constexpr int kFrameMs = 16;
constexpr int kFullStick = 1600;

// One frame of turning: full rudder turns 6 degrees (a full turn in 60
// frames), the sign gives the direction; the result stays within 0..2π.
// Values beyond full stick count as full stick.
double stepAngle(double angle, int rudder);

// Translation mode: roll shifts the picture left by up to half the width,
// pitch up by up to 0.3 of the height.
QPointF translation(int roll, int pitch, QSizeF area);

// Scale that makes the picture's longer side 1.5 times the view width;
// 0 for an empty picture.
double pictureScale(QSizeF picture, double viewWidth);

// How far past each side of the area the painted part of the picture (its
// content, within a picture of the given size) can reach: turned any way,
// or shifted by full stick.
QMarginsF reach(QSizeF picture, const QRectF &content, QSizeF area);

} // namespace heli
