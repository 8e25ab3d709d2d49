/*
 * Draws the blade, its base line and, in measuring mode, the angle lines and label. The setters
 * only store a value and ask for a repaint; paintEvent then computes the whole layout afresh from
 * the stored values and the current widget size, so no geometry is kept between paints.
 */
#include "ui/kit/views/qvrotorblade.h"

#include "settings/theme_colors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QColor toneColor(rotorblade::MeasureTone tone)
{
    switch (tone) {
    case rotorblade::MeasureTone::purple:
        return ThemeColors::purple;
    case rotorblade::MeasureTone::red:
        return ThemeColors::red;
    case rotorblade::MeasureTone::blue:
        break;
    }
    return ThemeColors::blue;
}

void drawDashed(QPainter &p, QPointF from, QPointF to)
{
    // The dashes are cut as separate lines, so their lengths do not depend on the pen's width.
    // Both frames only move and turn, so a dash keeps its length on screen.
    p.drawLines(rotorblade::dashes(from, to));
}

} // namespace

QVRotorBlade::QVRotorBlade(double size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize QVRotorBlade::sizeHint() const
{
    const int s = int(std::ceil(m_size));
    return QSize(s, s);
}

template<typename T>
void QVRotorBlade::change(T &field, T value)
{
    // An unchanged value costs no repaint, so callers may set the same one repeatedly.
    if (field == value)
        return;
    field = value;
    update();
}

void QVRotorBlade::setAngle(double degrees)
{
    change(m_angle, degrees);
}

void QVRotorBlade::setMeasureMode(bool measure)
{
    change(m_measure, measure);
}

void QVRotorBlade::setValue(int value)
{
    change(m_value, value);
}

void QVRotorBlade::setDark(bool dark)
{
    change(m_dark, dark);
}

void QVRotorBlade::paintEvent(QPaintEvent *)
{
    const rotorblade::Layout l = rotorblade::layout(m_angle, m_measure, m_value, size());
    const QColor measureColor = toneColor(rotorblade::measureTone(m_value));
    const QPen outline(m_dark ? ThemeColors::white : ThemeColors::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen thin(m_dark ? ThemeColors::withOpacity(ThemeColors::white, 0.7) : ThemeColors::grey, 1);
    const QPen measure(measureColor, 2, Qt::SolidLine, Qt::RoundCap);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // From here on coordinates are relative to the chord, with the leading edge at -chord / 2; the
    // frame carries the tilt and lift.
    p.setTransform(l.bladeFrame);
    p.setPen(thin);
    drawDashed(p, QPointF(-l.chord / 2, 0), QPointF(l.chord / 2, 0));
    QPainterPath blade;
    blade.addPolygon(rotorblade::profile(l.chord));
    blade.closeSubpath();
    p.setPen(outline);
    p.drawPath(blade);

    // setTransform replaces the blade's frame rather than adding to it, so the base line stays
    // level.
    p.setTransform(l.baseFrame);
    p.setPen(thin);
    drawDashed(p, QPointF(-l.chord / 2 - 5 * l.k, 0), QPointF(l.baseLineEnd, 0));
    if (!m_measure)
        return;
    if (m_angle > 0 && l.xStar) {
        p.setPen(measure);
        // Continues the chord from the trailing edge down to the base line, then runs back along
        // that line to below the trailing edge, which leaves the angle open between them.
        p.drawLine(QPointF(l.halfChord, l.lift), QPointF(*l.xStar, 0));
        p.drawLine(QPointF(*l.xStar, 0), QPointF(l.halfChord, 0));
    }

    QFont font = p.font();
    font.setBold(true);
    // 9 pixels at a width of 200. The lower bound matters for a very narrow widget, as QFont
    // rejects a pixel size of 0.
    font.setPixelSize(std::max(1, int(std::lround(9 * l.k))));
    p.setFont(font);
    const QString text = rotorblade::label(m_angle);
    const QFontMetricsF metrics(font);
    const QPointF topLeft = rotorblade::labelTopLeft(l, metrics.horizontalAdvance(text));
    p.setPen(m_angle > 0 ? measureColor : (m_dark ? ThemeColors::white : ThemeColors::black));
    // drawText takes the baseline, so the ascent is added to the top-left corner.
    p.drawText(topLeft + QPointF(0, metrics.ascent()), text);
}
