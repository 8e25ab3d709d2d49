/*
 * Turns the fixed colours of ThemeColors into a light and a dark theme and renders a theme for
 * Qt's standard widgets. buildTheme() fills the colour roles in one pass, choosing between a light
 * and a dark value or copying a role set earlier. palette() and styleSheet() only read the
 * finished members, so the two agree when taken from the same ThemeData. The measures keep the
 * defaults of the struct and are the same in both themes.
 */
#include "settings/theme.h"

#include "settings/theme_colors.h"

using namespace ThemeColors;

namespace {

// Writes a colour as a style sheet value, with alpha on the 0 to 255 scale of QColor::alpha(). The
// dark outline, white at 0.50, becomes rgba(255, 255, 255, 128).
QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// Both themes side by side: each role with its light and its dark value.
ThemeData buildTheme(bool dark)
{
    const auto pick = [dark](const QColor &light, const QColor &darkValue) {
        return dark ? darkValue : light;
    };
    ThemeData t;
    t.dark = dark;
    t.primary = primary;
    t.onPrimary = pick(lightOnPrimary, darkOnPrimary);
    t.primaryText = pick(lightPrimaryText, primary);
    t.secondary = pick(lightSecondary, darkSecondary);
    t.primaryContainer = pick(lightPrimaryContainer, darkPrimaryContainer);
    t.error = pick(lightError, darkError);
    // surface and onSurface must be set before the roles below that read them; a role copied too
    // early would hold an invalid default QColor.
    t.surface = pick(lightSurface, darkSurface);
    t.onSurface = pick(lightOnSurface, darkOnSurface);
    t.background = pick(lightBackground, darkBackground);
    // The dark theme has no tone of its own for text on the background and uses the one for text
    // on the surface.
    t.onBackground = pick(lightOnBackground, darkOnSurface);
    t.bodyText = pick(lightBodyText, t.onSurface);
    // The light bar has no fill, so whatever lies behind it shows through; the dark bar is filled
    // with the surface colour.
    t.appBarBackground = pick(transparent, t.surface);
    t.appBarForeground = pick(lightBodyText, t.onSurface);
    t.appBarTitleSemiBold = !dark;
    // Pages take the surface, not t.background: in the dark theme that is 0x26, 0x26, 0x26 rather
    // than 0x1C, 0x1B, 0x1F.
    t.scaffoldBackground = t.surface;
    t.divider = pick(withOpacity(grey, 0.20), withOpacity(white, 0.08));
    t.inputFill = t.surface;
    // Outlines of controls stand out from the surface at 3:1 at least.
    t.inputOutline = pick(grey600, withOpacity(white, 0.50));
    // Follows the text shade of the orange, so on white the focus outline is the darker 0xA6,
    // 0x5C, 0x00 and not the primary itself.
    t.inputFocusedOutline = t.primaryText;
    // A disabled button is a neutral grey, not a faded orange.
    t.filledButtonDisabled = withOpacity(t.onSurface, 0.12);
    t.filledButtonDisabledText = withOpacity(t.onSurface, 0.38);
    t.outlinedButtonText = pick(lightBodyText, white);
    t.outlinedButtonOutline = t.inputOutline;
    t.switchThumbOff = pick(grey400, withOpacity(white, 0.70));
    t.switchTrackOff = pick(grey300, withOpacity(white, 0.24));
    t.switchTrackOn = withOpacity(primary, dark ? 0.45 : 0.35);
    t.checkboxFillOff = transparent;
    t.checkboxOutlineOff = t.inputOutline;
    t.checkboxFillOn = t.primaryText;
    // The mark is drawn on checkboxFillOn: white on the darker orange in the light theme, dark
    // brown on the primary orange in the dark one.
    t.checkMark = t.onPrimary;
    t.radioOff = pick(grey, withOpacity(white, 0.70));
    t.progressTrack = pick(withOpacity(grey, 0.25), withOpacity(white, 0.15));
    t.chipBackground = pick(withOpacity(grey, 0.10), withOpacity(white, 0.08));
    t.chipLabel = pick(t.onSurface, white);
    t.icon = pick(t.onSurface, white);
    t.listRow = pick(t.onSurface, white);
    t.listRowSelected = t.primaryContainer;
    t.listRowSelectedText = t.listRow;
    t.scrollThumb = pick(grey400, grey700);
    // The handle moves away from the surface in both themes: from 0xBD down to 0x75 on white, from
    // 0x61 up to 0x9E on dark.
    t.scrollThumbActive = pick(grey600, grey);
    t.linkIdle = darkOnPrimary;
    t.linkBleActive = linkBleActive;
    t.linkUsbActive = linkUsbActive;
    return t;
}

} // namespace

ThemeData buildLightTheme()
{
    return buildTheme(false);
}

ThemeData buildDarkTheme()
{
    return buildTheme(true);
}

