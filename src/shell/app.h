#pragma once

#include "shell/app_config.h"
#include "shell/close_sequence.h"
#include "shell/home_screen.h"
#include "platform/platform_services.h"

#include <QPointer>
#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

class AppSettings;
class AuthService;
class FirmwareContext;
class InterfaceManager;
class Localization;
class ManifestFetcher;
class NetworkManifestFetcher;
class QVDeviceManager;
class ThemeController;
class VersionChecker;

// The root of the interface: it loads the settings, then holds the run's
// three application-wide objects (AppSettings, InterfaceManager,
// QVDeviceManager) and the home screen below them. Language, theme and the
// window title follow the settings.
class MyApp : public QWidget
{
    Q_OBJECT
public:
    // platform must outlive the root, unless it hands over what holds it. The
    // update check fetches through fetcher when given, else over the network.
    MyApp(const PlatformServices &platform, AppConfig config, QWidget *window, std::shared_ptr<void> platformOwner = {},
          ManifestFetcher *fetcher = nullptr);
    ~MyApp() override;

    // Completes once the settings are loaded and the home screen is shown.
    QCoro::Task<void> start();

    AppSettings *settings() const { return m_settings.get(); }
    InterfaceManager *interfaceManager() const { return m_link.get(); }
    QVDeviceManager *deviceManager() const { return m_devices.get(); }
    HomeScreen *homeScreen() const { return m_home; }
    // The run's one account session at the maker's portal.
    AuthService *authService() const { return m_auth.get(); }
    Localization *localization() const { return m_localization; }
    // What the window's close runs through; none before the home screen shows.
    CloseSequence *closeSequence() const { return m_closing; }

    // The window title in the active language.
    QString title() const;

    static constexpr int themeFadeMs = 200;

private:
    void applySettings();
    void applyTheme();

    // What holds the services everything below uses: handed on at the end to
    // go after the event queue has run once more.
    std::shared_ptr<void> m_platformOwner;
    PlatformServices m_platform;
    AppConfig m_config;
    QPointer<QWidget> m_window;
    Localization *m_localization;
    ThemeController *m_theme;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<InterfaceManager> m_link;
    std::unique_ptr<QVDeviceManager> m_devices;
    std::unique_ptr<AuthService> m_auth;
    QPointer<FirmwareContext> m_firmwareContext;
    ManifestFetcher *m_fetcher;
    std::unique_ptr<NetworkManifestFetcher> m_networkFetcher;
    std::unique_ptr<VersionChecker> m_versionChecker;
    QPointer<HomeScreen> m_home;
    QPointer<CloseSequence> m_closing;
};
