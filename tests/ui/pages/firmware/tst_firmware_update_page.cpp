/*
 * Shapes a local portal's replies, builds a real firmware page on a simulated link, and drives it
 * through logins, clicks and file drops up to the end of an install. Most tests follow one path:
 * set the replies first, since the page sends its requests soon after the login, then make the
 * page, log in and click. Waits on the event loop go through spin, and waits on time go through
 * advanceUntil or an explicit advance of the manual clock, so the order of the two matters. What
 * reached the controller is read from the count of resets and upload units, what the pilot saw
 * from the dialogs, the card and the host's messages. The fixture members carry the rig and the
 * noted times from one step to the next, and init puts them back before each test.
 */
#include "firmware_page_rig.h"

#include "settings/l10n/app_localizations.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

using Reply = PortalStandIn::Reply;
using StandInSetup = std::function<void(PortalStandIn &)>;
// addColumn and QFETCH keep their values in Qt's meta-type system, so the function type is
// declared to it before a row can carry a setup step.
Q_DECLARE_METATYPE(StandInSetup)

namespace {

// The outer result is true whatever the flags say. A row built with this helper therefore tests
// how the page reads the record, not how it takes a refused call; rows for refusals set their own
// reply.
QJsonObject deviceRecord(bool exists, bool selfRegistered, bool takeOwnership, bool requestOwnership, bool moveRequested)
{
    return {{"result", true},
            {"device", QJsonObject{{"exists", exists}, {"selfRegistered", selfRegistered}, {"takeOwnership", takeOwnership},
                                   {"requestOwnership", requestOwnership}, {"moveRequested", moveRequested}}}};
}

// With the defaults the image installs without a question: its hardware matches and its data
// version fits. Each test changes just the argument it is about, such as image(3) for a data
// version that asks or image(2, 3) for the wrong hardware. Four records become five upload units
// on the link, a count several tests rely on.
QByteArray image(int dataMajor = 2, int hardware = 2, int records = 4)
{
    sim::ImageSpec spec;
    spec.dataMajor = dataMajor;
    spec.hardware = hardware;
    spec.records = sim::fillerRecords(records, 40);
    return sim::headedImage(spec);
}

// The status decides the path of an install: "done" is downloaded under its own id, "available"
// has to be commissioned first. The id is an int here, so a test with wider ids overwrites the
// field afterwards.
QJsonObject entry(int id, const char *status, const char *description = "Firmware v5.9.4")
{
    return {{"id", id}, {"status", status}, {"description", description}, {"created", "2026-11-02"}, {"features", 0}};
}

} // namespace

// The firmware page on the manual clock against the local portal stand-in:
// the registration check and its dialogs, the catalogue, installs from the
// catalogue and from local files, and their failures.
class TestFirmwareUpdatePage : public QObject
{
    Q_OBJECT

private slots:
    // The portal is set up once for the whole class and only reset between tests. If this fails,
    // no test runs.
    void initTestCase() { QVERIFY(m_portal.setUp()); }

    // No page is made here. A test can still change the replies or the device before it calls
    // makePage, and the account, device and catalogue below are just the ordinary case: one
    // registered user, one device, one image ready for download.
    void init()
    {
        QVERIFY(m_portal.reset());
        auto &s = m_portal.standIn;
        s.accounts = {{kPilot, {kPilotPassword}}};
        s.devices = {{kUid, {0}}};
        s.catalogue = {{entry(42, "done"), image()}};
        m_rig = std::make_unique<FirmwarePageRig>(m_portal);
        // The three notes of removePageOnNewDevice and watchDone start afresh. Without this, a
        // time noted in one test would satisfy the waits of the next one at once.
        m_lastDevice = nullptr;
        m_doneAtMs = -1;
        m_mainMenuAtMs = -1;
    }

    void cleanup()
    {
        // The rig goes first, and the page with it, so that closing the dialogs below cannot set a
        // page in motion again.
        m_rig.reset();
        // A test that failed halfway may leave a dialog open, and openPrompt() in the next test
        // would find it. The loop ends only because each dialog is deleted at once: a dialog that
        // was merely rejected could be found again and again.
        while (PromptDialog *dialog = openPrompt())
            dialog->reject(), delete dialog;
    }

    // Each row gives the portal's answer, the dialog it should bring up, the button to press and
    // whether the device counts as registered at the end. Button 0 is Cancel or the only button,
    // button 1 the one that acts. An empty text leaves the wording unchecked.
    void registrationCheck_data()
    {
        QTest::addColumn<StandInSetup>("setup");
        QTest::addColumn<QString>("dialog");  // title expected open, or ""
        QTest::addColumn<QString>("text");    // the dialog's text
        QTest::addColumn<int>("press");       // button to press
        QTest::addColumn<bool>("registered");
        // The record is captured by value: the returned function runs later, in the test itself,
        // when the arguments of this call are long gone.
        const auto check = [](QJsonObject record) {
            return StandInSetup([record](PortalStandIn &s) { s.setReply("checkDeviceRegistration", Reply::json(record)); });
        };
        const QString title = QStringLiteral("Device Registration");
        QTest::newRow("self-registered") << check(deviceRecord(true, true, false, false, false)) << "" << "" << 0 << true;
        // All three ownership flags are set, yet no dialog is expected: a record that does not
        // exist overrules them.
        QTest::newRow("unknown device") << check(deviceRecord(false, false, true, true, true)) << "" << "" << 0 << false;
        // With every ownership flag set, the offer to register comes first. Pressing Register
        // leads on to the catalogue, so this row ends registered although the record said
        // otherwise.
        QTest::newRow("take ownership wins, Register")
            << check(deviceRecord(true, false, true, true, true)) << title
            << "This device is not registered! To request firmware updates, please click the Register button below to "
               "link the device to your account. Note that each device can only be linked with one account!"
            << 1 << true;
        QTest::newRow("take ownership, Cancel") << check(deviceRecord(true, false, true, false, false)) << title
                                                << "" << 0 << false;
        // The same dialog and the same button as in the row for Register, but the portal turns the
        // ownership down. The press alone must not count as a registration.
        QTest::newRow("take ownership refused")
            << StandInSetup([](PortalStandIn &s) {
                   s.setReply("checkDeviceRegistration", Reply::json(deviceRecord(true, false, true, false, false)));
                   s.setReply("takeDeviceOwnership", Reply::json({{"result", false}}));
               })
            << title << "" << 1 << false;
        // Both requestOwnership and moveRequested are set: a request already under way wins over
        // the offer to make one, and the dialog has nothing to decide, just one button.
        QTest::newRow("move requested") << check(deviceRecord(true, false, false, true, true)) << title
                                        << "This device is associated with another user account. You have requested "
                                           "registration for your account. Please wait until the registration process "
                                           "has finished. This can take a few hours. Thank you for your patience!"
                                        << 0 << false;
        // The registration check is still expected after this failure, as the test waits for it in
        // every row, but the device must not end up registered.
        QTest::newRow("device information refused")
            << StandInSetup([](PortalStandIn &s) { s.setReply("getDeviceInformation", Reply::json({}, 500)); }) << ""
            << "" << 0 << false;
        // A reply with status 200 whose body cannot be parsed counts as not registered, without a
        // dialog.
        QTest::newRow("check not JSON")
            << StandInSetup([](PortalStandIn &s) { s.setReply("checkDeviceRegistration", Reply::plain(200, "<html>")); })
            << "" << "" << 0 << false;
    }

