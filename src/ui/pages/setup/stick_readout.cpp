/*
 * Draws a stick position as two arrows with a percentage text between them. A new position enters
 * through setValue, which asks setup::stickReadout for the text and the side and then sets the
 * label and both arrows from that one answer. The arrow getters read back what the arrows hold,
 * while textColor works the colour out again from the stored value.
 */
#include "ui/pages/setup/stick_readout.h"

#include "settings/theme_colors.h"
#include "ui/pages/setup/setup_rules.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

// A filled arrow pointing one way, in a colour at an opacity.
class StickReadoutRow::Arrow : public QWidget
{
public:
    Arrow(qreal angle, QWidget *parent)
        : QWidget(parent)
        , m_angle(angle)
    {
        setFixedSize(arrowSize, arrowSize);
    }

    void setLook(const QColor &color, qreal opacity)
    {
        m_color = color;
        m_opacity = opacity;
        update();
    }
    QColor color() const { return m_color; }
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_opacity);
        // With the origin in the middle of the widget, the turn that follows goes round the
        // arrow's own centre and the path can use coordinates around 0.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_angle);
        // Pointing right before the turn: shaft and head.
        QPainterPath arrow;
        // The path is 23 pixels long (-11 to 12) and 18 wide (-9 to 9), so it fits the 32 pixel
        // square in each of the quarter turns the row uses.
        arrow.moveTo(-11, -3);
        arrow.lineTo(2, -3);
        arrow.lineTo(2, -9);
        arrow.lineTo(12, 0);
        arrow.lineTo(2, 9);
        arrow.lineTo(2, 3);
        arrow.lineTo(-11, 3);
        arrow.closeSubpath();
        p.fillPath(arrow, m_color);
    }

private:
    qreal m_angle;
    QColor m_color = ThemeColors::grey;
    qreal m_opacity = 0.3;
};

// Qt's y axis points down, so positive angles turn clockwise: 90 makes the negative arrow of a
// vertical row point down, -90 makes the positive one point up.
StickReadoutRow::StickReadoutRow(Axis axis, QWidget *parent)
    : QWidget(parent)
    , m_line(axis == Axis::horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(this)) : new QVBoxLayout(this))
    , m_negative(new Arrow(axis == Axis::horizontal ? 180 : 90, this))
    , m_text(new QLabel(this))
    , m_positive(new Arrow(axis == Axis::horizontal ? 0 : -90, this))
{
    // Left to right, or top to bottom with the positive (upward) arrow first.
    m_line->setContentsMargins(0, 0, 0, 0);
    // The stretches at both ends keep the group centred when the row is larger than its content.
    m_line->addStretch();
    m_line->addWidget(axis == Axis::horizontal ? m_negative : m_positive, 0, Qt::AlignCenter);
    m_line->addWidget(m_text, 0, Qt::AlignCenter);
    m_line->addWidget(axis == Axis::horizontal ? m_positive : m_negative, 0, Qt::AlignCenter);
    m_line->addStretch();
    QFont f = m_text->font();
    f.setPixelSize(16);
    f.setBold(true);
    m_text->setFont(f);
    m_text->setAlignment(Qt::AlignCenter);
    // Room for "100%  " so that the arrows stand still as the value changes.
    m_text->setMinimumWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("100%  ")) + 4);
    m_text->setTextFormat(Qt::PlainText);
    setValue(0);
}

void StickReadoutRow::setGap(int gap)
{
    m_line->setSpacing(gap);
}

void StickReadoutRow::setValue(int value)
{
    // Stored before anything else, because textColor() below reads m_value and not the argument.
    m_value = value;
    const setup::StickReadout r = setup::stickReadout(value);
    m_text->setText(r.text);
    m_text->setAccessibleName(r.text);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::WindowText, textColor());
    m_text->setPalette(pal);
    const bool negative = r.side == setup::StickReadout::Side::negative;
    const bool positive = r.side == setup::StickReadout::Side::positive;
    // At the centre neither side matches, so both arrows fall back to grey at 0.3.
    m_negative->setLook(negative ? ThemeColors::red : ThemeColors::grey, negative ? 0.7 : 0.3);
    m_positive->setLook(positive ? ThemeColors::blue : ThemeColors::grey, positive ? 0.7 : 0.3);
}

QString StickReadoutRow::text() const
{
    return m_text->text();
}

QColor StickReadoutRow::textColor() const
{
    switch (setup::stickReadout(m_value).side) {
    case setup::StickReadout::Side::negative:
        return ThemeColors::red;
    case setup::StickReadout::Side::positive:
        return ThemeColors::blue;
    case setup::StickReadout::Side::centre:
        break;
    }
    return ThemeColors::grey;
}

QColor StickReadoutRow::arrowColor(bool positive) const
{
    return (positive ? m_positive : m_negative)->color();
}

qreal StickReadoutRow::arrowOpacity(bool positive) const
{
    return (positive ? m_positive : m_negative)->opacity();
}
