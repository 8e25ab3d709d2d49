/*
 * Paints check boxes from scratch and adds an outline to drop-downs, leaves other drawing to the
 * wrapped style, and switches the whole application between themes. Both paint methods read the
 * style's own copy of the theme, which applyAppLook replaces on each call. The first call creates
 * the style; later calls find it through installedStyle(), as appLookTheme does.
 */
#include "ui/kit/themed_style.h"

#include "settings/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QPainterPath>
#include <QStyleOption>

ThemedStyle::ThemedStyle() : m_theme(buildLightTheme())
{
}

void ThemedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const ThemeData &theme = m_theme;
    // A partly checked box is filled like a checked one; only the mark differs, a dash instead of
    // a tick.
    const bool on = option->state & (State_On | State_NoChange);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!(option->state & State_Enabled))
        painter->setOpacity(0.38);
    const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
    const double radius = theme.checkboxRadius;
    if (!on) {
        painter->setPen(QPen(theme.checkboxOutlineOff, 2));
        painter->setBrush(theme.checkboxFillOff);
        // The pen is 2 wide and centred on the path, so the path lies 1 further in, with a radius
        // 1 smaller: the stroke's outer edge then matches the filled box.
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        painter->restore();
        return;
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.checkboxFillOn);
    painter->drawRoundedRect(box, radius, radius);
    // A rect 16 wide leaves a box of 14 and a mark 2 thick; small boxes keep at least 1.5.
    QPen mark(theme.checkMark, std::max(1.5, box.width() / 7));
    mark.setCapStyle(Qt::RoundCap);
    mark.setJoinStyle(Qt::RoundJoin);
    painter->setPen(mark);
    painter->setBrush(Qt::NoBrush);
    const auto at = [&box](double x, double y) { return QPointF(box.left() + x * box.width(), box.top() + y * box.height()); };
    if (option->state & State_NoChange) {
        painter->drawLine(at(0.25, 0.5), at(0.75, 0.5));
    } else {
        QPainterPath tick;
        tick.moveTo(at(0.22, 0.52));
        tick.lineTo(at(0.42, 0.72));
        tick.lineTo(at(0.78, 0.3));
        painter->drawPath(tick);
    }
    painter->restore();
}

void ThemedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                     const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_ComboBox)
        return;
    const ThemeData &theme = m_theme;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!(option->state & State_Enabled))
        painter->setOpacity(0.38);
    const bool focused = option->state & State_HasFocus;
    painter->setPen(QPen(focused ? theme.inputFocusedOutline : theme.inputOutline, focused ? 2 : 1));
    painter->setBrush(Qt::NoBrush);
    // Half the pen's width, so that the stroke stays inside the control's rect.
    const double inset = focused ? 1 : 0.5;
    painter->drawRoundedRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset), 2, 2);
    painter->restore();
}

namespace {

// QApplication owns the style; once set, it stays under every style sheet.
QPointer<ThemedStyle> &installedStyle()
{
    static QPointer<ThemedStyle> installed;
    return installed;
}

} // namespace

const ThemeData *appLookTheme()
{
    const ThemedStyle *style = installedStyle();
    // Points into the style's own copy, so a later applyAppLook changes what the caller sees
    // through it.
    return style ? &style->theme() : nullptr;
}

void applyAppLook(const ThemeData &theme)
{
    QPointer<ThemedStyle> &installed = installedStyle();
    if (!installed) {
        installed = new ThemedStyle;
        QApplication::setStyle(installed);
    }
    // Only stores the theme and repaints nothing, so it comes before the palette and style sheet,
    // which make the widgets restyle.
    installed->setTheme(theme);
    qApp->setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet());
}
