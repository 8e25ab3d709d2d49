#pragma once

#include <QProxyStyle>

// The application's style: the platform's, with the check box and the
// outline of a drop-down drawn in the theme's colours, so that they stand
// out from the surface in either theme (the stock ones take their outline
// from the window colour, all but invisible on a dark surface).
class ThemedStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};
