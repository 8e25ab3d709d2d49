#include "shell/app.h"

#include "settings/app_settings.h"
#include "shell/home_screen.h"
#include "ui/kit/themed_style.h"
#include "link/interface_manager.h"
#include "link/version_checker.h"
#include "settings/theme.h"
#include "settings/theme_controller.h"
#include "settings/l10n/localization.h"
#include "device/qvdevice_manager.h"
#include "portal/auth_service.h"
#include "ui/pages/firmware/firmware_context.h"

#include <QApplication>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

MyApp::MyApp(const PlatformServices &platform, AppConfig config, QWidget *window, std::shared_ptr<void> platformOwner,
             ManifestFetcher *fetcher)
    : QWidget(window), m_platformOwner(std::move(platformOwner)), m_platform(platform), m_config(std::move(config)),
      m_window(window), m_localization(new Localization(this)), m_theme(new ThemeController(this)), m_fetcher(fetcher)
{
    setObjectName(QStringLiteral("appRoot"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_theme, &ThemeController::changed, this, &MyApp::applyTheme);
    applyTheme();
    if (m_window)
        m_window->setWindowTitle(title());
}

MyApp::~MyApp()
{
    // The screens go before the objects they borrow, the device before its link.
    delete m_closing;
    delete m_home;
    delete m_firmwareContext;
    // So do the window's own dialogs (the close's question).
    if (m_window)
        qDeleteAll(m_window->findChildren<QDialog *>(Qt::FindDirectChildrenOnly));
    m_auth.reset();
    m_devices.reset();
    m_link.reset();
    // A wait on a screen that went above resumes from the event queue, once
    // this destruction is over, and may still use the platform (the PIN
    // question's clock): the platform goes only after that queue has run.
    if (m_platformOwner && QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [platform = std::move(m_platformOwner)] {}, Qt::QueuedConnection);
    }
}

QCoro::Task<void> MyApp::start()
{
    QPointer<MyApp> self = this;
    m_settings = std::make_unique<AppSettings>(*m_platform.preferences, *m_platform.credentials);
    try {
        co_await m_settings->load();
    } catch (const std::exception &) {
        // An unreadable store starts the run with the defaults.
    }
    if (!self)
        co_return;
    connect(m_settings.get(), &AppSettings::changed, this, &MyApp::applySettings);
    m_theme->follow(m_settings.get());
    m_theme->watchDesktop();
    applySettings();

    m_link = std::make_unique<InterfaceManager>(*m_settings, m_platform);
    try {
        m_link->init();
    } catch (...) {
        // The manager is used regardless.
    }
    m_devices = std::make_unique<QVDeviceManager>(m_link.get(), m_platform.scheduler);
    if (!m_config.manifestUrl.isEmpty()) {
        if (!m_fetcher) {
            m_networkFetcher = std::make_unique<NetworkManifestFetcher>(*m_platform.scheduler);
            m_fetcher = m_networkFetcher.get();
        }
        m_versionChecker = std::make_unique<VersionChecker>(*m_fetcher, m_config.manifestUrl);
    }
    m_auth = std::make_unique<AuthService>(m_config.portal, *m_platform.scheduler, *m_platform.preferences,
                                           *m_platform.credentials, [] { return QVDeviceManager::demoMode(); });
    m_firmwareContext = new FirmwareContext(this);
    m_firmwareContext->auth = m_auth.get();
    m_firmwareContext->settings = m_settings.get();
    m_firmwareContext->devices = m_devices.get();
    m_firmwareContext->filePicker = m_platform.filePicker;
    m_firmwareContext->fileDrops = m_platform.fileDrops;
    m_firmwareContext->firmwareFolder = m_config.firmwareFolder;
    m_firmwareContext->demoLogin = m_config.demoPortalLogin;
    m_firmwareContext->demoPassword = m_config.demoPortalPassword;
    m_home = new HomeScreen(*m_settings, *m_link, *m_devices, m_platform, m_versionChecker.get(), m_config, this);
    layout()->addWidget(m_home);
    m_home->show();
    // Closing the window first ends what runs on the device.
    m_closing = new CloseSequence(m_window, *m_link, *m_devices, m_home, *m_platform.scheduler, this);
}

QString MyApp::title() const
{
    return m_localization->texts().windowTitle();
}

void MyApp::applySettings()
{
    m_localization->setLanguageCode(m_settings->languageCode());
    if (m_window)
        m_window->setWindowTitle(title());
}

void MyApp::applyTheme()
{
    // A change while the screen is up fades from the old look to the new one.
    QLabel *before = nullptr;
    if (isVisible() && m_home) {
        before = new QLabel(this);
        before->setPixmap(grab());
        before->setGeometry(rect());
        before->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    applyAppLook(m_theme->current());
    if (!before)
        return;
    before->show();
    before->raise();
    auto *effect = new QGraphicsOpacityEffect(before);
    before->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", before);
    fade->setDuration(themeFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, before, &QObject::deleteLater);
    fade->start();
}
