/*
 * Draws a button whose height follows its wrapped text. Both a new text and a new width lead to
 * fitHeight, which measures through heightForWidth and sets the result as minimum height.
 * Measuring and painting share textRect, so their margins and line breaks agree.
 */
#include "ui/pages/menu/receiver/channel_cell.h"

#include "settings/theme_colors.h"

#include <QPainter>

ChannelCell::ChannelCell(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("channelCell"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The longest function name fits a half of the box on one line.
    QFont font = this->font();
    // Set before any text is measured, as the heights come from this font's metrics.
    font.setPixelSize(13);
    setFont(font);
}

void ChannelCell::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void ChannelCell::setCellText(const QString &text)
{
    setText(text);
    setAccessibleName(text);
    fitHeight();
}

void ChannelCell::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    fitHeight();
}

void ChannelCell::fitHeight()
{
    // The grid does not ask for heights by width: the cell says it itself.
    const int needed = heightForWidth(width());
    // A new minimum height makes the layout run again, which can come back here through
    // resizeEvent; an unchanged one is not set.
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

QRect ChannelCell::textRect(const QRect &area) const
{
    return area.adjusted(4, 4, -4, -4);
}

// At width 180 the text wraps within 172, 4 pixels being kept free on each side. The 10000 is only
// room to grow downwards. The 8 added at the end gives back the margins above and below.
int ChannelCell::heightForWidth(int width) const
{
    const QRect bound = fontMetrics().boundingRect(textRect(QRect(0, 0, width, 10000)), Qt::TextWordWrap, text());
    return bound.height() + 8;
}

QSize ChannelCell::sizeHint() const
{
    return {180, heightForWidth(180)};
}

QSize ChannelCell::minimumSizeHint() const
{
    // One line of text only; the height that wrapped text needs is enforced by fitHeight.
    return {100, fontMetrics().height() + 8};
}

void ChannelCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One tint at most is drawn: a selected cell keeps the stronger 0.08 even when pressed or
    // under the mouse.
    if (m_selected || isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeColors::withOpacity(ThemeColors::primary, m_selected ? 0.08 : 0.04));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Link), 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1-pixel line on whole pixels and inside the cell, where it
        // is not clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(textRect(rect()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text());
}
