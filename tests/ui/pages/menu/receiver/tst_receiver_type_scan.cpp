// The receiver type page and its scan on the manual clock: what the device's
// reports make of a scan, and every way a scan ends (found, Cancel, a
// refused or unanswered command, no receiver, a type the device does not
// offer, a silent device, the page left or removed, the device gone), each
// leaving the listener slot empty and the panel with a way out.

#include "ui/pages/menu/receiver/receiver_type_page.h"

#include "menu_page_rig.h"

#include <QPushButton>
#include <QTest>

namespace {

// Two digits make one byte, so "000100" gives the three bytes 00 01 00.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// These two payloads are what a scan sends, in this order: the enter of the point, then the stick
// command. The enter is also what stops a running scan, so several tests tell the two uses apart
// by position or count.
const QByteArray kEnterA = hex("000100");
const QByteArray kScanStick = hex("02000640");

// The status of the receiver menu's point A with a raw type and a flag.
QByteArray typeReport(int raw, int flag = -1)
{
    // typeReport(4) gives 21 01 00 04 and typeReport(0, 1) gives 21 01 00 00 01. With the default
    // flag of -1 the fifth byte is left out altogether, which is a different case from a flag of
    // 0.
    QByteArray report = hex("210100");
    report.append(char(raw));
    if (flag >= 0)
        report.append(char(flag));
    return report;
}

} // namespace

// Lets the scan state be a column of the test data. It stands outside the unnamed namespace
// because the macro needs global scope.
Q_DECLARE_METATYPE(RxTypePage::ScanState)

class TstReceiverTypeScan : public QObject
{
    Q_OBJECT

    std::unique_ptr<MenuPageRig> rig;
    // Declared after the rig, so that it is also destroyed before it when the fixture goes.
    std::unique_ptr<MenuPageHost> host;
    // The host owns the page as its parent widget. The guarded pointer turns null when the page is
    // deleted, be it by the host or directly by a test.
    QPointer<RxTypePage> page;

    // Hands the decoded status straight to the device and bypasses the link, so a report takes
    // effect at once, without the clock moving.
    void report(const QByteArray &payload) { rig->device->deliverMenuStatus(MenuStatus::decode(payload)); }
    // Starts a scan and lets the enter and stick commands end.
    void start()
    {
        page->startScan();
        rig->scheduler.advance(30);
    }
    QPushButton *button(const char *name) const { return page->findChild<QPushButton *>(QString::fromLatin1(name)); }
    bool offered(const char *name) const
    {
        // isVisibleTo asks whether the button would show if the page did, so a button in a hidden
        // panel counts as not offered, whether or not the window is really on screen.
        QPushButton *b = button(name);
        return b && b->isVisibleTo(page);
    }
    QStringList historyTexts() const { return page->historyTexts(); }

private slots:
    void init()
    {
        rig = std::make_unique<MenuPageRig>();
        // The values differ from zero on purpose: the read back after a scan has to bring back 4,
        // 0x0210 and 3, which could not be told from cleared parameters otherwise.
        for (auto [id, value] : {std::pair{2500, 4}, {5000, 0x0210}, {2010, 3}})
            rig->link.params[id].value = value;
        host = std::make_unique<MenuPageHost>();
        page = new RxTypePage(rig->device.get(), host.get());
        host->show();
    }
    void cleanup()
    {
        // The host goes first and takes the page with it while the page's device still exists. The
        // other way round each test would end with a lost device.
        host.reset();
        rig.reset();
    }

    void showsTheDevicesTypeAndEntersItsPoint()
    {
        // The text follows the parameter: holding 12 in 2000 changes it from STANDARD to SBUS2
        // with no call to the page.
        QCOMPARE(page->typeText(), QStringLiteral("STANDARD"));
        rig->device->parameter(2000)->hold(12);
        QCOMPARE(page->typeText(), QStringLiteral("SBUS2"));
        page->onPageEnter();
        page->onPageExit();
        rig->settle();
        // One command for enter and exit together: without a scan to stop, leaving the page sends
        // nothing.
        QCOMPARE(rig->menuCommands(), QList<QByteArray>{kEnterA});
    }

