#pragma once

#include "settings/app_settings.h"
#include "settings/theme.h"

#include <QObject>

#include <optional>

class QDBusVariant;

// The theme in use: light or dark as the theme mode says, and for "system"
// the desktop's light/dark preference. The root creates one as a child of its
// main window (as it does the Localization), applies palette() and
// styleSheet() of current() to the application, and again on changed().
// Painted views find it with ThemeController::of(this) and read current().
class ThemeController : public QObject
{
    Q_OBJECT

public:
    explicit ThemeController(QObject *parent = nullptr);

    const ThemeData &current() const { return m_dark ? m_darkTheme : m_lightTheme; }
    bool isDark() const { return m_dark; }
    ThemeMode mode() const { return m_mode; }

    void setMode(ThemeMode mode);
    // What the desktop prefers; none when it cannot be told, and then the
    // lightness of the desktop's palette decides.
    void setDesktopPrefersDark(std::optional<bool> dark);

    // Takes the theme mode of the settings now and whenever they change.
    void follow(const AppSettings *settings);

    // Asks the desktop portal for its colour scheme and follows its changes.
    QCoro::Task<void> watchDesktop();

    static ThemeController *of(const QObject *context);

signals:
    void changed();

private slots:
    void onPortalSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

private:
    void update();

    ThemeData m_lightTheme = buildLightTheme();
    ThemeData m_darkTheme = buildDarkTheme();
    ThemeMode m_mode = ThemeMode::system;
    std::optional<bool> m_desktopDark;
    // Whether the desktop's palette was dark when this was created, before a
    // theme's palette replaced it.
    bool m_paletteDark = false;
    bool m_dark = false;
};

// The desktop's colour-scheme value ("org.freedesktop.appearance"
// "color-scheme": 1 prefers dark, 2 prefers light, 0 no preference) as
// dark/light; none for no preference or anything unreadable.
std::optional<bool> prefersDarkFromColorScheme(const QVariant &value);
