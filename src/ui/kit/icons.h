#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>

// Resource path of a file of the assets folder, compiled into the program,
// e.g. assetPath("tarvik_logo/Tarvik_flow_logo_small.png").
QString assetPath(const QString &relative);

// A picture of the assets folder, read once per run: the assets are compiled
// in and never change, so Qt's own look-up of the file's date is spared.
QPixmap assetPixmap(const QString &relative);

// A line icon (assets/icons/<name>.svg, drawn in currentColor) in color.
QIcon lineIcon(const QString &name, const QColor &color, int size = 22);

// An SVG or raster asset scaled to size, sharp on high-density screens.
QPixmap assetPixmap(const QString &relative, QSize size, qreal devicePixelRatio = 1.0);

struct ThemeData;
// The theme in use for context (its ThemeController); without one, the
// theme the application is dressed in (applyAppLook), else the light theme.
const ThemeData &currentTheme(const QObject *context);

// Runs redraw whenever the theme in use for context changes (no-op without a ThemeController).
void onThemeChanged(QObject *context, const std::function<void()> &redraw);
