#include "shell/home_screen.h"

#include "settings/app_settings.h"
#include "shell/pickers/native_picker.h"
#include "link/interface_manager.h"
#include "link/version_checker.h"
#include "settings/theme.h"
#include "shell/widgets/connected_view.h"
#include "shell/widgets/connection_row.h"
#include "shell/widgets/disconnected_view.h"
#include "shell/widgets/home_drawer.h"
#include "ui/kit/icons.h"
#include "shell/widgets/pin_dialog.h"
#include "shell/widgets/section_pager.h"
#include "ui/kit/side_panel.h"
#include "shell/widgets/snack_bar.h"
#include "shell/widgets/update_dialog.h"
#include "settings/l10n/localization.h"
#include "device/qvdevice_manager.h"
#include "platform/platform_services.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kDrawerWidth = 304;
constexpr int kPinPromptPauseMs = 300;
constexpr int kLoadConfigPauseMs = 180;

QToolButton *makeBarButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setMinimumSize(44, 44);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

HomeScreen::HomeScreen(AppSettings &settings, InterfaceManager &link, QVDeviceManager &devices,
                       const PlatformServices &platform, VersionChecker *versionChecker, AppConfig config,
                       QWidget *parent)
    : QWidget(parent), m_settings(settings), m_link(link), m_devices(devices), m_scheduler(*platform.scheduler),
      m_platform(platform), m_versionChecker(versionChecker), m_config(std::move(config)),
      m_blinkTimer(*platform.scheduler)
{
    setObjectName(QStringLiteral("homeScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 4, 4, 4);
    m_menuButton = makeBarButton(bar);
    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    m_helpButton = makeBarButton(bar);
    m_helpButton->setObjectName(QStringLiteral("helpButton"));
    barLayout->addWidget(m_menuButton);
    barLayout->addStretch();
    barLayout->addWidget(m_helpButton);
    layout->addWidget(bar);
    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body, 1);

    m_drawer = new SidePanel(this, SidePanel::Edge::Start, kDrawerWidth);
    m_drawer->setObjectName(QStringLiteral("drawer"));
    m_drawerContent = new HomeDrawerContent(m_devices, m_config.sections, [this] { m_drawer->close(); }, this);
    m_drawer->setContent(m_drawerContent);
    m_snackBar = new SnackBarQueue(this, m_scheduler);
    // The pages stay clear of the standing messages, their buttons within reach.
    connect(m_snackBar, &SnackBarQueue::standingHeightChanged, this,
            [this](int height) { m_bodyLayout->setContentsMargins(0, 0, 0, height); });

    connect(m_menuButton, &QToolButton::clicked, this, &HomeScreen::openDrawer);
    connect(m_helpButton, &QToolButton::clicked, this, &HomeScreen::openHelp);
    new QShortcut(QKeySequence::HelpContents, this, [this] { openHelp(); });
    QObject::connect(&m_devices, &QVDeviceManager::changed, this, &HomeScreen::rebuild);
    if (auto *l10n = Localization::of(this)) {
        connect(l10n, &Localization::changed, this, &HomeScreen::retranslate);
        // The link manager words its messages with the text set; it changes with the language.
        connect(l10n, &Localization::changed, this, [this, l10n] { m_link.localizations = &l10n->texts(); });
    }
    onThemeChanged(this, [this] { retranslate(); });
    retranslate();
    installCallbacks();
    rebuild();
    m_scheduler.callLater(0, this, [this] { afterFirstFrame(); });
}

HomeScreen::~HomeScreen()
{
    m_blinkTimer.stop();
    m_link.onBleConfigEvent = nullptr;
    m_link.onSerialConnectionChanged = nullptr;
    m_link.onBleConnectionChanged = nullptr;
    m_link.onStatus = nullptr;
    m_link.onBeforePinPrompt = nullptr;
    m_link.onAskPin = nullptr;
    m_link.localizations = nullptr;
    m_devices.onDeviceLost = nullptr;
    // A probe still running learns that its link has ended with the screen.
    ++m_linkChanges;
    delete m_main;
    m_link.dispose();
    // ~QWidget deletes the children after this body, when this is no longer a
    // HomeScreen: nothing may reach back into it then. What would goes first:
    // an open picker (its end ends the press that opened it) and the message
    // bar (the end of a standing message's owner, such as a menu leave, lays
    // out the bars and the body). The device manager outlives the screen.
    qDeleteAll(findChildren<PickerSheet *>(Qt::FindDirectChildrenOnly));
    delete m_snackBar;
    QObject::disconnect(&m_devices, nullptr, this, nullptr);
}

void HomeScreen::installCallbacks()
{
    m_link.onBleConfigEvent = [this](const QString &event) {
        if (event == QLatin1String("loaded"))
            m_devices.openSettings();
    };
    m_link.onSerialConnectionChanged = [this](bool connected) {
        m_serialActive = connected;
        ++m_linkChanges;
        updateBlinker();
        if (connected)
            connectDevice(false);
    };
    m_link.onBleConnectionChanged = [this](bool connected) {
        m_bleActive = connected;
        ++m_linkChanges;
        updateBlinker();
        if (connected)
            connectDevice(true);
    };
    m_link.onStatus = [this](const QString &message) { showMessage(message); };
    m_link.onBeforePinPrompt = [this] { return beforePinPrompt(); };
    m_link.onAskPin = [this](QString) { return askForPin(); };
    m_devices.onDeviceLost = [this] {
        m_bleActive = false;
        m_serialActive = false;
        updateBlinker();
    };
}

void HomeScreen::afterFirstFrame()
{
    if (auto *l10n = Localization::of(this))
        m_link.localizations = &l10n->texts();
    checkForUpdates();
}

void HomeScreen::retranslate()
{
    const AppLocalizations &texts = *AppLocalizations::of(this);
    const ThemeData &theme = currentTheme(this);
    m_menuButton->setIcon(lineIcon(QStringLiteral("menu"), theme.appBarForeground));
    m_menuButton->setToolTip(texts.menu());
    m_menuButton->setAccessibleName(texts.menu());
    m_helpButton->setIcon(lineIcon(QStringLiteral("help"), theme.appBarForeground));
    m_helpButton->setToolTip(texts.help());
    m_helpButton->setAccessibleName(texts.help());
}

void HomeScreen::showMessage(const QString &message)
{
    m_snackBar->post(message);
}

void HomeScreen::showStandingMessage(QObject *owner, const StandingMessage &message)
{
    m_snackBar->stand(owner, message);
}

void HomeScreen::withdrawMessage(QObject *owner)
{
    m_snackBar->withdraw(owner);
}

void HomeScreen::openManualPage(const QString &pageTitle, bool englishOnly)
{
    if (!m_platform.urlOpener)
        return;
    const QString language = englishOnly ? QStringLiteral("en") : manualLanguageCode(textsFor(this));
    openAddress(*m_platform.urlOpener, manualPageAddress(m_config.manualBaseUrl, pageTitle, language));
}

void HomeScreen::showMain(QWidget *widget)
{
    // The old pane goes first, so that a leaving page hears its exit before the next one is built.
    delete m_main;
    m_main = widget;
    if (widget) {
        m_bodyLayout->addWidget(widget);
        widget->show();
    }
    m_drawer->raise();
    m_snackBar->raise();
}

bool HomeScreen::loadingParameters(QvDevice *device)
{
    // Between the probe and the end of the load: the keep-alive starts right
    // after it. A demo or bootloader device loads nothing.
    if (QVDeviceManager::demoMode() || device->bootloaderOnly() || device->keepAliveRunning())
        return false;
    if (m_loadingDevice != device) {
        m_loadingDevice = device;
        QObject::connect(
            device, &QvDevice::dataLoaded, this,
            [this] { m_scheduler.callLater(0, this, [this] { rebuild(); }); }, Qt::SingleShotConnection);
    }
    return true;
}

void HomeScreen::rebuild()
{
    QvDevice *device = m_devices.device();
    if (device && m_devices.takeDemoNotification())
        showMessage(AppLocalizations::of(this)->demoModeActivated());

    Pane pane = Pane::Disconnected;
    int section = -1;
    if (m_devices.paneMode() == LinkPaneMode::settings) {
        pane = Pane::Settings;
    } else if (!device) {
        pane = Pane::Disconnected;
    } else if (loadingParameters(device)) {
        // The load keeps the line busy: the device's screen is built once it
        // has ended, so that no screen work holds up the next request.
        pane = Pane::Disconnected;
    } else if (m_devices.paneMode() == LinkPaneMode::mainMenu) {
        pane = Pane::Connected;
    } else {
        pane = Pane::Section;
        section = m_devices.sectionIndex();
    }
    const bool same = pane == m_pane && m_main
        && (pane == Pane::Settings || pane == Pane::Disconnected || (device == m_paneDevice && section == m_paneSection));
    if (!same) {
        m_pane = pane;
        m_paneDevice = device;
        m_paneSection = section;
        switch (pane) {
        case Pane::Settings:
            m_settingsScreen = new AppSettingsScreen(
                m_settings, m_link, [this] { return handleLoadBleConfig(); },
                [this](AdapterDraft draft) { return handleSaveBleConfig(std::move(draft)); }, m_body);
            showMain(m_settingsScreen);
            break;
        case Pane::Disconnected: {
            const QString version = m_platform.appInfo ? m_platform.appInfo->version() : QString();
            m_disconnected = new DisconnectedView(version, m_config.manualBaseUrl, *m_platform.urlOpener, m_body);
            connect(m_disconnected, &DisconnectedView::startDemo, this, &HomeScreen::startDemo);
            connect(m_disconnected->connectionRow(), &ConnectionRow::bleClicked, this, [this] { handleBlePressed(); });
            connect(m_disconnected->connectionRow(), &ConnectionRow::serialClicked, this,
                    [this] { handleSerialPressed(); });
            showMain(m_disconnected);
            break;
        }
        case Pane::Connected:
            m_connected = new ConnectedView(device, m_body);
            connect(m_connected->connectionRow(), &ConnectionRow::bleClicked, this, [this] { handleBlePressed(); });
            connect(m_connected->connectionRow(), &ConnectionRow::serialClicked, this, [this] { handleSerialPressed(); });
            showMain(m_connected);
            break;
        case Pane::Section: {
            const QList<PageSection> sections = m_config.sections(*device);
            QList<DevicePageBuilder> pages;
            if (section >= 0 && section < sections.size())
                pages = sections.at(section).pages;
            showMain(nullptr);
            m_pager = new SectionPager(device, pages, m_scheduler, m_body);
            m_pager->attachTo(m_devices);
            showMain(m_pager);
            break;
        }
        case Pane::None:
            break;
        }
    }
    applyLinks();
}

void HomeScreen::applyLinks()
{
    if (m_disconnected) {
        m_disconnected->setBusy(m_busy);
        m_disconnected->connectionRow()->setLinks(m_bleActive, m_serialActive, m_bleOpacity, m_serialOpacity);
    }
    if (m_connected) {
        m_connected->connectionRow()->setLinks(m_bleActive, m_serialActive, m_bleOpacity, m_serialOpacity);
        m_connected->refresh();
    }
    if (m_settingsScreen)
        m_settingsScreen->refresh();
}

void HomeScreen::updateBlinker()
{
    m_blinkTimer.stop();
    if (m_bleActive || m_serialActive) {
        m_blinkTimer.start(blinkMs, [this] {
            if (m_bleActive)
                m_bleOpacity = m_bleOpacity == 1.0 ? blinkLowOpacity : 1.0;
            if (m_serialActive)
                m_serialOpacity = m_serialOpacity == 1.0 ? blinkLowOpacity : 1.0;
            applyLinks();
        });
    } else {
        m_bleOpacity = 1.0;
        m_serialOpacity = 1.0;
    }
    applyLinks();
}

void HomeScreen::setBusy(bool busy)
{
    m_busy = busy;
    applyLinks();
}

void HomeScreen::openDrawer()
{
    m_drawerContent->rebuild();
    m_drawer->open();
}

void HomeScreen::closePane()
{
    QObject::disconnect(&m_devices, &QVDeviceManager::changed, this, &HomeScreen::rebuild);
    if (m_loadingDevice)
        QObject::disconnect(m_loadingDevice, &QvDevice::dataLoaded, this, nullptr);
    m_pane = Pane::None;
    showMain(nullptr);
}

void HomeScreen::openHelp()
{
    if (QvDevice *device = m_devices.device()) {
        device->openHelp();
        return;
    }
    // The disconnected view exists only while it is shown.
    if (m_disconnected)
        m_disconnected->openHelp();
}

QCoro::Task<void> HomeScreen::beforePinPrompt()
{
    m_drawer->close();
    setBusy(false);
    co_await m_scheduler.sleep(kPinPromptPauseMs);
}

QCoro::Task<std::optional<QString>> HomeScreen::askForPin()
{
    return PinDialog::ask(this, m_settings.blePin(), m_scheduler);
}

QCoro::Task<void> HomeScreen::connectDevice(bool overBle)
{
    QPointer<HomeScreen> self = this;
    const quint64 linkChanges = m_linkChanges;
    const QString linkName = m_link.openLinkName();
    const bool found = co_await m_devices.connect();
    // Only this link's own failure is told: not one that was closed or
    // replaced meanwhile, nor one whose device came from another connect. An
    // adapter in configuration mode passes nothing on and stays open.
    if (!self || found || m_devices.device() || linkChanges != m_linkChanges || m_link.configMode())
        co_return;
    const AppLocalizations &texts = *AppLocalizations::of(this);
    const QString message = overBle ? texts.noControllerViaAdapter(linkName) : texts.noControllerOnPort(linkName);
    // A link without a controller is closed, so that the next press of its
    // button opens the picker instead of closing a half-open link.
    co_await m_link.closeActiveTransports();
    if (self)
        showMessage(message);
}

QCoro::Task<void> HomeScreen::endLink(bool *active)
{
    QPointer<HomeScreen> self = this;
    // The user ended the link: a probe still running on it reports nothing.
    ++m_linkChanges;
    m_devices.disconnect();
    co_await m_link.closeActiveTransports();
    if (!self)
        co_return;
    *active = false;
    updateBlinker();
}

QCoro::Task<void> HomeScreen::handleBlePressed()
{
    if (m_bleActive)
        co_return co_await endLink(&m_bleActive);
    QPointer<HomeScreen> self = this;
    setBusy(true);
    // Named, not a temporary inside the co_await expression.
    std::function<void()> onDone = [self] {
        if (self)
            self->setBusy(false);
    };
    co_await showBlePicker(this, m_link, m_scheduler, onDone);
    if (self)
        setBusy(false);
}

QCoro::Task<void> HomeScreen::handleSerialPressed()
{
    if (m_serialActive)
        co_return co_await endLink(&m_serialActive);
    co_await showSerialPicker(this, m_link);
}

void HomeScreen::startDemo()
{
    QVDeviceManager::setDemoMode(true);
    m_devices.connect();
    m_bleActive = true;
    updateBlinker();
}

QCoro::Task<void> HomeScreen::handleLoadBleConfig()
{
    if (!m_link.isBLEConnected())
        co_return;
    QPointer<HomeScreen> self = this;
    m_drawer->close();
    co_await m_scheduler.sleep(kLoadConfigPauseMs);
    if (!self)
        co_return;
    ++m_linkChanges;
    m_devices.disconnect();
    co_await m_link.prepareConfigReconnect();
    if (!self)
        co_return;
    m_bleActive = false;
    updateBlinker();
    m_devices.backToMainMenu();
}

QCoro::Task<bool> HomeScreen::handleSaveBleConfig(AdapterDraft draft)
{
    if (!m_link.isBLEConnected() || !m_link.configMode())
        co_return false;
    QPointer<HomeScreen> self = this;
    const bool taken = co_await m_link.applyBleConfig(draft.name, draft.offSeconds, draft.pin);
    if (!self || !taken)
        co_return false;
    // Only what the adapter took becomes the stored configuration (and the unlock PIN).
    if (draft.name)
        co_await m_settings.setBleDeviceName(*draft.name);
    if (!self)
        co_return false;
    co_await m_settings.setBleOffSeconds(draft.offSeconds);
    if (!self)
        co_return false;
    if (draft.pin)
        co_await m_settings.setBlePin(*draft.pin);
    if (!self)
        co_return false;
    co_await m_link.saveBleConfigAndReset();
    if (!self)
        co_return true;
    m_bleActive = false;
    updateBlinker();
    m_devices.backToMainMenu();
    co_return true;
}

QCoro::Task<void> HomeScreen::checkForUpdates()
{
    if (!m_versionChecker || !m_platform.appInfo || !m_platform.urlOpener)
        co_return;
    QPointer<HomeScreen> self = this;
    const std::optional<VersionInfo> update = co_await m_versionChecker->availableUpdate(m_platform.appInfo->version());
    if (!self || !update)
        co_return;
    auto *dialog = new UpdateDialog(*update, *m_platform.urlOpener, this);
    dialog->open();
}
