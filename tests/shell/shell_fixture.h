#pragma once

#include "shell/app.h"
#include "settings/app_settings.h"
#include "shell/pickers/native_picker.h"
#include "link/interface_manager.h"
#include "fake_ble_platform.h"
#include "fake_device_link.h"
#include "fake_platform.h"
#include "manual_scheduler.h"
#include "device/qvdevice_manager.h"

#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

// The controller's serial link as the real transport reports it: a status
// text after every open.
class ReportingDeviceLink final : public SerialPlatform
{
public:
    explicit ReportingDeviceLink(FakeDeviceLink &inner) : m_inner(inner)
    {
        QObject::connect(&inner, &SerialPlatform::dataReceived, this, &SerialPlatform::dataReceived);
    }
    QCoro::Task<void> connect(StatusFn status, std::optional<QString> portName = std::nullopt) override
    {
        co_await m_inner.connect(status, portName);
        if (m_inner.isOpen())
            status(QStringLiteral("opened"));
    }
    QCoro::Task<void> write(QByteArray bytes) override { return m_inner.write(std::move(bytes)); }
    QCoro::Task<void> close() override { return m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    QStringList listPorts() const override { return m_inner.listPorts(); }
    SerialOpenError lastOpenError() const override { return m_inner.lastOpenError(); }

private:
    FakeDeviceLink &m_inner;
};

// The whole shell on fakes: a VNPLUS controller behind the serial port, a
// TRENLOK adapter behind BLE with another VNPLUS behind it, preferences and
// keyring in memory, and the manual clock. The application is started
// (settings loaded) on creation.
struct ShellFixture {
    struct Options {
        QString language = QStringLiteral("de");
        QString theme = QStringLiteral("light");
        ManifestFetcher *fetcher = nullptr;
        QUrl manifestUrl;
        QString appVersion = QStringLiteral("1.2.0");
        SectionSource sections = standardSections();
        // The application holds the clock, as the host's application holds
        // its platform: the clock goes with the application.
        bool appOwnsClock = false;
    };

    ShellFixture() : ShellFixture(Options{}) {}
    explicit ShellFixture(const Options &options) : appInfo(options.appVersion)
    {
        QVDeviceManager::setDemoMode(false);
        preferences.setValue(QStringLiteral("app_locale"), options.language);
        preferences.setValue(QStringLiteral("themeMode"), options.theme);
        services.scheduler = &scheduler;
        services.preferences = &preferences;
        services.credentials = &credentials;
        services.serial = &reportingSerial;
        services.ble = &ble;
        services.urlOpener = &urlOpener;
        services.appInfo = &appInfo;
        bleController.open();
        // What the unlocked adapter passes on goes to the controller; its answer comes back over BLE.
        ble.adapter.controller = [this](const QByteArray &bytes) {
            bleController.write(bytes);
            return QByteArray();
        };
        QObject::connect(&bleController, &SerialPlatform::dataReceived, &ble,
                         [this](const QByteArray &chunk) { ble.notify(chunk); });
        window.resize(1000, 720);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        const AppConfig config{options.manifestUrl, QStringLiteral("https://manual.example.test/"), options.sections};
        std::shared_ptr<void> platformOwner;
        if (options.appOwnsClock)
            platformOwner = std::exchange(clock, {});
        app = new MyApp(services, config, &window, std::move(platformOwner), options.fetcher);
        layout->addWidget(app);
        window.show();
        starting = app->start();
        settleUntil([this] { return app->homeScreen() != nullptr; });
        settle();
    }
    ~ShellFixture()
    {
        // As the host ends: the event queue runs once more once the
        // application is gone, here while the clock still exists.
        delete app;
        QCoreApplication::sendPostedEvents();
        QVDeviceManager::setDemoMode(false);
    }

    // Runs what is due now (and posted events) without moving the clock much.
    void settle(int ms = 1)
    {
        scheduler.advance(ms);
        QCoreApplication::processEvents();
        scheduler.advance(0);
        QCoreApplication::processEvents();
    }
    bool settleUntil(const std::function<bool()> &done, int maxMs = 20000)
    {
        for (int t = 0; t <= maxMs; t += 5) {
            if (done())
                return true;
            settle(5);
        }
        return done();
    }

    // The picker sheet on screen, if any.
    PickerSheet *openSheet() const
    {
        for (PickerSheet *sheet : app->homeScreen()->findChildren<PickerSheet *>()) {
            if (sheet->isOpen())
                return sheet;
        }
        return nullptr;
    }

    // Connects the TRENLOK adapter through the BLE picker; true once it is unlocked.
    bool connectAdapter()
    {
        ble.sightings = {{{QStringLiteral("AA:01"), QStringLiteral("TRENLOK")}, 100}};
        home().handleBlePressed();
        scheduler.advance(kBleScanMs);
        settle();
        PickerSheet *sheet = openSheet();
        if (!sheet)
            return false;
        Q_EMIT sheet->list()->itemActivated(sheet->list()->item(0));
        return settleUntil([&] { return link().bleUnlocked() && home().bleActive(); });
    }

    HomeScreen &home() const { return *app->homeScreen(); }
    QVDeviceManager &devices() const { return *app->deviceManager(); }
    AppSettings &settings() const { return *app->settings(); }
    InterfaceManager &link() const { return *app->interfaceManager(); }

    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    ManualScheduler &scheduler = *clock;
    InMemoryPreferences preferences;
    InMemoryCredentialStore credentials;
    FakeDeviceLink serial{scheduler};
    ReportingDeviceLink reportingSerial{serial};
    FakeBlePlatform ble{scheduler};
    FakeDeviceLink bleController{scheduler};
    RecordingUrlOpener urlOpener;
    FixedAppInfo appInfo;
    PlatformServices services;
    QWidget window;
    MyApp *app = nullptr;
    QCoro::Task<void> starting;
};