    void readingLabels_data()
    {
        // Three ranges meet here. Up to 13 the device offers the type, 14 to 17 still have a
        // protocol name, and from 18 on the raw number is shown in brackets.
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << 0 << "NONE";
        QTest::newRow("4") << 4 << "SBUS";
        QTest::newRow("13, the device's last") << 13 << "SRXL2_N";
        QTest::newRow("17, the last protocol") << 17 << "CRSF";
        QTest::newRow("18") << 18 << "Unbekannt (18)";
        QTest::newRow("200") << 200 << "Unbekannt (200)";
    }
    void readingLabels()
    {
        QFETCH(int, raw);
        QFETCH(QString, label);
        // The label has to be the same in both languages, "Unbekannt" included, so it does not
        // depend on the texts of the host.
        for (const char *language : {"en", "de"}) {
            MenuPageHost other(QString::fromLatin1(language));
            auto *p = new RxTypePage(rig->device.get(), &other);
            QCOMPARE(RxTypePage::readingLabel(raw, p->texts()), label);
        }
    }

    // Reports every 250 ms, as the device sends them.
    void scanReports_data()
    {
        QTest::addColumn<QList<QByteArray>>("reports");
        QTest::addColumn<RxTypePage::ScanState>("state");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("typeBox");

        // Builds a list of the same report repeated, so a row can join several runs with +.
        const auto repeat = [](const QByteArray &report, int times) { return QList<QByteArray>(times, report); };
        using S = RxTypePage::ScanState;
        // The first report comes at 0 ms and the ninth at 8 x 250 = 2000 ms, which is just the
        // time a type must be held.
        QTest::newRow("SBUS held 2 s is found")
            << repeat(typeReport(4), 9) << S::found << QStringList{} << "Found: SBUS" << "SBUS";
        // The eighth report comes at 1750 ms. The loop then moves the clock on to 2000 ms, yet the
        // state stays at holding: it takes a further report to accept the type, not the time
        // alone.
        QTest::newRow("SBUS short of 2 s is still held")
            << repeat(typeReport(4), 8) << S::holding << QStringList{} << "Searching for receiver..." << "STANDARD";
        // SBUS is seen from 0 to 1000 ms, SBUS2 from 1250 to 3250 ms. The second type needs its
        // own nine reports, and the one it replaced moves to the history.
        QTest::newRow("SBUS for 1 s, then SBUS2 counts afresh")
            << repeat(typeReport(4), 5) + repeat(typeReport(12), 9) << S::found << QStringList{"SBUS"}
            << "Found: SBUS2" << "SBUS2";
        // The history is newest first: SBUS is put in when SBUS2 replaces it, then SBUS2 goes in
        // front of it. A type that comes back is held afresh and its old entry stays.
        QTest::newRow("SBUS, SBUS2, SBUS again")
            << repeat(typeReport(4), 2) + repeat(typeReport(12), 2) + repeat(typeReport(4), 9) << S::found
            << QStringList{"SBUS2", "SBUS"} << "Found: SBUS" << "SBUS";
        // Raw 0 can mean a receiver of type NONE or no receiver at all. A flag of 1 decides for
        // the receiver; the next two rows show that a missing flag and a flag of 0 decide against
        // it.
        QTest::newRow("NONE with the flag counts")
            << repeat(typeReport(0, 1), 9) << S::found << QStringList{} << "Found: NONE" << "NONE";
        QTest::newRow("NONE without the flag: no receiver")
            << repeat(typeReport(0), 1) << S::failed << QStringList{} << "No receiver found" << "STANDARD";
        QTest::newRow("NONE with flag 0: no receiver")
            << repeat(typeReport(0, 0), 1) << S::failed << QStringList{} << "No receiver found" << "STANDARD";
        QTest::newRow("a type without protocol and no flag: no receiver")
            << repeat(typeReport(200), 1) << S::failed << QStringList{} << "No receiver found" << "STANDARD";
        // Three reports hold SBUS for 500 ms, then a bare 0 ends the scan at once. The type given
        // up goes into the history, so the pilot can still see what was there.
        QTest::newRow("a held type given up when the receiver goes")
            << repeat(typeReport(4), 3) + repeat(typeReport(0), 1) << S::failed << QStringList{"SBUS"}
            << "No receiver found" << "STANDARD";
        QTest::newRow("a 4-byte report of a known type counts")
            << repeat(hex("21010004"), 9) << S::found << QStringList{} << "Found: SBUS" << "SBUS";
        // 15 has a protocol name but lies above 13, the device's last type. The message names it,
        // and the type box keeps the old value.
        QTest::newRow("FRSKY_N lies beyond the device's receiver types")
            << repeat(typeReport(15, 1), 9) << S::failed << QStringList{}
            << "Receiver type not supported by this device: FRSKY_N" << "STANDARD";
        // The same raw value without the flag means no receiver, as in the row further up. With
        // the flag it is taken for a receiver, and the message then names the number.
        QTest::newRow("200 with the flag, held, is no type of the device")
            << repeat(typeReport(200, 1), 9) << S::failed << QStringList{}
            << "Receiver type not supported by this device: Unbekannt (200)" << "STANDARD";
        // Measured against 21 01 00 04, the first and last payloads differ in the second byte, the
        // second in the third byte, and the third has no type byte. None of them may start a hold
        // or fail the scan.
        QTest::newRow("another menu, another point, too short: ignored")
            << QList<QByteArray>{hex("21020004"), hex("21010104"), hex("210100"), hex("21000004")} << S::searching
            << QStringList{} << "Searching for receiver..." << "STANDARD";
    }
    void scanReports()
    {
        QFETCH(QList<QByteArray>, reports);
        QFETCH(RxTypePage::ScanState, state);
        QFETCH(QStringList, history);
        QFETCH(QString, status);
        QFETCH(QString, typeBox);
        // The device takes the type its scan sees, as the controller does;
        // the page reads it back after an acceptance.
        if (const int raw = uchar(reports.last().at(3)); raw <= 13)
            rig->link.params[2000].value = raw;
        start();
        // Both commands are out before the first report, so the reports below meet a scan that is
        // already listening.
        QCOMPARE(rig->menuCommands(), (QList<QByteArray>{kEnterA, kScanStick}));
        for (const QByteArray &r : reports) {
            // The report comes before the wait, so the first one falls at 0 ms. The 250 ms after
            // the last one give an accepted type time to be read back, but are too short for the
            // panel to close by itself.
            report(r);
            rig->scheduler.advance(250);
        }
        QCOMPARE(page->scanState(), state);
        QCOMPARE(historyTexts(), history);
        QCOMPARE(page->statusText(), status);
        QCOMPARE(page->typeText(), typeBox);
        QVERIFY(page->panelShown());
        // A way out in every state.
        QVERIFY(offered("cancelScan"));
        // Retry belongs to a failed scan alone, while the start button is blocked just as long as
        // a scan runs.
        QCOMPARE(offered("retryScan"), state == RxTypePage::ScanState::failed);
        QCOMPARE(page->startButton()->isEnabled(),
                 state != RxTypePage::ScanState::searching && state != RxTypePage::ScanState::holding);
        // Only a running scan listens.
        QCOMPARE(rig->device->hasMenuStatusCallback(),
                 state == RxTypePage::ScanState::searching || state == RxTypePage::ScanState::holding);
    }

