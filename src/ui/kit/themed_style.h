#pragma once

#include "settings/theme.h"

#include <QProxyStyle>

// The application's style: the platform's, with the check box and the
// outline of a drop-down drawn in the theme's colours, so that they stand
// out from the surface in either theme (the stock ones take their outline
// from the window colour, all but invisible on a dark surface).
class ThemedStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ThemedStyle();

    // The theme the application is dressed in (applyAppLook).
    void setTheme(const ThemeData &theme) { m_theme = theme; }
    const ThemeData &theme() const { return m_theme; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    ThemeData m_theme;
};

// Dresses the whole application in a theme as the pilot sees it: this
// style (installed once) with the theme's palette and style sheet. The
// application and every picture of its screens the tests draw go through
// here alone, so that they look the same.
void applyAppLook(const ThemeData &theme);

// The theme applyAppLook dressed the application in; none before it ran.
const ThemeData *appLookTheme();