// Maps the roles onto Qt's palette, for widgets and painting code that take their colours from
// there rather than from the style sheet.
QPalette ThemeData::palette() const
{
    QPalette p;
    p.setColor(QPalette::Window, scaffoldBackground);
    p.setColor(QPalette::WindowText, bodyText);
    p.setColor(QPalette::Base, inputFill);
    p.setColor(QPalette::AlternateBase, chipBackground);
    p.setColor(QPalette::Text, bodyText);
    // withOpacity() replaces the alpha instead of scaling it; bodyText is opaque, so 0.6 is the
    // final opacity.
    p.setColor(QPalette::PlaceholderText, withOpacity(bodyText, 0.6));
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, bodyText);
    p.setColor(QPalette::BrightText, onPrimary);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, onPrimary);
    p.setColor(QPalette::Link, primaryText);
    p.setColor(QPalette::LinkVisited, primaryText);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, onSurface);
    p.setColor(QPalette::Mid, divider);
    // setColor() without a group sets all groups, the disabled one included. These three must
    // therefore follow the general calls, which would otherwise overwrite them.
    p.setColor(QPalette::Disabled, QPalette::WindowText, withOpacity(bodyText, 0.38));
    p.setColor(QPalette::Disabled, QPalette::Text, withOpacity(bodyText, 0.38));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, withOpacity(bodyText, 0.38));
    return p;
}

// Builds the sheet rule by rule from the current members. The result is a plain string, so a later
// change of a role needs a new call and the sheet set again.
QString ThemeData::styleSheet() const
{
    const QString radius = QString::number(controlRadius);
    QString s;
    s += QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit {"
                        " background: %1; color: %2; border: 1px solid %3;"
                        " border-radius: %4px; padding: 6px 10px; }\n")
             .arg(css(inputFill), css(bodyText), css(inputOutline), radius);
    // The border takes whole pixels here: 1.6 is rounded to 2, against 1 for a field without
    // focus.
    s += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus {"
                        " border: %1px solid %2; }\n")
             .arg(QString::number(qRound(focusedOutlineWidth)), css(inputFocusedOutline));
    s += QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                        " border-radius: %3px; padding: 8px 18px; }\n"
                        "QPushButton:disabled { background: %4; color: %5; }\n")
             .arg(css(primary), css(onPrimary), radius, css(filledButtonDisabled), css(filledButtonDisabledText));
    // The attribute makes this selector more specific than plain QPushButton, so it replaces
    // background and colour while the radius and padding from above still apply.
    s += QStringLiteral("QPushButton[flat=\"true\"] { background: transparent; color: %1; }\n")
             .arg(css(primaryText));
    // QPushButton has no property named outlined, so it must be set dynamically on the button. Qt
    // does not re-evaluate such selectors by itself: set it before the button is first styled, or
    // polish the button again afterwards.
    s += QStringLiteral("QPushButton[outlined=\"true\"] { background: transparent; color: %1;"
                        " border: 1px solid %2; }\n")
             .arg(css(outlinedButtonText), css(outlinedButtonOutline));
    s += QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }\n"
                        "QProgressBar::chunk { background: %2; border-radius: 2px; }\n")
             .arg(css(progressTrack), css(primary));
    // 4 and 5 are the values of QFrame::HLine and QFrame::VLine, hence a limit on the height of
    // the one and the width of the other.
    s += QStringLiteral("QFrame[frameShape=\"4\"] { color: %1; max-height: %2px; }\n"
                        "QFrame[frameShape=\"5\"] { color: %1; max-width: %2px; }\n")
             .arg(css(divider), QString::number(dividerThickness));
    s += QStringLiteral("QToolBar { background: %1; color: %2; border: none; }\n")
             .arg(css(appBarBackground), css(appBarForeground));
    // %3 and %4 occur twice and arg() fills both places, so the selection colours and the selected
    // item rule stay the same.
    s += QStringLiteral("QListView, QListWidget { color: %1; background: %2; border: none;"
                        " selection-color: %3; selection-background-color: %4; }\n"
                        "QListView::item:selected { color: %3; background: %4; }\n")
             .arg(css(listRow), css(surface), css(listRowSelectedText), css(listRowSelected));
    // Thin and flat, in opaque colours: a filled rectangle is one plain fill,
    // where a gradient or a translucent fill down a page-high bar is split
    // into pieces for the painting thread pool.
    s += QStringLiteral("QScrollBar { background: transparent; border: none; margin: 0; }\n"
                        "QScrollBar:vertical { width: 10px; }\n"
                        "QScrollBar:horizontal { height: 10px; }\n"
                        "QScrollBar::handle { background: %1; margin: 2px; }\n"
                        "QScrollBar::handle:vertical { min-height: 32px; }\n"
                        "QScrollBar::handle:horizontal { min-width: 32px; }\n"
                        "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }\n"
                        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }\n"
                        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
             .arg(css(scrollThumb), css(scrollThumbActive));
    s += QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3; }\n")
             .arg(css(surface), css(onSurface), css(divider));
    return s;
}