    void foundTypeIsReadBackAndThePanelCloses()
    {
        start();
        for (int i = 0; i < 9; ++i) {
            report(typeReport(12));
            rig->scheduler.advance(250);
        }
        QCOMPARE(page->scanState(), RxTypePage::ScanState::found);
        // The slot is freed on acceptance already, not when the panel closes later.
        QVERIFY(!rig->device->hasMenuStatusCallback());
        // The receiver menu as the device holds it, not zeros of our own.
        QCOMPARE(rig->requestsOf(SysCommand::CMDGetEEPAddrbyID),
                 (QList<QByteArray>{hex("07D001"), hex("07DA08"), hex("07E208"), hex("080201"), hex("09C401"),
                                    hex("138801")}));
        QCOMPARE(rig->device->parameter(2500)->value(), 4);
        QCOMPARE(rig->device->parameter(5000)->value(), 0x0210);
        QCOMPARE(rig->device->parameter(2010)->value(), 3);
        // The device's own type wins over the one held from the reports.
        QCOMPARE(rig->device->parameter(2000)->value(), rig->link.params.at(2000).value);
        // The panel of a found type closes by itself after this time, with no click.
        rig->scheduler.advance(RxTypePage::kCloseMs);
        QVERIFY(!page->panelShown());
        QCOMPARE(page->scanState(), RxTypePage::ScanState::idle);
        // Late reports change nothing.
        report(typeReport(4));
        QCOMPARE(page->candidate(), std::nullopt);
    }