    // The setup runs before the page exists, so no request can overtake it. After the login the
    // test follows either the dialog or the silence, then checks that the catalogue was asked for
    // exactly when the device is registered.
    void registrationCheck()
    {
        QFETCH(StandInSetup, setup);
        QFETCH(QString, dialog);
        QFETCH(QString, text);
        QFETCH(int, press);
        QFETCH(bool, registered);
        setup(m_portal.standIn);
        FirmwareUpdatePage *page = m_rig->makePage();
        QCOMPARE(page->view(), FirmwareUpdatePage::View::Login);
        QVERIFY(m_rig->logIn());
        QVERIFY(m_rig->heard(m_portal, "checkDeviceRegistration"));
        if (!dialog.isEmpty()) {
            QVERIFY(m_rig->spin([&] { return openPrompt(dialog) != nullptr; }));
            PromptDialog *open = openPrompt(dialog);
            // The count of buttons after this tells the two kinds of dialog apart: the waiting
            // notice has one, the dialogs that offer an action have two.
            if (!text.isEmpty())
                QCOMPARE(open->findChild<QLabel *>("promptText")->text(), text);
            // Only one registration dialog at a time.
            QCOMPARE(open->buttonCount(), press == 0 && text.startsWith("This device is associated") ? 1 : 2);
            // From here the press decides the branch below: Register has to bring a catalogue
            // request, Cancel must not.
            open->press(press);
        }
        if (registered) {
            // The request alone is not enough: the list arrives later, and the view, the selection
            // and the install button are settled only once the loading has ended with one update
            // in hand.
            QVERIFY(m_rig->heard(m_portal, "getDataList"));
            QVERIFY(m_rig->spin([&] { return !page->loading() && page->updates().size() == 1; }));
            QCOMPARE(page->view(), FirmwareUpdatePage::View::Catalogue);
            QCOMPARE(page->selectedIndex(), std::optional<int>(0));
            QVERIFY(page->installButton()->isEnabled());
        } else {
            // The condition never holds, so this spin runs to its limit and its result is ignored.
            // It gives a wrong catalogue request time to show up; checking at once would pass even
            // if the request came a moment later.
            m_rig->spin([] { return false; }, 300);
            QVERIFY(m_portal.requestsNamed("getDataList").isEmpty());
        }
        QCOMPARE(m_rig->auth->deviceRegistered(), registered);
        // Every command names the VNPLUS and the device's serial.
        for (const auto &request : m_portal.standIn.requests) {
            // Commands without the field are passed over, so the loop checks the ones that name a
            // device type and leaves the rest, such as the login, alone.
            if (request.command.contains("deviceTypeId"))
                QCOMPARE(request.command.value("deviceTypeId").toInt(), 4);
            if (request.command.contains("uid"))
                QCOMPARE(request.command.value("uid").toString(), kUid);
        }
    }

