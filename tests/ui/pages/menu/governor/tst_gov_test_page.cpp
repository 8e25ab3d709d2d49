// The governor input test on the manual clock: which tests the governor type
// allows, the live values each activity takes from the menu status, the
// throttle reads that change only the page's values, and every way an
// activity ends: each leaves the device out of its menus, and the listener
// slot is emptied only where this page holds it.

#include "ui/pages/menu/governor/gov_test_page.h"

#include "menu_page_rig.h"

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using Activity = GovTestPage::Activity;

// QByteArray::fromHex skips characters that are not hex digits, so the blanks in the test strings
// only group the bytes: "21021101 03E8" gives six bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The menu control payload that enters a point of the setup menu.
QByteArray enter(Activity activity)
{
    // Three bytes: 00, 02 and the code of the point. The tests tell a start from the commands that
    // follow it by comparing with this payload.
    return hex("0002") + char(code(GovTestPage::pointOf(activity)));
}

// The payload that takes the device out of its menus. Its second byte is 00 where a start has 02,
// so a rule that refuses starts lets it through.
const QByteArray noMenu = QByteArray::fromHex("000000");

// The first four are actions the test carries out on a running activity. failedStart is brought
// about by the link's answer instead, and deviceGone destroys the device while the page is open.
enum class End { close, save, leave, remove, failedStart, deviceGone };

} // namespace

// Lets the test tables carry the enum through QVariant. The macro specializes a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Activity)
Q_DECLARE_METATYPE(End)

class TstGovTestPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so the recorded
    // commands and messages start afresh for every row.
    void init()
    {
        rig = std::make_unique<MenuPageRig>();
        host = std::make_unique<MenuPageHost>();
    }
    void cleanup()
    {
        // The pages made on this host were given a pointer to the rig's device, so the host goes
        // before the rig.
        host.reset();
        rig.reset();
    }

    void governorTypeEnablesTheRpmTests_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("rpmTests");
        QTest::newRow("0 off") << 0 << false;
        for (int type : {1, 2, 3, 4})
            QTest::addRow("%d", type) << type << true;
    }
    void governorTypeEnablesTheRpmTests()
    {
        QFETCH(int, type);
        QFETCH(bool, rpmTests);
        // The last argument is the value the record holds; here parameter 3000 supplies the
        // governor type. The throttle reads stay enabled whatever it is.
        rig->setRecord(3000, 0, 4, 0, type);
        GovTestPage *page = makePage();
        QCOMPARE(page->button(Activity::sensorTest)->isEnabled(), rpmTests);
        QCOMPARE(page->button(Activity::governorTest)->isEnabled(), rpmTests);
        QVERIFY(page->button(Activity::gasMinRead)->isEnabled());
        QVERIFY(page->button(Activity::gasMaxRead)->isEnabled());
        // Read at creation only.
        rig->setRecord(3000, 0, 4, 0, type ? 0 : 1);
        // The record now holds the opposite case, 0 turned into 1 and any other type into 0, so a
        // button that followed it would flip here.
        QCOMPARE(page->button(Activity::sensorTest)->isEnabled(), rpmTests);
    }

    // In these statuses the second byte is the menu, the third the point, the fourth a flag, and
    // the last two a signed value with the high byte first: 0226 is 2 * 256 + 38 = 550, and FF38
    // is 65336 - 65536 = -200. A status for another menu or point leaves the value at 0.
    void liveValues_data()
    {
        QTest::addColumn<Activity>("activity");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("governor test 1000") << Activity::governorTest << hex("21021101 03E8") << 1000 << "RPM: 1000";
        // The governor test counts the speed only while the flag is set: the bytes say 1000, yet 0
        // is shown. The sensor test takes its value with the flag at 0.
        QTest::newRow("governor test, flag 0") << Activity::governorTest << hex("21021100 03E8") << 0 << "RPM: 0";
        QTest::newRow("sensor test, signed") << Activity::sensorTest << hex("21020E00 FF38") << -200 << "RPM: -200";
        QTest::newRow("sensor test ignores the flag") << Activity::sensorTest << hex("21020E00 0BB8") << 3000 << "RPM: 3000";
        QTest::newRow("throttle min") << Activity::gasMinRead << hex("21020F00 0226") << 550 << "Value: 550";
        QTest::newRow("throttle min: the max point") << Activity::gasMinRead << hex("21021000 0226") << 0 << "Value: 0";
        // Half of the value is missing, so the whole status is passed over rather than read as a
        // partial number.
        QTest::newRow("throttle min: 5 bytes") << Activity::gasMinRead << hex("21020F00 02") << 0 << "Value: 0";
        QTest::newRow("throttle max") << Activity::gasMaxRead << hex("21021000 F830") << -2000 << "Value: -2000";
        QTest::newRow("throttle max: another menu") << Activity::gasMaxRead << hex("21031000 0226") << 0 << "Value: 0";
        QTest::newRow("governor test: the sensor point") << Activity::governorTest << hex("21020E01 03E8") << 0 << "RPM: 0";
    }
    void liveValues()
    {
        QFETCH(Activity, activity);
        QFETCH(QByteArray, status);
        QFETCH(int, value);
        QFETCH(QString, line);
        rig->setRecord(3000, 0, 4, 0, 1);
        GovTestPage *page = makePage();
        page->button(activity)->click();
        // The card opens with the click, before the device has answered the start. The callback is
        // installed only after that answer, so the rig has to settle before a status can be
        // delivered.
        QVERIFY(page->overlay()->isVisible());
        rig->settle();
        QVERIFY(rig->device->hasMenuStatusCallback());
        rig->device->deliverMenuStatus(MenuStatus::decode(status));
        QCOMPARE(page->value(), value);
        QCOMPARE(page->overlay()->valueLine()->text(), line);
        // Only the sensor test repeats its value in the page's sensor row; during the other
        // activities the row stays "Inactive".
        const QString sensorRow = activity == Activity::sensorTest ? QString::number(value) + QStringLiteral(" RPM")
                                                                   : QStringLiteral("Inactive");
        QCOMPARE(page->sensorStatus()->text(), sensorRow);
    }

    // Save takes the read value into the page's row; the parameter and the
    // device keep theirs, and a page built again shows the parameter's value.
    void throttleReadsChangeOnlyThePage_data()
    {
        QTest::addColumn<Activity>("activity");
        QTest::addColumn<int>("id");
        QTest::newRow("minimum") << Activity::gasMinRead << 3010;
        QTest::newRow("maximum") << Activity::gasMaxRead << 3011;
    }
    void throttleReadsChangeOnlyThePage()
    {
        QFETCH(Activity, activity);
        QFETCH(int, id);
        // The parameter starts at 100, a value different from the one read later, so the checks
        // can tell the page's value from the device's.
        rig->setRecord(id, -1600, 1600, 0, 100);
        GovTestPage *page = makePage();
        page->button(activity)->click();
        rig->settle();
        const char point = char(code(GovTestPage::pointOf(activity)));
        // The status is put together as 21 02, the point, flag 00 and the value 0535, which is 5 *
        // 256 + 53 = 1333.
        rig->device->deliverMenuStatus(MenuStatus::decode(hex("2102") + point + hex("00 0535")));
        page->overlay()->saveButton()->click();
        const auto shown = [&](GovTestPage *p) { return activity == Activity::gasMinRead ? p->gasMin() : p->gasMax(); };
        QCOMPARE(shown(page), 1333);
        QVERIFY(showsText(page, QStringLiteral("1333")));
        // Lets commands still under way finish first; a parameter write sent late would otherwise
        // escape the next check.
        rig->settle();
        QVERIFY(rig->writesSeen().isEmpty());
        QCOMPARE(rig->device->parameter(id)->value(), 100);
        QCOMPARE(shown(makePage()), 100);
    }

    // Every way an activity ends: what is sent after its start, and that the
    // page is idle with the slot empty.
    void everyEndLeavesNoMenu_data()
    {
        // The column "after" holds the exact commands expected once the start has been sent, in
        // order. Only closing or saving may put a step before the final 000000; leaving, removing
        // and a refused start go straight to it.
        QTest::addColumn<Activity>("activity");
        QTest::addColumn<End>("end");
        QTest::addColumn<QList<QByteArray>>("after");
        // Enters point 0E of the setup menu, the same point the sensor test's statuses carry.
        // Closing and saving a throttle read both pass through it.
        const QByteArray pointA = hex("00020E");
        for (Activity a : {Activity::gasMinRead, Activity::gasMaxRead}) {
            const char *name = a == Activity::gasMinRead ? "min" : "max";
            // The controller's own step after a read, then out of the menus.
            QTest::addRow("%s: close", name) << a << End::close << QList<QByteArray>{pointA, noMenu};
            QTest::addRow("%s: save", name) << a << End::save << QList<QByteArray>{pointA, noMenu};
        }
        // Closing the governor test sends 000100 before leaving the menus, while the sensor test
        // needs no step in between.
        QTest::newRow("governor test: close") << Activity::governorTest << End::close
                                              << QList<QByteArray>{hex("000100"), noMenu};
        QTest::newRow("sensor test: close") << Activity::sensorTest << End::close << QList<QByteArray>{noMenu};
        for (Activity a : {Activity::sensorTest, Activity::gasMinRead, Activity::gasMaxRead, Activity::governorTest}) {
            const int i = int(a);
            QTest::addRow("%d: page left", i) << a << End::leave << QList<QByteArray>{noMenu};
            QTest::addRow("%d: page removed", i) << a << End::remove << QList<QByteArray>{noMenu};
            QTest::addRow("%d: start refused", i) << a << End::failedStart << QList<QByteArray>{noMenu};
        }
        // The empty list is never compared: without a device the test returns before it reads the
        // commands.
        QTest::newRow("device gone") << Activity::gasMaxRead << End::deviceGone << QList<QByteArray>{};
    }
    void everyEndLeavesNoMenu()
    {
        QFETCH(Activity, activity);
        QFETCH(End, end);
        QFETCH(QList<QByteArray>, after);
        rig->setRecord(3000, 0, 4, 0, 2);
        if (end == End::failedStart) {
            // Refuses just the commands that enter a setup point, by answering with the single
            // byte 1. The nullopt leaves other requests to the link's usual answer, so the leave
            // that follows the refused start is still taken.
            rig->link.answer = [](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
                if (r.cmd == SysCommand::CMDMenuControl && r.payload.startsWith(char(0)) && r.payload.size() == 3
                    && r.payload.at(1) == 2)
                    return QByteArray(1, 1);
                return std::nullopt;
            };
        }
        // Turns null when the remove case deletes the page, which makes the later checks on the
        // page skip themselves.
        QPointer<GovTestPage> page = makePage();
        page->button(activity)->click();
        rig->settle();
        // A refused start must never have filled the listener slot; the other cases need it
        // filled, or emptying it later would prove nothing.
        QCOMPARE(rig->device->hasMenuStatusCallback(), end != End::failedStart);
        switch (end) {
        case End::close: page->overlay()->closeButton()->click(); break;
        case End::save: page->overlay()->saveButton()->click(); break;
        case End::leave: page->onPageExit(); break;
        case End::remove: delete page; break;
        case End::failedStart: break;
        case End::deviceGone: rig->device.reset(); break;
        }
        // Checked before the rig settles again: the page has to be idle at once, without waiting
        // for the device to answer the leave.
        if (page) {
            QVERIFY(!page->listening());
            QVERIFY(!page->overlay()->isVisible());
            QCOMPARE(page->sensorStatus()->text(), QStringLiteral("Inactive"));
        }
        if (!rig->device)
            return;
        rig->settle();
        QVERIFY(!rig->device->hasMenuStatusCallback());
        // Compares the complete sequence, so an extra, missing or swapped command fails. Closing
        // the minimum read, for instance, gives its own start, then 00020E, then 000000.
        QCOMPARE(rig->menuCommands(), QList<QByteArray>{enter(activity)} + after);
        QVERIFY(host->messages.isEmpty());
    }

    // The device takes the activity's point but no command out of it: the
    // page on screen tells it; a page left or removed leaves it standing in
    // the message bar, whose action sends the leave again until it is taken.
    void leaveNotTaken_data()
    {
        QTest::addColumn<Activity>("activity");
        QTest::addColumn<End>("end");
        QTest::addColumn<QList<QByteArray>>("after");
        QTest::addColumn<bool>("silent"); // unanswered, else refused
        // The commands are the same as for a close that succeeds: a refused 000100 does not keep
        // the final 000000 from being sent.
        QTest::newRow("governor test: close refused") << Activity::governorTest << End::close
                                                      << QList<QByteArray>{hex("000100"), noMenu} << false;
        QTest::newRow("governor test: close unanswered") << Activity::governorTest << End::close
                                                         << QList<QByteArray>{hex("000100"), noMenu} << true;
        QTest::newRow("min: save refused") << Activity::gasMinRead << End::save
                                           << QList<QByteArray>{hex("00020E"), noMenu} << false;
        QTest::newRow("governor test: page left") << Activity::governorTest << End::leave
                                                  << QList<QByteArray>{noMenu} << false;
        QTest::newRow("max: page removed") << Activity::gasMaxRead << End::remove << QList<QByteArray>{noMenu} << true;
    }
    void leaveNotTaken()
    {
        QFETCH(Activity, activity);
        QFETCH(End, end);
        QFETCH(QList<QByteArray>, after);
        QFETCH(bool, silent);
        const QString text = QStringLiteral("The device did not leave the governor test: the throttle output may still "
                                            "be live. Keep clear of the rotor and send the command again.");
        rig->setRecord(3000, 0, 4, 0, 1);
        // Shared with the functions stored in the link, which outlive this test's locals until
        // cleanup. Clearing it later makes the same link accept the leave.
        const auto stuck = std::make_shared<bool>(true);
        // Matches a three-byte menu command starting with 00 other than this activity's start,
        // while stuck is set. That covers 000100, 00020E and 000000, so the start succeeds and
        // each step out of it fails.
        const auto outOfThePoint = [stuck, activity](const FakeDeviceLink::Request &r) {
            return *stuck && r.cmd == SysCommand::CMDMenuControl && r.payload.size() == 3 && r.payload.at(0) == 0
                && r.payload != enter(activity);
        };
        // Refusal and silence are two separate hooks: this one answers with the byte 1, the next
        // drops the request so that it runs into its timeout. The silent column makes sure only
        // one of them acts in a row.
        rig->link.answer = [outOfThePoint, silent](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
            if (!silent && outOfThePoint(r))
                return QByteArray(1, 1);
            return std::nullopt;
        };
        rig->link.drop = [outOfThePoint, silent](const FakeDeviceLink::Request &r) { return silent && outOfThePoint(r); };
        QPointer<GovTestPage> page = makePage();
        page->button(activity)->click();
        rig->settle();
        // The activity must really be running, since the failure under test is that of leaving it,
        // not of starting it.
        QVERIFY(page->listening());
        switch (end) {
        case End::close: page->overlay()->closeButton()->click(); break;
        case End::save: page->overlay()->saveButton()->click(); break;
        case End::leave: page->onPageExit(); break;
        case End::remove: delete page; break;
        // The two remaining ends are not played here; a row that used one would fail instead of
        // passing without an action.
        default: QFAIL("not an end of this case");
        }
        // Waits for whichever message comes first, with room for unanswered commands to time out.
        // The settle after it lets a second message arrive, so that one told twice would be
        // noticed.
        QVERIFY(rig->runUntil([&] { return !host->messages.isEmpty() || !host->standingTexts().isEmpty(); }, 5000));
        rig->settle();
        const bool onScreen = end == End::close || end == End::save;
        // Told once: by the page on screen, else by the message bar alone.
        QCOMPARE(host->messages, onScreen ? QStringList{text} : QStringList{});
        // The standing message is expected in every row, also when the page on screen has told the
        // failure itself. The part after the bar is the label of its action.
        QCOMPARE(host->standingTexts(), QStringList{text + QStringLiteral(" | Send again")});
        if (page) {
            // The page goes idle even though the device did not confirm the leave; from then on
            // the standing message carries the open failure.
            QVERIFY(!page->listening());
            QVERIFY(!page->overlay()->isVisible());
        }
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QCOMPARE(rig->menuCommands(), QList<QByteArray>{enter(activity)} + after);
        // Sent again and taken: out of the menus, and the message goes.
        *stuck = false;
        // This has to work without the page, which no longer exists in the row that removes it.
        host->runStandingAction();
        rig->settle();
        QVERIFY(host->standingTexts().isEmpty());
        QCOMPARE(rig->menuCommands().last(), noMenu);
        // A leave that is finally taken adds no message of its own.
        QCOMPARE(host->messages.size(), onScreen ? 1 : 0);
    }

    // A page ends only what it started: another page's listener stays.
    void aListenerOfAnotherPageStays()
    {
        rig->setRecord(3000, 0, 4, 0, 1);
        GovTestPage *page = makePage();
        page->button(Activity::sensorTest)->click();
        rig->settle();
        QObject other;
        int heard = 0;
        // Replaces the page's callback, so the slot now belongs to another owner while the page
        // still counts its sensor test as running.
        rig->device->setMenuStatusCallback([&heard](const MenuStatus &) { ++heard; }, &other);
        page->onPageExit();
        QVERIFY(rig->device->hasMenuStatusCallback());
        // The status is a valid one for the sensor test with the value 256. A page that still
        // listened would show it, so the 0 below proves that only the new listener was called.
        rig->device->deliverMenuStatus(MenuStatus::decode(hex("21020E00 0100")));
        QCOMPARE(heard, 1);
        QCOMPARE(page->value(), 0);
    }

    // Left while the start command is still under way: the late answer
    // installs nothing, and the device ends out of its menus.
    void leftWhileStarting()
    {
        rig->setRecord(3000, 0, 4, 0, 1);
        GovTestPage *page = makePage();
        page->button(Activity::governorTest)->click();
        // The page counts as listening from the click on, before the device has a callback.
        // Without a settle in between, the exit below meets a start that has not been answered
        // yet.
        QVERIFY(page->listening());
        page->onPageExit();
        QVERIFY(!page->listening());
        rig->settle();
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QCOMPARE(rig->menuCommands(), (QList<QByteArray>{enter(Activity::governorTest), noMenu}));
    }

    // A start that is never answered closes the card once it timed out. The
    // device may have taken it, so the leave follows; that one unanswered as
    // well is told, and nothing of the start itself.
    void unansweredStart()
    {
        // Silences the whole menu control command, so the start and the leave after it both stay
        // unanswered.
        rig->link.silentCommands.insert(SysCommand::CMDMenuControl);
        GovTestPage *page = makePage();
        page->button(Activity::gasMinRead)->click();
        QVERIFY(page->overlay()->isVisible());
        // The first wait ends with the start's timeout, which closes the card. The leave is sent
        // after that and has a timeout of its own, hence the second wait below.
        QVERIFY(rig->runUntil([&] { return !page->listening(); }, 3000));
        QVERIFY(!page->overlay()->isVisible());
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QVERIFY(rig->runUntil([&] { return !host->messages.isEmpty(); }, 3000));
        rig->settle();
        // The comparison with a one-entry list also shows that the failed start adds no message.
        QCOMPARE(host->messages, QStringList{QStringLiteral("The device did not leave the governor test: the throttle "
                                                            "output may still be live. Keep clear of the rotor and send "
                                                            "the command again.")});
        QCOMPARE(rig->menuCommands(), (QList<QByteArray>{enter(Activity::gasMinRead), noMenu}));
    }

    // The card covers the page: one activity at a time.
    void oneActivityAtATime()
    {
        rig->setRecord(3000, 0, 4, 0, 1);
        GovTestPage *page = makePage();
        page->button(Activity::gasMinRead)->click();
        // Calls start directly, since the open card covers the other button. The request must be
        // dropped: the first activity stays and no second start reaches the device.
        page->start(Activity::gasMaxRead);
        rig->settle();
        QCOMPARE(page->activity(), std::optional<Activity>(Activity::gasMinRead));
        QCOMPARE(rig->menuCommands(), QList<QByteArray>{enter(Activity::gasMinRead)});
        // The card has to fill the page's whole rectangle, or buttons beneath it could still be
        // reached.
        const QRect card = page->overlay()->geometry();
        QCOMPARE(card, page->rect());
    }

    // Each row lists the title, the hint and the button. The throttle reads are expected to offer
    // Save, the two tests Close.
    void cardTextsFollowTheLanguage_data()
    {
        QTest::addColumn<Activity>("activity");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("sensor, en") << Activity::sensorTest << "en" << QStringList{"Sensor test", "Move the stick...", "Close"};
        QTest::newRow("sensor, de") << Activity::sensorTest << "de" << QStringList{"Sensortest", "Knüppel bewegen...", "Schließen"};
        QTest::newRow("min, de") << Activity::gasMinRead << "de" << QStringList{"Gas Minimum", "Knüppel bewegen...", "Speichern"};
        QTest::newRow("max, en") << Activity::gasMaxRead << "en" << QStringList{"Gas maximum", "Move the stick...", "Save"};
        QTest::newRow("test, de") << Activity::governorTest << "de"
                                  << QStringList{"Testen", "Gas an der Fernsteuerung einstellen...", "Schließen"};
    }
    void cardTextsFollowTheLanguage()
    {
        QFETCH(Activity, activity);
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        rig->setRecord(3000, 0, 4, 0, 1);
        // Built and opened in the other language; the card follows the change.
        host->localization.setLanguageCode(language == QLatin1String("de") ? QStringLiteral("en") : QStringLiteral("de"));
        GovTestPage *page = makePage();
        page->button(activity)->click();
        host->localization.setLanguageCode(language);
        for (const QString &text : texts) {
            const auto labels = page->overlay()->findChildren<QLabel *>();
            const auto buttons = page->overlay()->findChildren<QPushButton *>();
            // A label counts by its text alone, but a button must also be visible within the page,
            // so a hidden Save or Close cannot satisfy a row.
            const bool found = std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == text; })
                || std::any_of(buttons.begin(), buttons.end(), [&](QPushButton *b) { return b->isVisibleTo(page) && b->text() == text; });
            QVERIFY2(found, qPrintable(text));
        }
    }

private:
    // The page takes the host's size, and the host has to be shown because a Qt widget reports
    // itself visible only when its parents are. A test may call this twice to get a second page on
    // the same device.
    GovTestPage *makePage()
    {
        auto *page = new GovTestPage(rig->device.get(), host.get());
        page->resize(host->size());
        host->show();
        return page;
    }

    std::unique_ptr<MenuPageRig> rig;
    std::unique_ptr<MenuPageHost> host;
};

// Creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TstGovTestPage)
#include "tst_gov_test_page.moc"
