// Firmware installs end to end: the firmware page on the device of a real
// connect, through the real link manager and libserialport, against the
// simulated controller on a pseudo-terminal, on the real clock. The images
// come from the local portal stand-in (over TLS, on the same clock) and from
// a local file; the controller runs the uploaded firmware once its
// bootloader has it.

#include "device/qvdevice_manager.h"
#include "portal/auth_service.h"
#include "ui/pages/account/login_screen.h"
#include "ui/pages/firmware/firmware_context.h"
#include "ui/pages/firmware/firmware_update_page.h"
#include "ui/pages/firmware/local_image_view.h"

#include "coro_test.h"
#include "menu_page_rig.h"
#include "sim/serial_device_rig.h"
#include "sim/sim_firmware.h"

#include "../../../portal/portal_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace sim;

namespace {

const QString kPilot = QStringLiteral("pilot@example.com");
const QString kPassword = QStringLiteral("Sup3r-Secret!");

QByteArray newFirmware()
{
    ImageSpec spec;
    spec.fwMinor = 9;
    spec.fwPatch = 7;
    spec.records = fillerRecords(24, 120);
    return headedImage(spec);
}

SimulatedController controllerThatBoots()
{
    SimulatedController controller = vnplusController();
    controller.startsUploadedFirmware = true;
    return controller;
}

} // namespace

class TstFirmwareInstallSerial : public QObject
{
    Q_OBJECT

    PortalFixture m_portal;
    std::unique_ptr<SerialDeviceRig> m_rig;
    std::unique_ptr<MenuPageHost> m_host;
    std::unique_ptr<AuthService> m_auth;
    QTemporaryDir m_folder;
    QPointer<FirmwareUpdatePage> m_page;
    QStringList m_steps;

    SerialDeviceRig &rig() { return *m_rig; }

    FirmwareUpdatePage *openPage()
    {
        m_page = new FirmwareUpdatePage(rig().device(), m_host.get());
        m_host->layout()->addWidget(m_page);
        m_host->show();
        connect(m_page, &FirmwareUpdatePage::progressShown, this, [this](double, const QString &text) {
            if (m_steps.isEmpty() || m_steps.last() != text)
                m_steps << text;
        });
        return m_page;
    }

    // The new firmware as a local file, and the local source chosen.
    bool writeLocalImage()
    {
        QFile file(m_folder.filePath("new.upd"));
        if (!file.open(QIODevice::WriteOnly) || file.write(updText(newFirmware())) <= 0)
            return false;
        file.close();
        (void)rig().settings.setFirmwareUpdateSource(FirmwareUpdateSource::local);
        return true;
    }

    // The install itself waits 7 s before the new firmware can answer: 1 s
    // after the restart, 1 s for the bootloader, 1 s after the start and 1 s
    // after the last unit, then 3 s before the reconnect. The limit leaves
    // room for a loaded machine on top.
    bool runsNewFirmware()
    {
        constexpr int kUploadWaitsMs = 4000;
        constexpr int kRoomMs = 23000;
        return rig().runUntil([&] {
            QvDevice *device = rig().device();
            return device && device->firmware == (QVVersion{5, 9, 7});
        }, kUploadWaitsMs + FirmwareUpload::reconnectWaitMs + kRoomMs);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_portal.setUp()); }

    void init()
    {
        QVDeviceManager::setDemoMode(false);
        QVERIFY(m_portal.reset());
        m_rig = std::make_unique<SerialDeviceRig>(controllerThatBoots());
        if (!rig().open()) {
            if (!PtyHarness::skipReason().isEmpty())
                QSKIP(qPrintable(rig().error()));
            QFAIL(qPrintable(rig().error()));
        }
        QCOMPARE(rig().connectToReady(), ConnectOutcome::Ready);
        m_host = std::make_unique<MenuPageHost>();
        new QVBoxLayout(m_host.get());
        m_auth = std::make_unique<AuthService>(m_portal.endpoint(), rig().scheduler, rig().preferences,
                                               rig().credentials, [] { return false; });
        auto *context = new FirmwareContext(m_host.get());
        context->auth = m_auth.get();
        context->settings = &rig().settings;
        context->devices = rig().devices.get();
        context->firmwareFolder = m_folder.path();
        m_steps.clear();
    }

    void cleanup()
    {
        m_host.reset();
        m_auth.reset();
        m_rig.reset();
    }

    void catalogueImageInstalls()
    {
        const QByteArray image = newFirmware();
        const QString uid = rig().device()->serial.toLower();
        m_portal.standIn.accounts = {{kPilot, {kPassword}}};
        m_portal.standIn.devices = {{uid, {0}}};
        m_portal.standIn.catalogue = {
            {QJsonObject{{"id", 5}, {"status", "available"}, {"description", "Firmware v5.9.7"}}, image}};
        FirmwareUpdatePage *page = openPage();
        page->loginScreen()->loginField()->setText(kPilot);
        page->loginScreen()->passwordField()->setText(kPassword);
        page->loginScreen()->loginButton()->click();
        QVERIFY(rig().runUntil([&] { return page->updates().size() == 1 && !page->loading(); }, 10000));
        page->installButton()->click();
        QVERIFY(runsNewFirmware());
        QVERIFY(rig().runUntil([&] { return !m_page || !m_page->installing(); }, 5000));
        QCOMPARE(m_steps, (QStringList{"Reset to bootloader", "Waiting for bootloader", "Starting update",
                                       "Uploading update to device", "Update finished", "Reconnecting...", "Done"}));
        QCOMPARE(m_portal.requestsNamed("commissionCatalogEntry").size(), 1);
        QCOMPARE(m_portal.requestsNamed("getData").size(), 1);
        // The bootloader holds the image's body, every record whole, as the stand-in served it.
        constexpr int kHeaderSize = 22;
        QCOMPARE(rig().withController([](const SimulatedController &c) { return c.uploaded(); }),
                 image.mid(kHeaderSize));
        QCOMPARE(rig().withController([](const SimulatedController &c) { return c.uploadUnits(); }), 25);
        QCOMPARE(rig().withController([](const SimulatedController &c) { return c.firmwareStarts(); }), 1);
        QCOMPARE(rig().devices->paneMode(), LinkPaneMode::mainMenu);
        QVERIFY(m_host->messages.isEmpty());
    }

    void localImageInstalls()
    {
        QVERIFY(writeLocalImage());
        FirmwareUpdatePage *page = openPage();
        QCOMPARE(page->localView()->files().paths().size(), 1);
        page->installButton()->click();
        QVERIFY(runsNewFirmware());
        QVERIFY(rig().runUntil([&] { return !m_page || !m_page->installing(); }, 5000));
        QCOMPARE(m_steps.last(), QStringLiteral("Done"));
        QVERIFY(m_host->messages.isEmpty());
        QCOMPARE(m_portal.standIn.requests.size(), 0);
    }

    void linkLostMidUploadTellsHowToRecover()
    {
        QVERIFY(writeLocalImage());
        FirmwareUpdatePage *page = openPage();
        page->installButton()->click();
        QVERIFY(rig().runUntil([&] { return page->progress() > 0.3; }, 10000));
        rig().unplug();
        QVERIFY(rig().runUntil([&] { return !page->installing(); }, 10000));
        QVERIFY(!page->updating());
        QCOMPARE(m_host->messages,
                 QStringList{"The update did not finish. The controller may now be waiting in its bootloader: "
                             "reconnect it and install a firmware again, for example a local file."});
    }
};

QTEST_MAIN(TstFirmwareInstallSerial)
#include "tst_firmware_install_serial.moc"
