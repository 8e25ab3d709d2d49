#pragma once

#include "shell/app_config.h"
#include "shell/widgets/connected_view.h"
#include "shell/widgets/disconnected_view.h"
#include "shell/widgets/section_pager.h"
#include "shell/widgets/settings_view.h"
#include "ui/kit/help_panel.h"
#include "ui/kit/qvwidgets.h"
#include "platform/scheduler.h"

#include <QPointer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class AppSettings;
class HomeDrawerContent;
class InterfaceManager;
class QToolButton;
class QVBoxLayout;
class QVDeviceManager;
class QvDevice;
class SidePanel;
class SnackBarQueue;
class VersionChecker;
struct PlatformServices;

// The one top-level screen: the top bar with menu and help, the drawer, and
// the main area (settings, disconnected view, connected view or the open
// section's pages). It turns the link manager's and the device manager's
// callbacks into what the user sees, asks for the adapter PIN and shows
// status messages.
class HomeScreen : public QWidget, public MessageSink, public ManualOpener
{
    Q_OBJECT
public:
    HomeScreen(AppSettings &settings, InterfaceManager &link, QVDeviceManager &devices,
               const PlatformServices &platform, VersionChecker *versionChecker, AppConfig config,
               QWidget *parent = nullptr);
    ~HomeScreen() override;

    // Status messages go to the snack bar queue, standing ones below them.
    void showMessage(const QString &message) override;
    void showStandingMessage(QObject *owner, const StandingMessage &message) override;
    void withdrawMessage(QObject *owner) override;
    // The manual's pages open in the browser.
    void openManualPage(const QString &pageTitle, bool englishOnly) override;

    // The link buttons, the demo action and the adapter handlers.
    QCoro::Task<void> handleBlePressed();
    QCoro::Task<void> handleSerialPressed();
    void startDemo();
    QCoro::Task<void> handleLoadBleConfig();
    // True when the adapter took the draft; only then is it stored.
    QCoro::Task<bool> handleSaveBleConfig(AdapterDraft draft);
    void openHelp();
    void openDrawer();
    // For the program's close: the pane goes and nothing is built any more.
    // Its pages queue, as they go, the commands that leave their menu points.
    void closePane();

    bool bleActive() const { return m_bleActive; }
    bool serialActive() const { return m_serialActive; }
    bool busy() const { return m_busy; }
    double bleOpacity() const { return m_bleOpacity; }
    double serialOpacity() const { return m_serialOpacity; }

    DisconnectedView *disconnectedView() const { return m_disconnected; }
    ConnectedView *connectedView() const { return m_connected; }
    SectionPager *sectionPager() const { return m_pager; }
    AppSettingsScreen *settingsScreen() const { return m_settingsScreen; }
    SidePanel *drawer() const { return m_drawer; }
    HomeDrawerContent *drawerContent() const { return m_drawerContent; }
    SnackBarQueue *snackBar() const { return m_snackBar; }
    QToolButton *menuButton() const { return m_menuButton; }
    QToolButton *helpButton() const { return m_helpButton; }

    static constexpr int blinkMs = 600;
    // The low point of an active link icon's blink: high enough that the icon
    // keeps standing out from the orange card.
    static constexpr double blinkLowOpacity = 0.7;

private:
    void installCallbacks();
    void afterFirstFrame();
    void rebuild();
    // True while device still loads its parameters; rebuilds once it is done.
    bool loadingParameters(QvDevice *device);
    void showMain(QWidget *widget);
    void applyLinks();
    void updateBlinker();
    void setBusy(bool busy);
    void retranslate();
    // Probes the link that just opened; when no controller answers, closes
    // it and tells the user which link and what to check.
    QCoro::Task<void> connectDevice(bool overBle);
    // Drops the device and closes the links; *active (a link flag) ends false.
    QCoro::Task<void> endLink(bool *active);
    QCoro::Task<void> beforePinPrompt();
    QCoro::Task<std::optional<QString>> askForPin();
    QCoro::Task<void> checkForUpdates();

    AppSettings &m_settings;
    InterfaceManager &m_link;
    QVDeviceManager &m_devices;
    Scheduler &m_scheduler;
    const PlatformServices &m_platform;
    VersionChecker *m_versionChecker;
    AppConfig m_config;

    bool m_bleActive = false;
    bool m_serialActive = false;
    bool m_busy = false;
    double m_bleOpacity = 1.0;
    double m_serialOpacity = 1.0;
    // Counts link reports and ends, so that a probe can tell whether its link
    // is still the one open.
    quint64 m_linkChanges = 0;
    PeriodicTimer m_blinkTimer;

    QToolButton *m_menuButton;
    QToolButton *m_helpButton;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QPointer<QWidget> m_main;
    // What the main area shows, so that a redraw keeps a view that stays.
    enum class Pane { None, Settings, Disconnected, Connected, Section };
    Pane m_pane = Pane::None;
    QPointer<QvDevice> m_paneDevice;
    QPointer<QvDevice> m_loadingDevice;
    int m_paneSection = -1;
    QPointer<DisconnectedView> m_disconnected;
    QPointer<ConnectedView> m_connected;
    QPointer<SectionPager> m_pager;
    QPointer<AppSettingsScreen> m_settingsScreen;
    SidePanel *m_drawer;
    HomeDrawerContent *m_drawerContent;
    SnackBarQueue *m_snackBar;
};
