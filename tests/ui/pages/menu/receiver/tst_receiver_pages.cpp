// The read-only overview, the SYS port page and the telemetry input page:
// what each shows of the receiver records, the two bytes of the SYS port and
// telemetry word and the write of each, failures, the menu points and the
// page slots.

#include "device/qvdevice_manager.h"
#include "ui/pages/menu/receiver/receiver_overview_page.h"
#include "ui/pages/menu/receiver/sys_port_page.h"
#include "ui/pages/menu/receiver/telemetry_page.h"

#include "menu_page_rig.h"

#include <QPushButton>
#include <QTest>

namespace {

using Answer = FakeQvDevice::Answer;

// Turns hex digits into raw bytes: "00010B" gives the three bytes 00 01 0B. Command bytes may be
// zero, and a plain C string literal would end at the first of them when made into a QByteArray.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Indexed by function code, with the zero-based channel as value. Code 5 (THROTTLE) holds 0 and is
// shown as "Kanal 1"; code 0 (COLLECTIVE) holds 5 and is shown as "Kanal 6".
const QList<int> kDefaultChannels = {5, 1, 2, 3, 4, 0, 6, 9, 8, 7, 10, 11, 12, 13, 14, 15};

} // namespace

// Makes the enum usable as a test data column. The macro specialises a Qt template, so it stands
// at global scope, after the unnamed namespace is closed, and spells out the full type name.
Q_DECLARE_METATYPE(FakeQvDevice::Answer)

class TstReceiverPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<MenuPageRig> rig;

    // Lets one test body drive both pages through their common base. The two edit the same record,
    // 5000: the SYS port page its high byte, the telemetry page its low byte. The caller does not
    // delete the result.
    ProtocolWordPage *makeWordPage(bool sysPort, QWidget *host)
    {
        if (sysPort)
            return new RXSysportPage(rig->device.get(), host);
        return new RXTelemPage(rig->device.get(), host);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so records, the
    // chosen answer and the log of requests start fresh. Checks on the complete list of writes
    // rely on that.
    void init() { rig = std::make_unique<MenuPageRig>(); }
    // The hosts are locals of the test functions and are gone by the time this runs. The device
    // therefore outlives them, which matters because the pages were given a raw pointer to it.
    void cleanup() { rig.reset(); }

    // --- Overview -------------------------------------------------------------------------

    void channelCells_data()
    {
        // Zero-based, as the records hold them, while the cells count from 1.
        QTest::addColumn<QList<int>>("channels"); // of the functions in code order
        QTest::addColumn<QStringList>("cells");   // reading order: left, right, row by row
        QTest::newRow("the table's defaults")
            << kDefaultChannels
            << QStringList{"Kanal 1: THROTTLE", "Kanal 2: AILERON", "Kanal 3: ELEVATOR", "Kanal 4: RUDDER",
                           "Kanal 5: GYRO",     "Kanal 6: COLLECTIVE", "Kanal 7: AUX_1", "Kanal 8: AUX_2",
                           "Kanal 9: RESCUE",   "Kanal 10: GOV",    "Kanal 11: AUX_3",  "Kanal 12: AUX_4",
                           "Kanal 13: AUX_5",   "Kanal 14: AUX_6",  "Kanal 15: AUX_7",  "Kanal 16: AUX_8"};
        // Moving GOV (code 7) from channel 10 to channel 1 leaves channel 10 without a function,
        // so the expected list has no "Kanal 10" cell. It still has 16 cells, because cells follow
        // the functions and not the channels.
        QList<int> shared = kDefaultChannels;
        shared[7] = 0; // GOV on channel 1 with THROTTLE
        QTest::newRow("two functions on one channel: side by side, lower code first")
            << shared
            << QStringList{"Kanal 1: THROTTLE", "Kanal 1: GOV",    "Kanal 2: AILERON", "Kanal 3: ELEVATOR",
                           "Kanal 4: RUDDER",   "Kanal 5: GYRO",   "Kanal 6: COLLECTIVE", "Kanal 7: AUX_1",
                           "Kanal 8: AUX_2",    "Kanal 9: RESCUE", "Kanal 11: AUX_3",  "Kanal 12: AUX_4",
                           "Kanal 13: AUX_5",   "Kanal 14: AUX_6", "Kanal 15: AUX_7",  "Kanal 16: AUX_8"};
    }
    void channelCells()
    {
        QFETCH(QList<int>, channels);
        QFETCH(QStringList, cells);
        // One record per function code, starting at 2010: record 2015 takes the entry at index 5,
        // which is THROTTLE's. Ids 2010 to 2025 match the 16 entries a row must supply; at()
        // asserts on a shorter list in debug builds.
        for (int id = 2010; id < 2026; ++id)
            rig->setRecord(id, 0, 15, 0, channels.at(id - 2010));
        // The same list is expected in both languages: neither the word "Kanal" nor the function
        // names are translated in the cells.
        for (const char *language : {"en", "de"}) {
            MenuPageHost host(QString::fromLatin1(language));
            auto *page = new RxOverview(rig->device.get(), &host);
            QCOMPARE(page->shownCells(), cells);
        }
    }

    void overviewValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("failsafe");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QString>("failsafeText");
        QTest::newRow("defaults") << 8 << 0 << "STANDARD" << "0";
        QTest::newRow("the last type") << 13 << 1500 << "SRXL2_N" << "1500";
        // A type code with no protocol name must still give a readable text, here "NONE", and not
        // an empty field.
        QTest::newRow("a code without protocol") << 42 << 0 << "NONE" << "0";
        QTest::newRow("a negative failsafe") << 4 << -1500 << "SBUS" << "-1500";
    }
    void overviewValues()
    {
        QFETCH(int, type);
        QFETCH(int, failsafe);
        QFETCH(QString, typeText);
        QFETCH(QString, failsafeText);
        // The arguments after the id are minimum, maximum, default and value. The range 0 to 255
        // lets the unnamed code 42 in as a legal value, so the test reaches the page's fallback
        // text.
        rig->setRecord(2000, 0, 255, 8, type);
        rig->setRecord(2050, -2000, 2000, 0, failsafe);
        MenuPageHost host;
        auto *page = new RxOverview(rig->device.get(), &host);
        QCOMPARE(page->receiverTypeText(), typeText);
        QCOMPARE(page->failsafeText(), failsafeText);
        QCOMPARE(page->pageTitle(page->texts()), QStringLiteral("Remote control system"));
    }

    // The page is built before the records change, so the new texts prove that it follows the
    // device without being opened again. Entering and leaving are part of the run, since a menu
    // command sent by either would also show up among the requests.
    void overviewFollowsTheDeviceAndSendsNothing()
    {
        MenuPageHost host;
        auto *page = new RxOverview(rig->device.get(), &host);
        page->onPageEnter();
        rig->device->parameter(2000)->hold(12);
        // Record 2015 belongs to THROTTLE, and the value 15 means channel 16, where AUX_8 already
        // is. Channel 1 is left empty, channels 2 to 15 fill the first 14 cells, and the shared
        // channel takes the last two, hence mid(14) below.
        rig->device->parameter(2015)->hold(15);
        QCOMPARE(page->receiverTypeText(), QStringLiteral("SBUS2"));
        // Channel 16 now carries two functions, the lower code first.
        QCOMPARE(page->shownCells().mid(14), (QStringList{"Kanal 16: THROTTLE", "Kanal 16: AUX_8"}));
        page->onPageExit();
        // Settling comes before the check so that a request sent with a delay would be counted
        // too.
        rig->settle();
        QVERIFY(rig->link.requests.isEmpty());
        QVERIFY(showsText(page, QStringLiteral("Receiver type")));
        MenuPageHost german(QStringLiteral("de"));
        auto *deutsch = new RxOverview(rig->device.get(), &german);
        QVERIFY(showsText(deutsch, QStringLiteral("Failsafe Position")));
        QVERIFY(showsText(deutsch, QStringLiteral("Funktionszuordnung")));
    }

    // --- The SYS port and telemetry word -------------------------------------------------

    void protocolWord_data()
    {
        QTest::addColumn<bool>("sysPort");
        // The high byte is the SYS port protocol and the low byte the telemetry protocol. 0x0210
        // means SYS protocol 2 and telemetry protocol 16.
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("shown");
        // A tile's position in the picker, which need not equal the protocol value: telemetry
        // value 16 sits on tile 6.
        QTest::addColumn<int>("highlighted"); // tile on opening, -1 none
        QTest::addColumn<int>("choose");      // a protocol value, -1: OK without a tap
        QTest::addColumn<int>("written");     // -1: nothing written
        // Only the high byte changes, from 02 to 04. The low byte 10 must come through as it was,
        // giving 0x0410.
        QTest::newRow("SYS: FrSky, CRSF chosen keeps the telemetry byte")
            << true << 0x0210 << "FrSky® S.Port" << 2 << 4 << 0x0410;
        // High byte 7 has no tile. The button falls back to the standard's text, but confirming
        // without a tap must leave the 7 on the device.
        QTest::newRow("SYS: an unknown protocol shows the standard, no tile")
            << true << 0x0700 << "Standard SYS Com" << -1 << -1 << -1;
        // The button already reads as the standard, yet the stored byte is 7. Whether to write is
        // decided by the byte and not by the text shown, so choosing 0 does write.
        QTest::newRow("SYS: the standard chosen over an unknown one writes")
            << true << 0x0700 << "Standard SYS Com" << -1 << 0 << 0x0000;
        QTest::newRow("SYS: the shown protocol again writes nothing")
            << true << 0x0310 << "Graupner® HOTT" << 3 << 3 << -1;
        // The picker value 12 is 0x0C in the low byte, and the high byte 02 stays, giving 0x020C.
        QTest::newRow("telemetry: Tribunus, YGE chosen keeps the SYS byte")
            << false << 0x0210 << "Scorpion® Tribunus" << 6 << 12 << 0x020C;
        QTest::newRow("telemetry: value 3 shows no input, OK writes nothing")
            << false << 0x0003 << "no input" << -1 << -1 << -1;
        // Value 3 already reads "no input", but choosing that entry replaces the 3 with 0. The SYS
        // byte 01 is kept, so the word becomes 0x0100.
        QTest::newRow("telemetry: no input chosen over value 3 writes 0")
            << false << 0x0103 << "no input" << -1 << 0 << 0x0100;
        QTest::newRow("telemetry: HW V5 writes 2")
            << false << 0x0000 << "no input" << 0 << 2 << 0x0002;
    }
    void protocolWord()
    {
        QFETCH(bool, sysPort);
        QFETCH(int, word);
        QFETCH(QString, shown);
        QFETCH(int, highlighted);
        QFETCH(int, choose);
        QFETCH(int, written);
        // A device may report a wider range than the table's.
        rig->setRecord(5000, 0, 0x7FFF, 0, word);
        MenuPageHost host;
        ProtocolWordPage *page = makeWordPage(sysPort, &host);
        host.show();
        QCOMPARE(page->protocolButton()->text(), shown);

        page->protocolButton()->click();
        GridPickerDialog *picker = page->openPicker();
        QVERIFY(picker);
        // The picker reports no highlighted tile as an empty optional, which is mapped to the -1
        // used in the data rows.
        QCOMPARE(picker->highlighted().value_or(-1), highlighted);
        if (choose >= 0) {
            const QList<ProtocolWordPage::Protocol> protocols =
                sysPort ? RXSysportPage::protocols() : RXTelemPage::protocols();
            // The data rows name protocol values while the picker selects by position, so the
            // value is looked up in the list of the page under test. For telemetry the value 12
            // would be the wrong index.
            for (qsizetype i = 0; i < protocols.size(); ++i) {
                if (protocols.at(i).value == choose)
                    picker->selectTile(int(i));
            }
        }
        picker->confirm();
        rig->settle();
        const QList<QPair<int, int>> writes = rig->writesSeen();
        QList<QPair<int, int>> expected;
        if (written >= 0)
            expected.append({5000, written});
        QCOMPARE(writes, expected);
        // Where nothing is written the record must keep the full original word, including a byte
        // the page cannot name.
        QCOMPARE(rig->device->parameter(5000)->value(), written < 0 ? word : written);
        QVERIFY(host.messages.isEmpty());
    }

    void refusedWordWriteReturnsToTheDevicesProtocol_data()
    {
        QTest::addColumn<bool>("sysPort");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("SYS, refused") << true << Answer::refuse;
        // Silence must end like a refusal: the old protocol comes back and the same message is
        // given.
        QTest::newRow("SYS, unanswered") << true << Answer::silent;
        QTest::newRow("telemetry, refused") << false << Answer::refuse;
    }
    void refusedWordWriteReturnsToTheDevicesProtocol()
    {
        QFETCH(bool, sysPort);
        QFETCH(Answer, answer);
        rig->setRecord(5000, 0, 1056, 0, 0x0210);
        rig->setAnswer(answer);
        MenuPageHost host;
        ProtocolWordPage *page = makeWordPage(sysPort, &host);
        const QString before = page->protocolButton()->text();
        // The word holds SYS protocol 2 and telemetry protocol 16, so 1 and 9 are real changes on
        // their pages and cause a write.
        page->chooseProtocol(sysPort ? 1 : 9);
        // Checked before settling: the page shows the choice at once, ahead of the device's
        // answer. Without this step, a page that ignored the choice would also pass the check that
        // the old text is back.
        QVERIFY(page->protocolButton()->text() != before);
        rig->settle();
        QCOMPARE(page->protocolButton()->text(), before);
        QCOMPARE(rig->device->parameter(5000)->value(), 0x0210);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Error saving parameter : 5000")});
    }

    // Each page writes its byte over the other byte as the device confirmed it.
    void bothPagesShareTheWord()
    {
        rig->setRecord(5000, 0, 1056, 0, 0x0000);
        MenuPageHost host;
        auto *sys = new RXSysportPage(rig->device.get(), &host);
        auto *telemetry = new RXTelemPage(rig->device.get(), &host);
        sys->chooseProtocol(2);
        rig->settle();
        // The SYS write has made the word 0x0200. The telemetry page must still see 0 in its own
        // byte.
        QCOMPARE(telemetry->shownByte(), 0);
        rig->setAnswer(Answer::refuse);
        // Refused, so the device stays at 0x0200 and the 8 must not linger anywhere. Were the SYS
        // page to build its next word from the unconfirmed value, it would write 0x0408 instead of
        // 0x0400.
        telemetry->chooseProtocol(8);
        rig->settle();
        rig->setAnswer(Answer::accept);
        sys->chooseProtocol(4);
        rig->settle();
        QCOMPARE(rig->writesSeen().last(), (QPair<int, int>{5000, 0x0400}));
        // A reload (after a receiver scan) reaches both.
        rig->device->parameter(5000)->merge(0, 1056, 0, 0x0110);
        // The merged word 0x0110 splits into SYS protocol 1 and telemetry protocol 16, and each
        // page picks up its own byte without being entered again.
        QCOMPARE(sys->protocolButton()->text(), QStringLiteral("Spektrum® Smart"));
        QCOMPARE(telemetry->protocolButton()->text(), QStringLiteral("Scorpion® Tribunus"));
    }

    // The command bytes are 00 for enter, 01 for the receiver menu, then the point: 0B for the SYS
    // port page, 0C for the telemetry page.
    void menuPoints()
    {
        MenuPageHost host;
        auto *sys = new RXSysportPage(rig->device.get(), &host);
        rig->settle();
        // On creation, before it is shown.
        QCOMPARE(rig->menuCommands(), QList<QByteArray>{hex("00010B")});
        sys->onPageEnter();
        sys->onPageExit();
        auto *telemetry = new RXTelemPage(rig->device.get(), &host);
        telemetry->onPageEnter();
        telemetry->onPageExit();
        rig->settle();
        // The SYS port page enters its point at creation and once more over its enter and exit.
        // The telemetry page sends its command a single time from creation to exit. Order counts
        // in this comparison.
        QCOMPARE(rig->menuCommands(), (QList<QByteArray>{hex("00010B"), hex("00010B"), hex("00010C")}));
    }

    // The SYS port page empties the device's slots on removal only where it
    // still owns them.
    void sysPortPageClearsOnlyItsOwnSlots_data()
    {
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("still its own") << false;
        QTest::newRow("taken by a later page") << true;
    }
    // The device has one slot for menu status and one for help, and a new registration replaces
    // the old one. A page removed late must not wipe the slots of the page that came after it.
    void sysPortPageClearsOnlyItsOwnSlots()
    {
        QFETCH(bool, takenOver);
        MenuPageHost host;
        auto *sys = new RXSysportPage(rig->device.get(), &host);
        // Both slots are filled by the constructor, without onPageEnter().
        QVERIFY(rig->device->hasMenuStatusCallback());
        QVERIFY(rig->device->hasHelpCallback());
        QObject later;
        int heard = 0;
        if (takenOver) {
            rig->device->setMenuStatusCallback([&heard](const MenuStatus &) { ++heard; }, &later);
            rig->device->registerHelpCallback([] {}, &later);
        }
        // Deleted by hand while the host still lives; Qt takes a deleted child out of its parent,
        // so the host does not delete it again.
        delete sys;
        QCOMPARE(rig->device->hasMenuStatusCallback(), takenOver);
        QCOMPARE(rig->device->hasHelpCallback(), takenOver);
        // Delivered after the page is gone. With the slots emptied nobody hears it; with a later
        // owner its callback runs exactly once.
        rig->device->deliverMenuStatus(MenuStatus::decode(hex("21010B00")));
        QCOMPARE(heard, takenOver ? 1 : 0);
    }

    void telemetrySliders_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // The gear ratio is stored in hundredths, so 950 reads "9.50 : 1", always with two
        // decimals. The correction and the pole count are shown as stored.
        QTest::newRow("gear ratio, lowest") << 3002 << "Main gear ratio" << 100 << "1.00 : 1";
        QTest::newRow("gear ratio, default") << 3002 << "Main gear ratio" << 950 << "9.50 : 1";
        QTest::newRow("gear ratio, highest") << 3002 << "Main gear ratio" << 1495 << "14.95 : 1";
        QTest::newRow("current correction") << 5010 << "Current correction" << 100 << "100%";
        QTest::newRow("pole count") << 3001 << "Pole count" << 12 << "12";
    }
    void telemetrySliders()
    {
        QFETCH(int, id);
        QFETCH(QString, caption);
        QFETCH(int, value);
        QFETCH(QString, text);
        Parameter *parameter = rig->device->parameter(id);
        // Range and default are passed back as they were, so that the value alone changes and the
        // slider keeps the limits of the parameter table.
        rig->setRecord(id, parameter->min(), parameter->max(), parameter->def(), value);
        MenuPageHost host;
        auto *page = new RXTelemPage(rig->device.get(), &host);
        QVSlider *slider = sliderNamed(page, caption);
        QVERIFY(slider);
        QCOMPARE(slider->valueText(), text);
    }

    void aFailedSliderWriteIsReported()
    {
        rig->setAnswer(Answer::refuse);
        MenuPageHost host;
        auto *page = new RXTelemPage(rig->device.get(), &host);
        QVSlider *poles = sliderNamed(page, QStringLiteral("Pole count"));
        const QString before = poles->valueText();
        poles->plusButton()->click();
        rig->settle();
        // The slider falls back to the device's value after the refusal, and the message names the
        // record that failed.
        QCOMPARE(poles->valueText(), before);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Error saving parameter : 3001")});
    }

    // In demo mode the telemetry page, its sliders and its picker alike, and
    // the SYS port page change the application's values only: nothing goes
    // to the link and nothing fails.
    void demoModeChangesTheApplicationsValuesOnly_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("value");
        QTest::newRow("telemetry: pole count slider") << "poles" << 3001 << 5;
        QTest::newRow("telemetry: protocol picker") << "telemetry" << 5000 << 0x0208;
        QTest::newRow("SYS port: protocol picker") << "sysPort" << 5000 << 0x0410;
    }
    void demoModeChangesTheApplicationsValuesOnly()
    {
        QFETCH(QString, control);
        QFETCH(int, id);
        QFETCH(int, value);
        // Starting at 4 within 1 to 12 leaves room for one step up, which gives the expected 5.
        rig->setRecord(3001, 1, 12, 4, 4);
        rig->setRecord(5000, 0, 1056, 0, 0x0210);
        QVDeviceManager::setDemoMode(true);
        // No answer can come from the link now, so a value that stays changed was accepted without
        // one.
        rig->link.silent = true;
        MenuPageHost host;
        if (control == QLatin1String("poles")) {
            auto *page = new RXTelemPage(rig->device.get(), &host);
            sliderNamed(page, QStringLiteral("Pole count"))->plusButton()->click();
        } else {
            ProtocolWordPage *page = makeWordPage(control == QLatin1String("sysPort"), &host);
            page->chooseProtocol(control == QLatin1String("sysPort") ? 4 : 8);
            // Settling first gives a failed write time to put the old protocol back, which the
            // check on the shown byte would then catch. The other byte is kept here as well:
            // 0x0210 becomes 0x0208 or 0x0410.
            rig->settle();
            QCOMPARE(page->shownByte(), control == QLatin1String("sysPort") ? 4 : 8);
        }
        rig->settle();
        QCOMPARE(rig->device->parameter(id)->value(), value);
        QCOMPARE(rig->writesSeen(), (QList<QPair<int, int>>{}));
        QVERIFY(host.messages.isEmpty());
    }

    void germanTexts()
    {
        // The language belongs to the host, so both pages created in it come up in German with no
        // setting of their own.
        MenuPageHost host(QStringLiteral("de"));
        auto *sys = new RXSysportPage(rig->device.get(), &host);
        auto *telemetry = new RXTelemPage(rig->device.get(), &host);
        QCOMPARE(sys->pageTitle(sys->texts()), QStringLiteral("SYS Anschluss"));
        QCOMPARE(telemetry->pageTitle(telemetry->texts()), QStringLiteral("Telemetrie Eingang"));
        QVERIFY(sliderNamed(telemetry, QStringLiteral("Strom-Skalierung")));
        QVERIFY(sliderNamed(telemetry, QStringLiteral("Getriebeuntersetzung")));
        QVERIFY(showsText(telemetry, QStringLiteral("Drehzahl-Signal")));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstReceiverPages)
#include "tst_receiver_pages.moc"