    void requestRegistrationThanksOnlyOnSuccess_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("accepted") << 200;
        QTest::newRow("refused") << 403;
    }

    // The record asks for a request of ownership: the device belongs to someone else and no move
    // is under way. Accepted or refused, the device stays unregistered, since the request still
    // has to be processed.
    void requestRegistrationThanksOnlyOnSuccess()
    {
        QFETCH(int, status);
        m_portal.standIn.setReply("checkDeviceRegistration", Reply::json(deviceRecord(true, false, false, true, false)));
        // The body says true in both rows and only the HTTP status differs. The page must
        // therefore go by the status; reading the body alone would thank the pilot for a request
        // that was refused with 403.
        m_portal.standIn.setReply("requestDeviceMovement", Reply::json({{"result", true}}, status));
        m_rig->makePage();
        QVERIFY(m_rig->logIn());
        QVERIFY(m_rig->spin([] { return openPrompt("Device Registration") != nullptr; }));
        openPrompt()->press(1);
        QVERIFY(m_rig->heard(m_portal, "requestDeviceMovement"));
        const QString thanks = QStringLiteral("Thank you, we have received your request. Processing can take a few days.");
        // The thanks come with the end of the veil, in the same turn.
        QVERIFY(m_rig->spin([&] { return !m_rig->page->loading(); }));
        // One comparison covers both rows: with 200 the thanks must be there, with 403 they must
        // be absent.
        QCOMPARE(m_rig->host.messages.contains(thanks), status == 200);
        QVERIFY(!m_rig->auth->deviceRegistered());
    }

    // The portal may send the features as text or as a number. The wide rows show where a shortcut
    // would lose bits: 0x100000003 cut to 32 bits is 3, 9007199254740993 read as a double becomes
    // 9007199254740992, and 18446744073709551617 is 2^64 + 1, which would wrap round to 1 but has
    // to give 0.
    void featuresFromTheDeviceRecord_data()
    {
        QTest::addColumn<QJsonValue>("features");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("decimal text") << QJsonValue("12") << qint64(12);
        QTest::newRow("number") << QJsonValue(5) << qint64(5);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(0);
        QTest::newRow("not a number") << QJsonValue("many") << qint64(0);
        QTest::newRow("a bit beyond 32") << QJsonValue(qint64(0x100000003)) << qint64(0x100000003);
        QTest::newRow("above 2^53") << QJsonValue(qint64(9007199254740993)) << qint64(9007199254740993);
        QTest::newRow("text beyond 64 bits") << QJsonValue("18446744073709551617") << qint64(0);
    }

    void featuresFromTheDeviceRecord()
    {
        QFETCH(QJsonValue, features);
        QFETCH(qint64, expected);
        QJsonObject record;
        // An undefined value stands for a record that lacks the key altogether.
        if (!features.isUndefined())
            record.insert("features", features);
        m_portal.standIn.setReply("getDeviceInformation", Reply::json({{"result", true}, {"device", record}}));
        // A value no row expects. The rows that expect 0 can pass only if the page really writes 0
        // over it, not because the device began with 0.
        m_rig->device->setFeatures(99);
        m_rig->makePage();
        QVERIFY(m_rig->logIn());
        // The catalogue request comes after the device record was taken in, so the features can be
        // compared right away.
        QVERIFY(m_rig->heard(m_portal, "getDataList"));
        QCOMPARE(m_rig->device->features(), expected);
    }

    // The whole path of an image that is ready: download under the entry's own id, reset, upload,
    // reconnect, main menu. No commission may be sent, as the entry is already "done".
    void catalogueInstallRunsToDone()
    {
        FirmwareUpdatePage *page = loggedInCatalogue();
        page->installButton()->click();
        QVERIFY(m_rig->heard(m_portal, "getData"));
        QCOMPARE(m_portal.requestsNamed("getData").first().command.value("dataId").toInt(), 42);
        QVERIFY(m_portal.requestsNamed("commissionCatalogEntry").isEmpty());
        QVERIFY(m_rig->toDevice());
        // Reset, bootloader waits, units, reconnect, done: all on the manual clock.
        QVERIFY(m_rig->advanceUntil([&] { return !m_rig->steps.isEmpty() && m_rig->steps.last().first >= 0.99; }, 20000));
        // Just before the end the upload still counts as running: the page must not release the
        // pilot while the controller is coming back.
        QVERIFY(page->updating());
        QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 10000));
        // The units share the span from 0.02 to 0.97. With five units each adds 0.95 / 5 = 0.19,
        // so the second ends at 0.02 + 2 × 0.19 = 0.40 and the fifth at 0.97. A different number
        // of records in image() changes both the length of this list and its values.
        const QList<double> fractions{0.0, 0.01, 0.02, 0.2100, 0.4000, 0.5900, 0.7800, 0.97, 0.98, 0.99, 1.0};
        QCOMPARE(m_rig->steps.size(), fractions.size());
        // The sizes were compared first, so no index runs past either list. The small tolerance
        // takes up the rounding of binary fractions.
        for (int i = 0; i < fractions.size(); ++i)
            QVERIFY2(qAbs(m_rig->steps.at(i).first - fractions.at(i)) < 1e-9, qPrintable(QString::number(i)));
        QStringList texts;
        for (const auto &step : m_rig->steps)
            texts << step.second;
        // The units report the same text one after another; folded together, seven texts remain
        // from the eleven steps.
        texts.removeDuplicates();
        QCOMPARE(texts, (QStringList{"Reset to bootloader", "Waiting for bootloader", "Starting update",
                                     "Uploading update to device", "Update finished", "Reconnecting...", "Done"}));
        // Four records and one unit more. The installs in the other tests that get through with
        // this image give the same count.
        QCOMPARE(m_rig->link.uploadUnits, 5);
        QCOMPARE(m_rig->devices->paneMode(), LinkPaneMode::mainMenu);
        QVERIFY(m_rig->devices->device());
        QVERIFY(m_rig->host.messages.isEmpty());
    }

    // The reconnect replaces the page, as the application's screen does with
    // every new device: "Done" stays in view for its second all the same.
    void doneShowsAfterTheReconnectReplacedThePage()
    {
        FirmwareUpdatePage *page = loggedInCatalogue();
        // Connected before the click, because the reconnect happens while the test waits and its
        // signal would otherwise be missed. From the reconnect on, the page pointer above must not
        // be used; the test asks m_rig->page, which turns null when the page is deleted.
        removePageOnNewDevice();
        page->installButton()->click();
        QVERIFY(m_rig->toDevice());
        // Only possible now: the upload object does not exist until the install has reached the
        // device.
        QVERIFY(watchDone());
        QVERIFY(m_rig->advanceUntil([&] { return !m_rig->page; }, 30000));
        // The page is gone at this point, so the card found here belongs to the window. Painting
        // it takes turns of the event loop, not time on the manual clock.
        QVERIFY(m_rig->spin([&] { return cardText().contains("Done"); }));
        QVERIFY(cardText().contains("100 %"));
        // The main menu has to wait for doneWaitMs after "Done". As a step of the clock can pass
        // the moment by less than its own length, the measured gap may lie up to 50 ms above the
        // wait but never below it.
        QVERIFY(m_rig->advanceUntil([&] { return m_mainMenuAtMs >= 0; }, 3000));
        // The clock moves in steps of 50 ms.
        QVERIFY2(m_mainMenuAtMs - m_doneAtMs >= FirmwareUpload::doneWaitMs
                     && m_mainMenuAtMs - m_doneAtMs < FirmwareUpload::doneWaitMs + 50,
                 qPrintable(QString::number(m_mainMenuAtMs - m_doneAtMs)));
        QVERIFY(m_rig->spin([&] { return cardText().isEmpty(); }));
        QVERIFY(m_rig->host.messages.isEmpty());
    }

    // An upload once started runs to its end whatever happens to the page,
    // and the pilot learns how it ended.
    void uploadOutlivesItsPage_data()
    {
        // The image is made for hardware 2. A bootloader that reports 2 takes all five units; one
        // that reports 3 ends the upload before the first unit, so no reconnect follows and the
        // pilot gets the message instead.
        QTest::addColumn<int>("bootloaderHardware");
        QTest::addColumn<bool>("reconnected");
        QTest::addColumn<QString>("message");
        QTest::newRow("uploaded") << 2 << true << "";
        QTest::newRow("refused by the bootloader")
            << 3 << false
            << "The update did not finish. The controller may now be waiting in its bootloader: reconnect it and "
               "install a firmware again, for example a local file.";
    }

    void uploadOutlivesItsPage()
    {
        QFETCH(int, bootloaderHardware);
        QFETCH(bool, reconnected);
        QFETCH(QString, message);
        m_rig->link.bootloaderHardwareCode = bootloaderHardware;
        FirmwareUpdatePage *page = loggedInCatalogue();
        // The page is deleted by the test further down, before any reconnect. The handler then
        // deletes a null pointer, which does nothing, and still notes the return to the main menu.
        removePageOnNewDevice();
        page->installButton()->click();
        QVERIFY(m_rig->toDevice());
        QVERIFY(watchDone());
        delete m_rig->page; // the pilot opens another section
        // Either ending stops the wait: the main menu after a success, a message after a failure.
        // The comparisons below then check that it was the right one and that nothing of the other
        // has happened.
        QVERIFY(m_rig->advanceUntil([&] { return m_mainMenuAtMs >= 0 || !m_rig->host.messages.isEmpty(); }, 30000));
        QCOMPARE(m_rig->link.uploadUnits, reconnected ? 5 : 0);
        QCOMPARE(m_mainMenuAtMs >= 0, reconnected);
        QCOMPARE(m_doneAtMs >= 0, reconnected);
        QCOMPARE(m_rig->devices->device() != nullptr, reconnected);
        QCOMPARE(m_rig->host.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // The card goes in both cases. If it stayed after a failure, the window would remain
        // covered and the pilot could not install again.
        QVERIFY(m_rig->spin([&] { return cardText().isEmpty(); }));
    }

    // From the upload's start its card covers the whole window, not only the
    // page: the drawer beside the page cannot open another page that starts
    // a second install.
    void cardCoversTheWindowFromTheStart()
    {
        // Stands in the window's own layout beside the page, not inside the page, so a card that
        // covered just the page would leave it within reach.
        auto *drawer = new QPushButton(QStringLiteral("Firmware Update"), &m_rig->host);
        m_rig->host.layout()->addWidget(drawer);
        FirmwareUpdatePage *page = loggedInCatalogue();
        page->installButton()->click();
        QVERIFY(m_rig->toDevice());
        QVERIFY(m_rig->steps.last().first < 0.99); // long before the reconnect
        // Layouts and newly shown widgets get their geometry from the event loop. Without this
        // turn the centre of the drawer could be read before it has its place.
        QCoreApplication::processEvents();
        auto *veil = m_rig->host.findChild<UpdateCard *>();
        QVERIFY(veil && veil->isVisible());
        // childAt gives the topmost visible child at that point, which is the one a click would
        // hit. It may be a label on the card, hence the check for an ancestor, or null when
        // nothing lies there, which fails as well.
        QWidget *atDrawer = m_rig->host.childAt(drawer->geometry().center());
        QVERIFY2(atDrawer == veil || veil->isAncestorOf(atDrawer),
                 atDrawer ? atDrawer->metaObject()->className() : "nothing");
        // Lets the install finish, so that the fixture is not torn down in the middle of an
        // upload.
        QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 30000));
    }

    // The facts come from the header of the default image: hardware 2 is shown as "2.x" and data
    // version 2 as "2.0". The percentage is the last fraction rounded, so the first unit's 0.21
    // reads "21 %".
    void cardShowsFactsAndPercent()
    {
        FirmwareUpdatePage *page = loggedInCatalogue();
        page->installButton()->click();
        QVERIFY(m_rig->toDevice());
        // Three steps come before the first unit, so the fourth is the first with real upload
        // progress to show.
        QVERIFY(m_rig->advanceUntil([&] { return m_rig->steps.size() >= 4; }, 20000));
        QStringList labels;
        for (QLabel *label : page->updateCard()->findChildren<QLabel *>())
            labels << label->text();
        const QString percent = QString::number(qRound(m_rig->steps.last().first * 100)) + " %";
        QVERIFY2(labels.contains(percent), qPrintable(labels.join('|')));
        QVERIFY(labels.contains("Target hardware: 2.x\nFirmware: 5.9.4\nData: 2.0"));
        QVERIFY(labels.contains(m_rig->steps.last().second));
        QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 20000));
    }

    void commissionThenDownload()
    {
        m_portal.standIn.catalogue = {{entry(7, "available"), image()}};
        // Says no unless the request names entry 7 and leaves forceFree unset or false. A wrong
        // request thus ends the install instead of slipping through, and the later wait for the
        // download fails.
        m_portal.standIn.setHandler("commissionCatalogEntry", [](const PortalStandIn::Request &r) {
            if (r.command.value("catalogId").toInt() != 7 || r.command.value("forceFree").toBool())
                return Reply::json({{"result", false}});
            return Reply::json({{"result", true}, {"customDataId", 99}});
        });
        // The commission hands out the id 99, which is not in the catalogue set above, so the
        // download gets a handler of its own that serves the image whatever id is asked for.
        const QByteArray img = image();
        m_portal.standIn.setHandler("getData", [img](const PortalStandIn::Request &) {
            return Reply::plain(200, img, "application/octet-stream");
        });
        FirmwareUpdatePage *page = loggedInCatalogue();
        page->installButton()->click();
        QVERIFY(m_rig->heard(m_portal, "getData"));
        QCOMPARE(m_portal.requestsNamed("getData").first().command.value("dataId").toInt(), 99);
        QVERIFY(m_rig->toDevice());
        // The entry is changed in place once commissioned: it now carries the new id and "done",
        // the state in which an entry is downloaded directly without a second commission.
        QCOMPARE(page->updates().first().status, std::optional<QString>("done"));
        QCOMPARE(page->updates().first().id, 99);
        QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 30000));
    }

    // Ids beyond 32 bits, and above 2^53, reach the service as they are.
    void wideIdsReachTheService_data()
    {
        // Each row breaks a narrower type: 2^31 is one more than a signed 32-bit number holds,
        // 2^32 + 7 would be cut to 7 and 2^32 to 0, and 9007199254740993 would come out of a
        // double as 9007199254740992.
        QTest::addColumn<qint64>("catalogueId");
        QTest::addColumn<qint64>("dataId");
        QTest::newRow("2^31") << qint64(2147483648) << qint64(2147483649);
        QTest::newRow("2^32 + 7") << qint64(4294967303) << qint64(4294967296);
        QTest::newRow("beyond 2^53") << qint64(1244444444444444444) << qint64(9007199254740993);
    }

    void wideIdsReachTheService()
    {
        QFETCH(qint64, catalogueId);
        QFETCH(qint64, dataId);
        // entry() takes an int, so the id is a placeholder here and the wide one replaces it in
        // the next line.
        QJsonObject wide = entry(0, "available");
        wide.insert("id", catalogueId);
        m_portal.standIn.catalogue = {{wide, image()}};
        m_portal.standIn.setHandler("commissionCatalogEntry", [dataId](const PortalStandIn::Request &) {
            return Reply::json({{"result", true}, {"customDataId", dataId}});
        });
        const QByteArray img = image();
        m_portal.standIn.setHandler("getData", [img](const PortalStandIn::Request &) {
            return Reply::plain(200, img, "application/octet-stream");
        });
        FirmwareUpdatePage *page = loggedInCatalogue();
        QCOMPARE(page->updates().first().id, catalogueId);
        page->installButton()->click();
        QVERIFY(m_rig->heard(m_portal, "getData"));
        // toInteger reads the full 64 bits. toInt would give its default for values this large and
        // hide what was sent.
        QCOMPARE(m_portal.requestsNamed("commissionCatalogEntry").first().command.value("catalogId").toInteger(),
                 catalogueId);
        QCOMPARE(m_portal.requestsNamed("getData").first().command.value("dataId").toInteger(), dataId);
        QVERIFY(m_rig->toDevice());
        QCOMPARE(page->updates().first().id, dataId);
        QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 30000));
    }

    // The waits follow from the attempts: three attempts have two pauses and make 4000 ms, ten
    // have nine and make 18000 ms. An empty body is worth another try, an error status is not: in
    // the last row the image would be served on a second request, so an install there would betray
    // a retry.
    void downloadAttempts_data()
    {
        QTest::addColumn<QList<int>>("statuses"); // per attempt; 0 = empty body with 200, 1 = the image
        QTest::addColumn<int>("attempts");
        QTest::addColumn<qint64>("waitedMs");
        QTest::addColumn<bool>("installed");
        QTest::newRow("two empty, then the image") << QList<int>{0, 0, 1} << 3 << qint64(4000) << true;
        QTest::newRow("never an image") << QList<int>(10, 0) << 10 << qint64(18000) << false;
        QTest::newRow("refused at once") << QList<int>{404} << 1 << qint64(0) << false;
        QTest::newRow("server error") << QList<int>{500, 1} << 1 << qint64(0) << false;
    }

    void downloadAttempts()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(int, attempts);
        QFETCH(qint64, waitedMs);
        QFETCH(bool, installed);
        // The handler captures by value and may be copied, so the count lives behind a shared
        // pointer: all copies advance the same number.
        auto served = std::make_shared<int>(0);
        const QByteArray img = image();
        m_portal.standIn.setHandler("getData", [=](const PortalStandIn::Request &) {
            // Once the list is used up, the last status repeats. For {0, 0, 1} the requests get 0,
            // 0, 1 and then 1 again, so one request too many is still answered and shows up in the
            // count.
            const int status = statuses.value(std::min<int>((*served)++, int(statuses.size()) - 1));
            if (status == 1)
                return Reply::plain(200, img, "application/octet-stream");
            if (status == 0)
                return Reply::plain(200, {}, "application/octet-stream");
            return Reply::plain(status, "no", "text/plain");
        });
        FirmwareUpdatePage *page = loggedInCatalogue();
        // Taken before the click, on the manual clock. Only the advances in the loop move that
        // clock, so the difference is exactly the time the page asked for between its attempts.
        const qint64 start = m_rig->scheduler.nowMs();
        page->installButton()->click();
        qint64 waited = -1;
        for (int attempt = 1; attempt <= attempts; ++attempt) {
            QVERIFY(m_rig->heard(m_portal, "getData", attempt));
            if (attempt == attempts)
                waited = m_rig->scheduler.nowMs() - start;
            if (attempt < attempts) {
                // The page must have begun its pause before the clock moves. If the clock moved
                // first, the pause would start from the later time and the next request would not
                // come when the loop expects it.
                QVERIFY(m_rig->spin([&] { return page->waitingToRetry(); }));
                m_rig->scheduler.advance(FirmwareUpdatePage::downloadRetryMs);
            }
        }
        QCOMPARE(waited, waitedMs);
        if (installed) {
            QVERIFY(m_rig->toDevice());
            QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 30000));
            QVERIFY(m_rig->resets() == 1);
        } else {
            // After the tenth empty answer the page pauses once more before it gives up. This last
            // pause is not part of waitedMs, which was read when the tenth request arrived.
            if (attempts == 10) {
                QVERIFY(m_rig->spin([&] { return page->waitingToRetry(); }));
                m_rig->scheduler.advance(FirmwareUpdatePage::downloadRetryMs);
            }
            QVERIFY(m_rig->installEnded());
            QVERIFY(m_rig->spin([&] { return m_portal.requestsNamed("getData").size() >= attempts; }));
            // Compared for equality, so an eleventh request, or a second one after an error
            // status, fails here.
            QCOMPARE(m_portal.requestsNamed("getData").size(), attempts);
            QCOMPARE(m_rig->resets(), 0);
            QVERIFY(!page->loading());
            QVERIFY(m_rig->host.messages.contains("The firmware could not be downloaded. Please try again later."));
        }
    }

    void cutOffDownloadSendsNothing()
    {
        const QByteArray img = image();
        m_portal.standIn.setHandler("getData", [img](const PortalStandIn::Request &) {
            Reply reply = Reply::plain(200, img.left(img.size() / 2), "application/octet-stream");
            // The header promises the whole image while the body holds half of it. A client that
            // took what it got would have a plausible start of a firmware, with a good header, in
            // its hands.
            reply.headers.append({"Content-Length", QByteArray::number(img.size())});
            return reply;
        });
        FirmwareUpdatePage *page = loggedInCatalogue();
        page->installButton()->click();
        QVERIFY(m_rig->heard(m_portal, "getData"));
        // The rest never comes: the client gives up on its own time limit.
        QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 30000));
        // The controller must not even be reset: once it waits in its bootloader, it would need a
        // firmware that never arrived in full.
        QCOMPARE(m_rig->resets(), 0);
        QCOMPARE(m_rig->link.uploadUnits, 0);
    }

    void dataVersionMismatchAsks_data()
    {
        QTest::addColumn<int>("press"); // -1: no dialog expected
        QTest::addColumn<bool>("sent");
        QTest::newRow("Cancel") << 0 << false;
        QTest::newRow("OK") << 1 << true;
    }

    void dataVersionMismatchAsks()
    {
        QFETCH(int, press);
        QFETCH(bool, sent);
        // Data version 3 in place of the usual 2, which installs without a question. Everything
        // else about the image is in order, so the dialog can have just this one reason.
        m_portal.standIn.catalogue = {{entry(42, "done"), image(3)}};
        FirmwareUpdatePage *page = loggedInCatalogue();
        page->installButton()->click();
        const QString title = QStringLiteral("Warning – mismatching data version!");
        QVERIFY(m_rig->spin([&] { return openPrompt(title) != nullptr; }));
        QCOMPARE(openPrompt(title)->findChild<QLabel *>("promptText")->text(),
                 QStringLiteral("All data will be erased by this update."));
        // The page stays blocked behind the question, so nothing else can be started until it is
        // answered.
        QVERIFY(page->loading());
        openPrompt(title)->press(press);
        // Passes for Cancel as well, where the install ends without reaching the controller; the
        // count of resets below tells the two rows apart.
        QVERIFY(m_rig->toDevice());
        QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 30000));
        QCOMPARE(m_rig->resets(), sent ? 1 : 0);
    }

    // The methods are called directly because the first call already disables the button, so a
    // second click would never get as far as the refusal. Both sources share the one guard: an
    // upload from the catalogue also keeps a local install out.
    void secondInstallIsRefused()
    {
        FirmwareUpdatePage *page = loggedInCatalogue();
        // A double click.
        (void)page->installSelected();
        (void)page->installSelected();
        QVERIFY(!page->installButton()->isEnabled());
        QVERIFY(m_rig->host.messages.contains("An update is already running."));
        // And the local path at once.
        (void)page->installLocalFile();
        QCOMPARE(m_rig->host.messages.count("An update is already running."), 2);
        QVERIFY(m_rig->toDevice());
        QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 30000));
        // The refused calls leave no trace: one download and one reset, both from the first call.
        QCOMPARE(m_portal.requestsNamed("getData").size(), 1);
        QCOMPARE(m_rig->resets(), 1);
    }

    // The download itself succeeds; the image is turned down before the reset. The controller
    // therefore keeps running its old firmware, and the message speaks only of the file.
    void imageWithoutHeaderIsNeverSent()
    {
        m_portal.standIn.catalogue = {{entry(42, "done"), QByteArray(600, char(0x55))}};
        FirmwareUpdatePage *page = loggedInCatalogue();
        page->installButton()->click();
        QVERIFY(m_rig->installEnded());
        QCOMPARE(m_rig->resets(), 0);
        QCOMPARE(m_rig->link.uploadUnits, 0);
        QVERIFY(m_rig->host.messages.contains(
            "This is not a valid firmware image (its header is missing or damaged)."));
    }

    // Here the reset has already happened when the upload stops, which is why the message differs
    // from that for a damaged image: the controller may have no firmware running and the pilot
    // needs a way out.
    void failureInTheBootloaderTellsHowToRecover()
    {
        // The bootloader answers for another hardware: the upload stops there.
        m_rig->link.bootloaderHardwareCode = 3;
        FirmwareUpdatePage *page = loggedInCatalogue();
        page->installButton()->click();
        QVERIFY(m_rig->toDevice());
        QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 30000));
        QCOMPARE(m_rig->resets(), 1);
        QVERIFY(!page->updating());
        QVERIFY(m_rig->host.messages.contains(
            "The update did not finish. The controller may now be waiting in its bootloader: reconnect it and "
            "install a firmware again, for example a local file."));
    }

    void failedReconnectIsTold()
    {
        FirmwareUpdatePage *page = loggedInCatalogue();
        page->installButton()->click();
        QVERIFY(m_rig->toDevice());
        // At 0.98 all units are across and the reconnect is still to come. Pulling the cable
        // earlier would end in the message about an unfinished update, later in a completed
        // install.
        QVERIFY(m_rig->advanceUntil([&] { return !m_rig->steps.isEmpty() && m_rig->steps.last().first >= 0.98; }, 30000));
        m_rig->link.close(); // the cable is pulled while the device restarts
        QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 30000));
        QVERIFY(m_rig->host.messages.contains(
            "The update was sent, but the controller did not answer after its restart. Reconnect it; if it starts only "
            "its bootloader, install the firmware again."));
    }

    // The two entries stand in the portal's order, the lower version first, so the sorting is
    // visible: filteredUpdates gives positions in updates(), here 1 for 5.9.9 and then 0 for
    // 5.9.1. The selection uses the same positions and not the row on the screen.
    void filterAndEmptyTexts()
    {
        m_portal.standIn.catalogue = {{entry(1, "done", "Firmware v5.9.1"), image()},
                                      {QJsonObject{{"id", 2}, {"status", "done"}, {"description", "Firmware v5.9.9"},
                                                   {"features", 2}},
                                       image()}};
        m_portal.standIn.devices = {{kUid, {2}}};
        FirmwareUpdatePage *page = loggedInCatalogue(2);
        // Highest version first.
        QCOMPARE(page->filteredUpdates(), (QList<int>{1, 0}));
        QCOMPARE(page->selectedIndex(), std::optional<int>(1));
        QCheckBox *tele = nullptr;
        // Searched by text, and only among boxes that would show with the page, so a hidden box of
        // the same name is not taken.
        for (QCheckBox *box : page->findChildren<QCheckBox *>()) {
            if (box->text() == QLatin1String("Tele") && box->isVisibleTo(page))
                tele = box;
        }
        QVERIFY(tele);
        tele->click();
        // The click leaves no entry that passes the filter. The selection must go with the
        // entries, or the install button would still act on an update that is no longer in view.
        QCOMPARE(page->selectedIndex(), std::nullopt);
        QVERIFY(m_rig->spin([&] { return !page->installButton()->isEnabled(); }));
        QVERIFY(labelShown(page, "No updates match the selected features."));
    }

    // A drag over the window, a new palette or a change of settings only
    // chooses the view: the rows of both lists stay as they are.
    void rowsStayWhenOnlyTheViewChanges()
    {
        FirmwareUpdatePage *page = loggedInCatalogue();
        // Rows left by an earlier rebuild go first.
        const auto rows = [page] {
            // deleteLater only posts an event. Until it is handled, rows already given up are
            // still children of the page and would be counted as current.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // QPointer turns null when its row is deleted. A rebuilt list with the same texts is
            // thus noticed, because the old rows are gone.
            QList<QPointer<QRadioButton>> found;
            for (QRadioButton *radio : page->findChildren<QRadioButton *>())
                found << radio;
            return found;
        };
        const auto stayed = [](const QList<QPointer<QRadioButton>> &before) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The check for an empty list comes first, since all_of is true for no rows at all and
            // the test would then prove nothing.
            return !before.isEmpty() && std::all_of(before.begin(), before.end(), [](const auto &row) { return row; });
        };
        const auto catalogueRows = rows();
        QPalette palette = page->palette();
        palette.setColor(QPalette::ButtonText, Qt::red);
        page->setPalette(palette);
        (void)m_rig->settings.setAutoConnect(!m_rig->settings.autoConnect());
        QVERIFY(stayed(catalogueRows));

        // The second half does the same for the local list. The rows are collected after the drop,
        // because the drop itself adds one.
        const QDir dir(m_rig->folder.path());
        QFile file(dir.filePath("a.upd"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        m_rig->useLocalFiles(true);
        QCOMPARE(page->view(), FirmwareUpdatePage::View::Local);
        m_rig->drops.drop({file.fileName()});
        const auto localRows = rows();
        m_rig->drops.hover(true);
        QVERIFY(page->localView()->dragging());
        m_rig->drops.hover(false);
        QVERIFY(stayed(localRows));
    }

    // A catalogue call answered with result false is treated as an empty list: a text in the page,
    // no message to the pilot.
    void emptyCatalogueSaysSo()
    {
        m_portal.standIn.setReply("getDataList", Reply::json({{"result", false}}));
        FirmwareUpdatePage *page = m_rig->makePage();
        QVERIFY(m_rig->logIn());
        QVERIFY(m_rig->heard(m_portal, "getDataList"));
        QVERIFY(m_rig->spin([&] { return !page->loading(); }));
        QVERIFY(labelShown(page, "No updates found."));
        QVERIFY(m_rig->host.messages.isEmpty());
    }

    // Deleting the page logs out at once, while the sign-off request needs turns of the event loop
    // to reach the portal, so it has to survive the page that caused it. The login name is kept
    // for the next page.
    void removedPageEndsTheSession()
    {
        loggedInCatalogue();
        QVERIFY(m_rig->auth->loggedIn());
        delete m_rig->page;
        QVERIFY(!m_rig->auth->loggedIn());
        QVERIFY(m_rig->heard(m_portal, "signOff"));
        // Back again: the login form, prefilled.
        FirmwareUpdatePage *page = m_rig->makePage();
        QCOMPARE(page->view(), FirmwareUpdatePage::View::Login);
        QCOMPARE(page->loginScreen()->loginField()->text(), kPilot);
    }

    void serviceNotSetUpOffersLocalFiles()
    {
        // Replaces the rig made by init with one that is given an empty list, which leaves the
        // page without an online service.
        m_rig = std::make_unique<FirmwarePageRig>(m_portal, QStringList{});
        FirmwareUpdatePage *page = m_rig->makePage();
        LoginScreen *login = page->loginScreen();
        QVERIFY(login->serviceMissing());
        QVERIFY(login->localFilesButton()->isVisible());
        QVERIFY(!login->loginButton()->isVisible());
        QVERIFY(labelShown(page, "The online firmware service is not set up in this build. You can install firmware "
                                 "files (.upd) from this computer."));
        QCoreApplication::processEvents(); // where an automatic login would start
        QVERIFY(!login->autoLoginTried());
        QVERIFY(m_portal.standIn.requests.isEmpty()); // nothing sent
        login->localFilesButton()->click();
        QVERIFY(m_rig->spin([&] { return page->view() == FirmwareUpdatePage::View::Local; }));
    }

    // --- Local files ---

    void localInstall_data()
    {
        // Every row goes through the same steps; what differs is the point at which the file is
        // turned down. At most one of dialog and message is filled, and a row that sends fills
        // neither.
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("dialog");  // expected dialog, pressed with its first button
        QTest::addColumn<QString>("message"); // expected message, "" for none
        QTest::addColumn<bool>("sent");
        const QString wrongHardware = QStringLiteral("Warning – wrong hardware!");
        QTest::newRow("split over lines") << sim::updText(image()) << "" << "" << true;
        QTest::newRow("one line") << image().toHex() << "" << "" << true;
        QTest::newRow("hardware 3") << sim::updText(image(2, 3)) << wrongHardware << "" << false;
        QTest::newRow("hardware 12") << sim::updText(image(2, 12)) << wrongHardware << "" << false;
        // A byte-order mark in front and a colon between the bytes are both passed over: the
        // digits alone make up the image.
        QTest::newRow("separators and a byte-order mark") << "\xEF\xBB\xBF" + image().toHex(':') << "" << "" << true;
        QTest::newRow("odd number of digits") << QByteArray("0A1B2") << "" << "Ungerade HEX-Länge: 5" << false;
        // The complaint is about the header, not about the letters that are no digits. The few
        // bytes left could not hold one anyway.
        QTest::newRow("not hex") << QByteArray("00 01 zz 02") << ""
                                 << "This is not a valid firmware image (its header is missing or damaged)." << false;
        // The literal is split because a hex escape takes every hex digit that follows: "\xFE01"
        // would be read as one escape. The bytes FF and FE cannot occur in UTF-8, so the file
        // fails as text before any digit is looked at.
        QTest::newRow("not text") << QByteArray("00\xFF\xFE" "01") << "" << "The firmware file is not valid hexadecimal text."
                                  << false;
        // 600 digits are valid hexadecimal and give 300 bytes of 0xAA, so the file gets past the
        // text checks and fails at the header.
        QTest::newRow("no header") << QByteArray(600, 'A') << ""
                                   << "This is not a valid firmware image (its header is missing or damaged)." << false;
    }

    void localInstall()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, dialog);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        FirmwareUpdatePage *page = localPageWith(contents);
        QVERIFY(page);
        QCOMPARE(page->view(), FirmwareUpdatePage::View::Local);
        // The one file found in the firmware folder is selected from the start, so the install
        // button can be clicked without choosing it.
        QCOMPARE(page->localView()->files().selected(), std::optional<int>(0));
        page->installButton()->click();
        if (!dialog.isEmpty()) {
            QVERIFY(m_rig->spin([&] { return openPrompt(dialog) != nullptr; }));
            // Wrong hardware leaves no choice: the single button just closes the dialog, unlike
            // the question about the data version, which can be answered with OK.
            QCOMPARE(openPrompt(dialog)->buttonCount(), 1);
            openPrompt(dialog)->press(0);
        }
        QVERIFY(m_rig->advanceUntil([&] { return !page->installing(); }, 30000));
        QCOMPARE(m_rig->resets(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(m_rig->steps.last().second, QStringLiteral("Done"));
        QCOMPARE(m_rig->host.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // A local install needs neither a login nor the portal, and this holds for the rows that
        // fail too.
        QCOMPARE(m_portal.standIn.requests.size(), 0);
    }

    // The device goes while the page asks: the application deletes the page,
    // and its question with it. Nothing of the page is touched afterwards,
    // and nothing reaches the device.
    void questionGoesWithThePage_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("wrong hardware") << sim::updText(image(2, 3)) << "Warning – wrong hardware!";
        QTest::newRow("data version") << sim::updText(image(3)) << "Warning – mismatching data version!";
    }

    void questionGoesWithThePage()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, dialog);
        FirmwareUpdatePage *page = localPageWith(contents);
        QVERIFY(page);
        page->installButton()->click();
        QVERIFY(m_rig->spin([&] { return openPrompt(dialog) != nullptr; }));
        // Tracks the dialog rather than owning it. It has to be null straight after the page is
        // deleted, without a turn of the event loop in between.
        QPointer<PromptDialog> question = openPrompt(dialog);

        delete m_rig->page;
        QVERIFY(!question);
        // Gives whatever was waiting for the answer a chance to go on, first on the event loop and
        // then on the clock. If the install survived its page, a reset or an upload object would
        // appear here.
        QCoreApplication::processEvents();
        m_rig->scheduler.advance(1000);
        QCOMPARE(m_rig->resets(), 0);
        QCOMPARE(m_rig->link.uploadUnits, 0);
        QVERIFY(!m_rig->host.findChild<FirmwareUpload *>());
    }

    void droppedFilesAndFolders()
    {
        const QDir dir(m_rig->folder.path());
        // A folder whose name ends like a firmware file: the name alone must not get it into the
        // list.
        QVERIFY(dir.mkdir("x.upd"));
        for (const char *name : {"a.upd", "b.bin"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        m_rig->useLocalFiles(true);
        FirmwareUpdatePage *page = m_rig->makePage();
        QCOMPARE(m_rig->drops.listeners.size(), 1);
        m_rig->drops.hover(true);
        QVERIFY(page->localView()->dragging());
        // Four paths go in and one comes out: the folder, the other extension and the repeated
        // a.upd are dropped. The drop also ends the hover.
        m_rig->drops.drop({dir.filePath("x.upd"), dir.filePath("b.bin"), dir.filePath("a.upd"), dir.filePath("a.upd")});
        QVERIFY(!page->localView()->dragging());
        QCOMPARE(page->localView()->files().paths(), QStringList{dir.filePath("a.upd")});
        // Unlike a lone file found in the firmware folder, a dropped file is not selected by
        // itself. The pilot has to pick it before the install button works.
        QCOMPARE(page->localView()->files().selected(), std::nullopt);
        QVERIFY(!page->installButton()->isEnabled());
        page->localView()->select(0);
        QVERIFY(page->installButton()->isEnabled());
        page->hide();
        // A hidden page must stop listening, or it would take files dropped on another section of
        // the window.
        QVERIFY(m_rig->drops.listeners.isEmpty());
    }

    void pickedFilesAreListed()
    {
        const QDir dir(m_rig->folder.path());
        QFile f(dir.filePath("p.UPD"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The same path twice, with its extension in capitals: the list ignores case when it
        // checks the extension and keeps each path once.
        m_rig->picker.answer = {dir.filePath("p.UPD"), dir.filePath("p.UPD")};
        m_rig->useLocalFiles(true);
        FirmwareUpdatePage *page = m_rig->makePage();
        page->localView()->pickButton()->click();
        QCOMPARE(m_rig->picker.lastFilters, QStringList{"Firmware files (*.upd)"});
        QCOMPARE(page->localView()->files().paths(), QStringList{dir.filePath("p.UPD")});
        QVERIFY(!page->installButton()->isEnabled());
    }

private:
    // The page on its local files, with one file of these contents in the
    // firmware folder; nullptr when the file cannot be written.
    FirmwareUpdatePage *localPageWith(const QByteArray &contents)
    {
        QDir(m_rig->folder.path()).mkpath("firmware");
        QFile file(m_rig->folder.path() + "/firmware/image.upd");
        // Comparing the size catches a write that was cut short, which would otherwise look like a
        // fault of the page.
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return nullptr;
        // Closed before the page is made, so that the buffered bytes are on the disk when the page
        // reads the file.
        file.close();
        m_rig->useLocalFiles(true);
        return m_rig->makePage();
    }

    // As the application's screen does: a new device replaces the page. Notes
    // on the manual clock when the upload shows "Done" and when the
    // application returns to its main menu.
    void removePageOnNewDevice()
    {
        // The manager is also the context of the connection, so the handler cannot outlive it. The
        // first change that shows a device other than the noted one deletes the page; a later
        // change with that same device counts as the return to the main menu, and only the first
        // such time is kept.
        QObject::connect(m_rig->devices.get(), &QVDeviceManager::changed, m_rig->devices.get(), [this] {
            QvDevice *now = m_rig->devices->device();
            if (now && now != m_lastDevice) {
                // Noted before the page is deleted, so a change signalled during the deletion does
                // not take the same device for a new one.
                m_lastDevice = now;
                delete m_rig->page;
            } else if (now && m_mainMenuAtMs < 0) {
                m_mainMenuAtMs = m_rig->scheduler.nowMs();
            }
        });
    }

    // Call once the upload has begun.
    bool watchDone()
    {
        // Searched under the window and not under the page, since the upload has to go on when its
        // page is deleted. False means it was called too early or the install never got this far.
        auto *upload = m_rig->host.findChild<FirmwareUpload *>();
        if (!upload)
            return false;
        QObject::connect(upload, &FirmwareUpload::progressed, upload, [this](double fraction, const QString &) {
            if (fraction >= 1.0)
                m_doneAtMs = m_rig->scheduler.nowMs();
        });
        return true;
    }

    // The texts of the update card wherever it is shown; "" when none is.
    QString cardText()
    {
        QStringList texts;
        for (UpdateCard *card : m_rig->host.findChildren<UpdateCard *>()) {
            // Hidden cards are skipped, so an empty result means that no card is in view, which is
            // what the waits for its end look for.
            if (!card->isVisible())
                continue;
            for (QLabel *label : card->findChildren<QLabel *>())
                texts << label->text();
        }
        return texts.join('|');
    }

    FirmwareUpdatePage *loggedInCatalogue(int entries = 1)
    {
        FirmwareUpdatePage *page = m_rig->makePage();
        // QVERIFY returns without a value and cannot be used in a function that returns a pointer.
        // A failed login or an incomplete list therefore shows in the caller's own next check.
        if (!m_rig->logIn())
            return page;
        m_rig->spin([&] { return !page->loading() && page->updates().size() == entries; });
        return page;
    }

    // A label added to a shown layout appears on a later turn of the event loop.
    bool labelShown(QWidget *page, const QString &text)
    {
        return m_rig->spin([&] {
            const QList<QLabel *> labels = page->findChildren<QLabel *>();
            // isVisibleTo asks whether the label would show if the page did, so a text prepared in
            // a hidden view of the page does not count.
            return std::any_of(labels.begin(), labels.end(),
                               [&](QLabel *label) { return label->text() == text && label->isVisibleTo(page); });
        });
    }

    // Declared before the rig and thus destroyed after it: the page and its session never outlive
    // the portal they talk to.
    PortalFixture m_portal;
    std::unique_ptr<FirmwarePageRig> m_rig;
    // Compared only and never followed, so it does no harm when the device it names has been
    // deleted.
    QvDevice *m_lastDevice = nullptr;
    // On the manual clock, with -1 for "not yet"; 0 would be a possible time.
    qint64 m_doneAtMs = -1;
    qint64 m_mainMenuAtMs = -1;
};

QTEST_MAIN(TestFirmwareUpdatePage)
#include "tst_firmware_update_page.moc"
