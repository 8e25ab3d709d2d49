#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// A complete visual theme: the colour roles that painted views and pages use,
// the measures of the controls, and from them a QPalette and an application
// style sheet for the standard widgets.
struct ThemeData {
    bool dark = false;

    // Colour scheme generated from the primary colour.
    QColor primary;
    QColor onPrimary;
    // Text in the primary colour on the surface (flat buttons, links).
    QColor primaryText;
    QColor secondary;
    QColor primaryContainer;
    QColor error;
    QColor surface;
    QColor onSurface;
    QColor background;
    QColor onBackground;

    QColor bodyText;
    QColor appBarBackground;
    QColor appBarForeground;
    bool appBarTitleSemiBold = false;
    // The page background.
    QColor scaffoldBackground;
    QColor divider;
    QColor inputFill;
    QColor inputOutline;
    QColor inputFocusedOutline;
    QColor filledButtonDisabled;
    QColor filledButtonDisabledText;
    QColor outlinedButtonText;
    QColor outlinedButtonOutline;
    QColor switchThumbOff;
    QColor switchTrackOff;
    QColor switchTrackOn;
    QColor checkboxFillOff;
    QColor checkboxFillOn;
    QColor checkboxOutlineOff;
    QColor checkMark;
    QColor radioOff;
    QColor progressTrack;
    QColor chipBackground;
    QColor chipLabel;
    QColor icon;
    QColor listRow;
    // The picked (current) row of a list: a tint, with the list's own text
    // colour on it (never on-primary, which is meant for the orange).
    QColor listRowSelected;
    QColor listRowSelectedText;
    // Scroll bar handles, opaque; darker under the pointer.
    QColor scrollThumb;
    QColor scrollThumbActive;
    // The link icons on the orange connection card: dark tones in both themes,
    // the only ones that stand out from the orange.
    QColor linkIdle;
    QColor linkBleActive;
    QColor linkUsbActive;

    int controlRadius = 12; // buttons, text fields, chips
    int checkboxRadius = 4;
    int dividerThickness = 1;
    qreal focusedOutlineWidth = 1.6;
    int iconSize = 22;

    QPalette palette() const;
    // The style sheet for the standard widgets; the root sets it on the
    // application together with palette().
    QString styleSheet() const;
};

ThemeData buildLightTheme();
ThemeData buildDarkTheme();