    // Cancel, and leaving the page, which does what Cancel does.
    // The device's scan turned bank switching and the protocol word off; when
    // they cannot be read back, they show that, and the pilot is told.
    void aFailedReadBackTakesTheScansZeros_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("read refused") << false;
        QTest::newRow("read unanswered") << true;
    }
    void aFailedReadBackTakesTheScansZeros()
    {
        QFETCH(bool, silent);
        // Both start away from zero, so the zeros checked at the end can only come from the failed
        // read back.
        rig->setRecord(2500, 0, 255, 0, 4);
        rig->setRecord(5000, 0, 1056, 0, 0x0210);
        start();
        // A dropped request gets no answer at all. When nothing is dropped, the hook below answers
        // the read with the single byte 1, a refusal. Other commands pass both hooks, so the scan
        // itself runs as usual.
        rig->link.drop = [silent](const FakeDeviceLink::Request &r) {
            return silent && r.cmd == SysCommand::CMDGetEEPAddrbyID;
        };
        rig->link.answer = [](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
            if (r.cmd == SysCommand::CMDGetEEPAddrbyID)
                return QByteArray(1, 1);
            return std::nullopt;
        };
        for (int i = 0; i < 9; ++i) {
            report(typeReport(12));
            rig->scheduler.advance(250);
        }
        QCOMPARE(page->scanState(), RxTypePage::ScanState::found);
        // Lets the failed reads run to their end before the values are checked.
        rig->settle();
        QCOMPARE(rig->device->parameter(2500)->value(), 0);
        QCOMPARE(rig->device->parameter(5000)->value(), 0);
        // With nothing read, the type the reports held stays.
        QCOMPARE(rig->device->parameter(2000)->value(), 12);
        // Comparing the whole list also checks that the pilot is told once, not once for each
        // parameter that failed.
        QCOMPARE(host->messages,
                 QStringList{QStringLiteral("The receiver settings could not be read back from the device. Bank "
                                            "switching and the SYS port and telemetry protocols are shown as off; "
                                            "check them before you change them.")});
    }

    void cancelEndsTheScanInEveryState_data()
    {
        QTest::addColumn<int>("reports"); // of SBUS, 250 ms apart
        QTest::addColumn<bool>("stopsTheDevice");
        QTest::addColumn<bool>("leave");
        // No report leaves the scan searching, three hold SBUS for 500 ms, and nine reach the 2000
        // ms at which it is found. A found scan has ended already, so cancelling it must send
        // nothing to the device.
        QTest::newRow("searching") << 0 << true << false;
        QTest::newRow("holding") << 3 << true << false;
        QTest::newRow("found") << 9 << false << false;
        QTest::newRow("searching, page left") << 0 << true << true;
        QTest::newRow("holding, page left") << 3 << true << true;
        QTest::newRow("found, page left") << 9 << false << true;
    }
    void cancelEndsTheScanInEveryState()
    {
        QFETCH(int, reports);
        QFETCH(bool, stopsTheDevice);
        QFETCH(bool, leave);
        start();
        for (int i = 0; i < reports; ++i) {
            report(typeReport(4));
            rig->scheduler.advance(250);
        }
        // The enter and stick commands are on record already; counting from here leaves what the
        // cancel itself sends.
        const qsizetype before = rig->menuCommands().size();
        if (leave)
            page->onPageExit();
        else
            button("cancelScan")->click();
        // These checks stand before settle: the page is back to idle at once and does not wait for
        // the device to take the stop command.
        QVERIFY(!page->panelShown());
        QCOMPARE(page->scanState(), RxTypePage::ScanState::idle);
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QVERIFY(page->startButton()->isEnabled());
        rig->settle();
        // A running scan is stopped in the device by entering its point afresh.
        QCOMPARE(rig->menuCommands().mid(before), stopsTheDevice ? QList<QByteArray>{kEnterA} : QList<QByteArray>{});
        report(typeReport(4));
        QCOMPARE(page->candidate(), std::nullopt);
    }

    // A refused command is told as such; one without an answer may have
    // been taken, so the device's scan is ended, the receiver menu read back
    // and the type the device holds named. "No receiver found" is only for
    // a device that reported none.
    void commandFailures_data()
    {
        QTest::addColumn<QByteArray>("failing"); // the menu command's first bytes
        QTest::addColumn<bool>("silent");        // unanswered, else refused
        QTest::addColumn<int>("scannedType");    // what the device took with the unanswered command; -1 nothing
        QTest::addColumn<bool>("readsAnswered");
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("type");
        const QString refused = QStringLiteral("The device did not take the scan command. Retry.");
        const QString holds = QStringLiteral("The device did not answer the scan command. Receiver type the device holds: ");
        // A refused command was not taken, so there is nothing to stop: no stick command follows,
        // and no second enter.
        QTest::newRow("enter refused") << kEnterA << false << -1 << true << QList<QByteArray>{kEnterA} << refused
                                       << "STANDARD";
        // The second enter is the one that ends a scan the device may have begun.
        QTest::newRow("enter unanswered") << kEnterA << true << -1 << true << QList<QByteArray>{kEnterA, kEnterA}
                                          << holds + "STANDARD" << "STANDARD";
        QTest::newRow("stick refused") << kScanStick << false << -1 << true << QList<QByteArray>{kEnterA, kScanStick}
                                       << refused << "STANDARD";
        // The device took the stick command and now holds 12. The page learns this only by reading
        // 2000 after its closing enter, and both the status and the type box show it.
        QTest::newRow("stick unanswered, taken: the device's type")
            << kScanStick << true << 12 << true << QList<QByteArray>{kEnterA, kScanStick, kEnterA} << holds + "SBUS2"
            << "SBUS2";
        // The device holds 12 here too, but the page cannot know it, so the box keeps STANDARD and
        // the status names no type.
        QTest::newRow("stick unanswered, the read too")
            << kScanStick << true << 12 << false << QList<QByteArray>{kEnterA, kScanStick, kEnterA}
            << QStringLiteral("The device did not answer the scan command, and the receiver type it holds could not "
                              "be read. Check the connection and retry.")
            << "STANDARD";
    }
    void commandFailures()
    {
        QFETCH(QByteArray, failing);
        QFETCH(bool, silent);
        QFETCH(int, scannedType);
        QFETCH(bool, readsAnswered);
        QFETCH(QList<QByteArray>, sent);
        QFETCH(QString, status);
        QFETCH(QString, type);
        FakeDeviceLink &link = rig->link;
        // Plays a controller that takes the command while its answer is lost: the type is stored
        // in the link although the request is dropped. The match is on the whole payload, so in
        // the row with the unanswered enter the closing enter is dropped as well, and the page
        // still has to read and name the type.
        link.drop = [&link, failing, silent, scannedType, readsAnswered](const FakeDeviceLink::Request &r) {
            if (r.cmd == SysCommand::CMDGetEEPAddrbyID)
                return !readsAnswered;
            const bool dropped = silent && r.cmd == SysCommand::CMDMenuControl && r.payload == failing;
            if (dropped && scannedType >= 0)
                link.params[2000].value = scannedType;
            return dropped;
        };
        // Refuses the failing command in the rows that are not silent. In the silent rows the same
        // command has been dropped before an answer counts.
        rig->link.answer = [failing](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
            if (r.cmd == SysCommand::CMDMenuControl && r.payload == failing)
                return QByteArray(1, 1);
            return std::nullopt;
        };
        page->startScan();
        // Runs to the end of the failure, including the wait for an answer that does not come, for
        // which the 30 ms of start() are not meant.
        rig->settle();
        QCOMPARE(rig->menuCommands(), sent);
        QCOMPARE(page->scanState(), RxTypePage::ScanState::failed);
        QCOMPARE(page->statusText(), status);
        QCOMPARE(page->typeText(), type);
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QVERIFY(offered("retryScan"));
        QVERIFY(offered("cancelScan"));

        // Retry starts afresh with both commands; now the device answers.
        rig->link.drop = nullptr;
        rig->link.answer = nullptr;
        button("retryScan")->click();
        rig->scheduler.advance(30);
        // Skips the commands of the failed attempt, so what remains is the retry alone.
        QCOMPARE(rig->menuCommands().mid(sent.size()), (QList<QByteArray>{kEnterA, kScanStick}));
        QCOMPARE(page->scanState(), RxTypePage::ScanState::searching);
        QVERIFY(rig->device->hasMenuStatusCallback());
    }

    void aSilentDeviceEndsTheScan()
    {
        start();
        report(typeReport(4));
        // The silence is counted from the last report. The two steps check 10 ms before the limit
        // and 10 ms after it.
        rig->scheduler.advance(RxTypePage::kSilenceMs - 10);
        QCOMPARE(page->scanState(), RxTypePage::ScanState::holding);
        rig->scheduler.advance(20);
        QCOMPARE(page->scanState(), RxTypePage::ScanState::failed);
        QCOMPARE(page->statusText(), QStringLiteral("The device stopped reporting. Check the connection and retry."));
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QVERIFY(offered("cancelScan"));
    }

    void leavingThePageEndsTheScan()
    {
        start();
        report(typeReport(4));
        page->onPageExit();
        QVERIFY(!page->panelShown());
        QCOMPARE(page->scanState(), RxTypePage::ScanState::idle);
        QVERIFY(!rig->device->hasMenuStatusCallback());
        rig->settle();
        // Checked again after settle, so that the late answer to the stop command cannot bring the
        // scan back.
        QCOMPARE(page->scanState(), RxTypePage::ScanState::idle);
    }

    void removingThePageEndsTheScan_data()
    {
        QTest::addColumn<int>("afterMs"); // 0: while the enter command is on its way
        // The clock does not move in this row, so the page goes before the scan has its listener
        // or its stick command. In the other row it goes in the middle of a hold.
        QTest::newRow("enter on its way") << 0;
        QTest::newRow("holding") << 30;
    }
    void removingThePageEndsTheScan()
    {
        QFETCH(int, afterMs);
        page->startScan();
        rig->scheduler.advance(afterMs);
        if (afterMs)
            report(typeReport(4));
        // Deleting a child widget takes it out of its host, so cleanup does not delete it again.
        delete page;
        // Checked at once and again after settle: an answer that arrives after the page is gone
        // must not install a listener for it.
        QVERIFY(!rig->device->hasMenuStatusCallback());
        rig->settle();
        QVERIFY(!rig->device->hasMenuStatusCallback());
        // The device's scan is stopped as by Cancel: its point entered afresh,
        // and no scan started after that.
        QCOMPARE(rig->menuCommands().count(kEnterA), 2);
        QCOMPARE(rig->menuCommands().last(), kEnterA);
    }

    void aLostDeviceEndsTheScan()
    {
        start();
        report(typeReport(4));
        // Destroys the device under a running scan. The page stays, and so does the rig's
        // scheduler, which still brings the silence limit to its end.
        rig->device.reset();
        rig->scheduler.advance(RxTypePage::kSilenceMs + 10);
        QCOMPARE(page->scanState(), RxTypePage::ScanState::failed);
        QVERIFY(offered("cancelScan"));
        // Without a device the retry fails within the click, as no time passes before the check.
        // Cancel still has to close the panel, or the pilot would be stuck in it.
        button("retryScan")->click();
        QCOMPARE(page->scanState(), RxTypePage::ScanState::failed);
        button("cancelScan")->click();
        QVERIFY(!page->panelShown());
    }
};

QTEST_MAIN(TstReceiverTypeScan)
#include "tst_receiver_type_scan.moc"
