/*
 * Draws the swashplate into the painter and area it is given, taking positions and radii from the
 * geometry functions and colours from the theme. paint() works from back to front: the ring, then
 * for each point its arm, its dot and, outside limit mode, its number. The view holds one such
 * painter object and runs it over its full size at each paint event.
 */
#include "ui/kit/views/qvswashplate.h"

#include "settings/theme_colors.h"

#include <QPainter>

namespace {

QColor toneColor(swashplate::RingTone tone)
{
    switch (tone) {
    case swashplate::RingTone::purple:
        return ThemeColors::purple;
    case swashplate::RingTone::red:
        return ThemeColors::red;
    case swashplate::RingTone::blue:
        break;
    }
    return ThemeColors::blue;
}

} // namespace

void SwashplatePainter2D::paint(QPainter &p, QSizeF area) const
{
    // The pen, brush, font and render hint changed below are put back by restore(), so the
    // caller's painter keeps its own.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(area.width() / 2, area.height() / 2);
    const double r = swashplate::ringRadius(area);
    QColor armColor = ThemeColors::blue;
    if (limitMode) {
        const QColor ring = toneColor(swashplate::ringTone(ringValue));
        p.setPen(QPen(ring, 2));
        p.drawLines(swashplate::ringDashes(c, r));
        // The dashes already form the outline, so the translucent disc is filled without a pen.
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeColors::withOpacity(ring, 0.2));
        p.drawEllipse(c, r, r);
        const double inner = swashplate::innerRadius(ringValue, r);
        p.setPen(QPen(ThemeColors::grey700, 3));
        p.setBrush(ThemeColors::grey300);
        p.drawEllipse(c, inner, inner);
        armColor = ThemeColors::grey600;
    } else {
        p.setPen(QPen(ThemeColors::grey300, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r, r);
    }

    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    for (int i = 0; i < points.size(); ++i) {
        const SwashplatePoint &point = points[i];
        const QPointF tip = swashplate::armTip(c, r, point, rotation);
        // A servo on the ring has no arm, only the dot; where there is an arm, the dot is painted
        // after it and covers its end.
        if (swashplate::hasArm(point)) {
            p.setPen(QPen(armColor, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c, tip);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeColors::red);
        p.drawEllipse(tip, 6, 6);
        if (!limitMode) {
            QRectF box(0, 0, 40, 24);
            box.moveCenter(swashplate::labelCentre(tip, point, rotation));
            p.setPen(labelColor);
            p.drawText(box, Qt::AlignCenter, QString::number(point.number > 0 ? point.number : i + 1));
        }
    }
    p.restore();
}

QVSwashplateView::QVSwashplateView(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(180);
}

void QVSwashplateView::setPainter(const SwashplatePainter2D &painter)
{
    m_painter = painter;
    update();
}

void QVSwashplateView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_painter.paint(p, size());
}
