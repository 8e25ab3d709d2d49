#pragma once

#include <QColor>

// Every colour the application paints with. Views and pages name a colour
// from here (or take one from the current ThemeData, app/theme.h); no other
// file writes a colour value.
namespace ThemeColors {

// The maker's orange: the primary colour of both themes.
inline constexpr QColor primary{0xED, 0x8B, 0x00};

inline constexpr QColor white{0xFF, 0xFF, 0xFF};
inline constexpr QColor black{0x00, 0x00, 0x00};
inline constexpr QColor transparent{0x00, 0x00, 0x00, 0x00};

// Light theme.
inline constexpr QColor lightOnPrimary = white;
inline constexpr QColor lightSurface = white;
inline constexpr QColor lightOnSurface{0x1C, 0x1B, 0x1F};
inline constexpr QColor lightBackground = white;
inline constexpr QColor lightOnBackground{0x20, 0x21, 0x24};
// Body text, top bar foreground and outlined button text of the light theme.
inline constexpr QColor lightBodyText{0x2B, 0x2B, 0x2B};
// The orange as text on white: the primary itself reads at only 2.5:1 there.
inline constexpr QColor lightPrimaryText{0xA6, 0x5C, 0x00};

// Dark theme.
inline constexpr QColor darkSurface{0x26, 0x26, 0x26};
inline constexpr QColor darkOnSurface{0xEB, 0xEB, 0xEB};
inline constexpr QColor darkOnPrimary{0x2B, 0x17, 0x00};
inline constexpr QColor darkBackground{0x1C, 0x1B, 0x1F};

// Roles of the scheme generated from the primary colour.
inline constexpr QColor lightSecondary{0x75, 0x5A, 0x3F};
inline constexpr QColor darkSecondary{0xE4, 0xBF, 0x9E};
inline constexpr QColor lightPrimaryContainer{0xFF, 0xDC, 0xBE};
inline constexpr QColor darkPrimaryContainer{0x6A, 0x3C, 0x00};
inline constexpr QColor lightError{0xBA, 0x1A, 0x1A};
inline constexpr QColor darkError{0xFF, 0xB4, 0xAB};
// Success told in text: the palette's green reads well on dark, too faint on
// light (under 3:1), where this shade keeps 5:1.
inline constexpr QColor lightSuccess{0x2E, 0x7D, 0x32};

// The common named design palette (shade 500 unless the name says otherwise).
inline constexpr QColor grey{0x9E, 0x9E, 0x9E};
inline constexpr QColor grey50{0xFA, 0xFA, 0xFA};
inline constexpr QColor grey100{0xF5, 0xF5, 0xF5};
inline constexpr QColor grey200{0xEE, 0xEE, 0xEE};
inline constexpr QColor grey300{0xE0, 0xE0, 0xE0};
inline constexpr QColor grey400{0xBD, 0xBD, 0xBD};
inline constexpr QColor grey600{0x75, 0x75, 0x75};
inline constexpr QColor grey700{0x61, 0x61, 0x61};
inline constexpr QColor grey800{0x42, 0x42, 0x42};
inline constexpr QColor grey900{0x21, 0x21, 0x21};
inline constexpr QColor red{0xF4, 0x43, 0x36};
inline constexpr QColor red900{0xB7, 0x1C, 0x1C};
inline constexpr QColor redAccent{0xFF, 0x52, 0x52};
inline constexpr QColor blue{0x21, 0x96, 0xF3};
inline constexpr QColor lightBlue{0x03, 0xA9, 0xF4};
inline constexpr QColor green{0x4C, 0xAF, 0x50};
inline constexpr QColor greenAccent{0x69, 0xF0, 0xAE};
inline constexpr QColor purple{0x9C, 0x27, 0xB0};
inline constexpr QColor orange{0xFF, 0x98, 0x00};
inline constexpr QColor orange900{0xE6, 0x51, 0x00};
inline constexpr QColor amber{0xFF, 0xC1, 0x07};
inline constexpr QColor yellow{0xFF, 0xEB, 0x3B};
inline constexpr QColor brown{0x79, 0x55, 0x48};

// The active link icons on the orange card: the BLE blue and the USB brown,
// dark enough to stand out from the orange also at the blink's low point.
inline constexpr QColor linkBleActive{0x1A, 0x23, 0x7E}; // indigo 900
inline constexpr QColor linkUsbActive{0x3E, 0x27, 0x23}; // brown 900

// c at the given opacity (0..1), e.g. withOpacity(grey, 0.2) for "grey at 20 %".
inline QColor withOpacity(QColor c, qreal opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace ThemeColors
