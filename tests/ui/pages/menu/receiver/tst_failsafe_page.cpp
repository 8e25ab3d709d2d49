// The failsafe page: the live throttle value it takes from the device's
// reports, the stick picture, Save and Close, and every way a capture ends on
// the manual clock. Nothing is ever written; a capture the pilot does not end
// with Save or Close leaves the device out of its menus.

#include "ui/pages/menu/receiver/failsafe_page.h"
#include "ui/pages/menu/receiver/telemetry_page.h"
#include "ui/pages/menu/scan_panel.h"

#include "receiver_page_rig.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

using Capture = RXFailsafePage::Capture;
using Entries = QList<QPair<int, int>>;
using Entry = QPair<int, int>;

constexpr int kReceiver = 1;
constexpr int kPointA = 0;
constexpr int kPointN = 13;

QByteArray throttle(int value)
{
    return ReceiverPageRig::status(kReceiver, kPointN, QByteArray::fromHex(QByteArray::number(quint16(value), 16).rightJustified(4, '0')));
}

} // namespace

Q_DECLARE_METATYPE(Capture)

class TstFailsafePage : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        rig = std::make_unique<ReceiverPageRig>();
        rig->setRecord(2050, -2000, 2000, 0, 250);
        host = std::make_unique<MenuPageHost>();
    }
    void cleanup()
    {
        host.reset();
        rig.reset();
    }

    void reports_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("shown");
        QTest::newRow("0xFC18") << QByteArray::fromHex("21010dfc18") << -1000;
        QTest::newRow("0x03E8") << QByteArray::fromHex("21010d03e8") << 1000;
        QTest::newRow("0x8000") << QByteArray::fromHex("21010d8000") << -32768;
        QTest::newRow("more bytes after") << QByteArray::fromHex("21010d0064ffff") << 100;
        QTest::newRow("setup menu: ignored") << QByteArray::fromHex("21020d03e8") << 7;
        QTest::newRow("point M: ignored") << QByteArray::fromHex("21010c03e8") << 7;
        QTest::newRow("four bytes: ignored") << QByteArray::fromHex("21010d03") << 7;
    }
    void reports()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, shown);
        auto *page = capturing();
        rig->report(throttle(7));
        rig->report(payload);
        QCOMPARE(page->capturedValue(), shown);
        QCOMPARE(page->valueLine()->text(), QStringLiteral("Value: ") + QString::number(shown));
    }

    void knob_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("top");
        QTest::newRow("centre") << 0 << 82.0;
        QTest::newRow("half up") << 950 << 41.0;
        QTest::newRow("full") << 1900 << 0.0;
        QTest::newRow("beyond full") << 2500 << 0.0;
        QTest::newRow("full down") << -1900 << 164.0;
        QTest::newRow("beyond down") << -32768 << 164.0;
    }
    void knob()
    {
        QFETCH(int, value);
        QFETCH(double, top);
        auto *page = capturing();
        rig->report(throttle(value));
        QCOMPARE(page->stick()->knobTop(), top);
    }

    // How a capture ends by the pilot's hand: what the application then
    // holds for the failsafe position, what the device is told, no write.
    void saveOrClose_data()
    {
        QTest::addColumn<QList<int>>("reported");
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("message");
        QTest::newRow("save before any report: 0") << QList<int>{} << true << 0 << QString();
        QTest::newRow("save the last value") << QList<int>{-300, -1000} << true << -1000 << QString();
        QTest::newRow("save outside the device's range")
            << QList<int>{2500} << true << 250
            << QStringLiteral("The captured value lies outside the range the device allows; the failsafe position was not changed.");
        QTest::newRow("close keeps the old value") << QList<int>{-1000} << false << 250 << QString();
    }
    void saveOrClose()
    {
        QFETCH(QList<int>, reported);
        QFETCH(bool, save);
        QFETCH(int, held);
        QFETCH(QString, message);
        auto *page = capturing();
        for (int value : reported)
            rig->report(throttle(value));
        (save ? page->saveButton() : page->closeButton())->click();
        QCOMPARE(page->capture(), Capture::idle);
        QVERIFY(!page->panel()->isOpen());
        QCOMPARE(rig->device->parameter(2050)->value(), held);
        QCOMPARE(page->failsafeValue()->text(), QString::number(held));
        // A screen reader reads the value, not only its caption.
        QCOMPARE(page->failsafeValue()->accessibleName(), QStringLiteral("Throttle position: ") + QString::number(held));
        rig->settle();
        QCOMPARE(rig->writes(), 0);
        QCOMPARE(rig->entries(), (Entries{{kReceiver, kPointN}, {kReceiver, kPointA}}));
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QCOMPARE(host->messages, message.isEmpty() ? QStringList() : QStringList{message});
        // Reports after the end change nothing.
        rig->report(throttle(333));
        QCOMPARE(page->capturedValue(), reported.isEmpty() ? 0 : reported.last());
    }

    // Every other way a capture ends: the device's state afterwards and the page's.
    void endings_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<Entries>("entries");
        QTest::newRow("enter refused") << "refused" << Entries{{kReceiver, kPointN}};
        // The device may have taken it: the page leaves it as Close does.
        QTest::newRow("enter unanswered") << "timeout" << Entries{{kReceiver, kPointN}, {kReceiver, kPointA}};
        QTest::newRow("closed while starting") << "closeWhileStarting" << Entries{{kReceiver, kPointN}, {kReceiver, kPointA}};
        QTest::newRow("page left") << "left" << Entries{{kReceiver, kPointN}, {0, 0}};
        QTest::newRow("page left while starting") << "leftWhileStarting" << Entries{{kReceiver, kPointN}, {0, 0}};
        QTest::newRow("page removed") << "removed" << Entries{{kReceiver, kPointN}, {0, 0}};
        QTest::newRow("page removed while starting") << "removedWhileStarting" << Entries{{kReceiver, kPointN}, {0, 0}};
        QTest::newRow("device lost") << "lost" << Entries{};
    }
    void endings()
    {
        QFETCH(QString, ending);
        QFETCH(Entries, entries);
        if (ending == QLatin1String("refused"))
            rig->refusedPoints.insert(kPointN);
        if (ending == QLatin1String("timeout"))
            rig->silentPoints.insert(kPointN);
        auto *page = new RXFailsafePage(rig->device.get(), host.get());
        host->show();
        page->startButton()->click();
        QCOMPARE(page->capture(), Capture::starting);
        QVERIFY(page->panel()->isOpen());
        if (ending == QLatin1String("closeWhileStarting"))
            page->closeButton()->click();
        if (ending == QLatin1String("leftWhileStarting"))
            page->onPageExit();
        if (ending == QLatin1String("removedWhileStarting"))
            delete std::exchange(page, nullptr);
        rig->settle();
        if (ending == QLatin1String("left"))
            page->onPageExit();
        if (ending == QLatin1String("removed"))
            delete std::exchange(page, nullptr);
        if (ending == QLatin1String("lost")) {
            rig->device.reset();
            QCOMPARE(page->capture(), Capture::idle);
            QVERIFY(!page->panel()->isOpen());
            rig->settle();
            return;
        }
        rig->settle();
        QCOMPARE(rig->entries(), entries);
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QCOMPARE(rig->device->parameter(2050)->value(), 250);
        if (ending == QLatin1String("timeout"))
            QCOMPARE(host->messages, QStringList{QStringLiteral(
                "The device did not answer the start of the capture. It may have started it, so it is told to "
                "leave it again; start the scan again.")});
        else
            QVERIFY(host->messages.isEmpty());
        if (page) {
            QCOMPARE(page->capture(), Capture::idle);
            QVERIFY(!page->panel()->isOpen());
            // A new capture starts afresh.
            rig->refusedPoints.clear();
            rig->silentPoints.clear();
            page->startButton()->click();
            rig->settle();
            QCOMPARE(page->capture(), Capture::capturing);
            QCOMPARE(page->capturedValue(), 0);
        }
    }

    // The device does not take the command that ends the capture: the pilot
    // is told, the panel comes back with the warning, and Close sends the
    // same command again.
    void leaveRefused_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("silent"); // unanswered, else refused
        QTest::addColumn<Entry>("leaveTo");
        QTest::addColumn<int>("held");
        QTest::newRow("close refused") << "close" << false << Entry{kReceiver, kPointA} << 250;
        QTest::newRow("close unanswered") << "close" << true << Entry{kReceiver, kPointA} << 250;
        QTest::newRow("save refused") << "save" << false << Entry{kReceiver, kPointA} << -700;
    }
    void leaveRefused()
    {
        QFETCH(QString, ending);
        QFETCH(bool, silent);
        QFETCH(Entry, leaveTo);
        QFETCH(int, held);
        const QString warning = QStringLiteral("The device did not leave the failsafe capture: the throttle output may "
                                               "still be live. Keep clear of the motor and press Close to try again.");
        auto *page = capturing();
        rig->report(throttle(-700));
        (silent ? rig->silentPoints : rig->refusedPoints).insert(kPointA);
        if (ending == QLatin1String("close"))
            page->closeButton()->click();
        if (ending == QLatin1String("save"))
            page->saveButton()->click();
        rig->settle();
        QCOMPARE(page->capture(), Capture::leaveFailed);
        QVERIFY(page->panel()->isOpen());
        QCOMPARE(host->messages, QStringList{warning});
        QVERIFY(page->warning()->isVisibleTo(page));
        QCOMPARE(page->warning()->text(), warning);
        QVERIFY(!page->saveButton()->isVisibleTo(page));
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QCOMPARE(rig->device->parameter(2050)->value(), held);
        QCOMPARE(rig->writes(), 0);
        // Close sends the leave again; this time the device takes it.
        rig->refusedPoints.clear();
        rig->silentPoints.clear();
        page->closeButton()->click();
        rig->settle();
        QCOMPARE(page->capture(), Capture::idle);
        QVERIFY(!page->panel()->isOpen());
        QCOMPARE(rig->entries(), (Entries{{kReceiver, kPointN}, leaveTo, leaveTo}));
        QCOMPARE(host->messages.size(), 1);
        // The page told it: nothing stood in the message bar.
        QVERIFY(host->standingTexts().isEmpty());
        // A new capture shows no warning.
        page->startButton()->click();
        rig->settle();
        QCOMPARE(page->capture(), Capture::capturing);
        QVERIFY(!page->warning()->isVisibleTo(page));
        QVERIFY(page->saveButton()->isVisibleTo(page));
    }

    // The warning's Close pressed again before the device answered: one
    // command on its way, not two.
    void closePressedTwiceSendsOnce()
    {
        auto *page = capturing();
        rig->refusedPoints.insert(kPointA);
        page->closeButton()->click();
        rig->settle();
        QCOMPARE(page->capture(), Capture::leaveFailed);
        rig->refusedPoints.clear();
        page->closeButton()->click();
        page->closeButton()->click();
        page->onPageExit();
        rig->settle();
        QCOMPARE(page->capture(), Capture::idle);
        QCOMPARE(rig->entries(), (Entries{{kReceiver, kPointN}, {kReceiver, kPointA}, {kReceiver, kPointA}}));
        QVERIFY(host->standingTexts().isEmpty());
    }

    // Once the page is left or gone, a leave the device does not take stands
    // in the window's message bar with an action that sends it again, until
    // the device takes it.
    void refusalOutlivesThePage_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("silent"); // unanswered, else refused
        QTest::addColumn<Entries>("entries");
        const Entry n{kReceiver, kPointN};
        const Entry a{kReceiver, kPointA};
        const Entry none{0, 0};
        QTest::newRow("page left, refused") << "left" << false << Entries{n, none};
        QTest::newRow("page left, unanswered") << "left" << true << Entries{n, none};
        QTest::newRow("page removed, refused") << "removed" << false << Entries{n, none};
        QTest::newRow("page left with the close on its way") << "closeThenLeft" << false << Entries{n, a};
        QTest::newRow("page left with the warning shown") << "warningThenLeft" << false << Entries{n, a, none};
    }
    void refusalOutlivesThePage()
    {
        QFETCH(QString, ending);
        QFETCH(bool, silent);
        QFETCH(Entries, entries);
        const QString standing = QStringLiteral("The device did not leave the failsafe capture: the throttle output may "
                                                "still be live. Keep clear of the motor and send the command again. | Send again");
        QPointer<RXFailsafePage> page = capturing();
        // Point A of the receiver menu and of none.
        (silent ? rig->silentPoints : rig->refusedPoints).insert(kPointA);
        if (ending == QLatin1String("closeThenLeft"))
            page->closeButton()->click();
        if (ending == QLatin1String("warningThenLeft")) {
            page->closeButton()->click();
            rig->settle();
            QCOMPARE(page->capture(), Capture::leaveFailed);
            QVERIFY(host->standingTexts().isEmpty());
        }
        if (ending == QLatin1String("removed"))
            delete page;
        else
            page->onPageExit();
        rig->settle();
        QCOMPARE(host->standingTexts(), QStringList{standing});
        // Only the warning the page showed while it was on screen was told in passing.
        QCOMPARE(host->messages.size(), ending == QLatin1String("warningThenLeft") ? 1 : 0);
        if (page) {
            // The left page shows nothing of it.
            QCOMPARE(page->capture(), Capture::idle);
            QVERIFY(!page->warning()->isVisibleTo(page));
            delete page;
            rig->settle();
            QCOMPARE(host->standingTexts(), QStringList{standing});
        }
        // Sent again, still refused: the message stays.
        host->runStandingAction();
        rig->settle();
        QCOMPARE(host->standingTexts(), QStringList{standing});
        // Sent again, taken: the message goes.
        rig->refusedPoints.clear();
        rig->silentPoints.clear();
        host->runStandingAction();
        rig->settle();
        QVERIFY(host->standingTexts().isEmpty());
        QCOMPARE(rig->entries(), entries + Entries(2, entries.last()));
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QCOMPARE(rig->writes(), 0);
    }

    // The device goes while the refusal stands: the message goes without a word.
    void deviceGoneEndsTheRefusal()
    {
        auto *page = capturing();
        rig->refusedPoints.insert(kPointA);
        page->onPageExit();
        rig->settle();
        QCOMPARE(host->standingTexts().size(), 1);
        const QStringList messages = host->messages;
        rig->device.reset();
        rig->settle();
        QVERIFY(host->standingTexts().isEmpty());
        QCOMPARE(host->messages, messages);
        QCOMPARE(page->capture(), Capture::idle);
    }

    // A new capture on a page made again takes the standing refusal back: its
    // own Close ends it, and the message goes.
    void newCaptureTakesTheRefusalBack()
    {
        auto *page = capturing();
        rig->refusedPoints.insert(kPointA);
        delete page;
        rig->settle();
        QCOMPARE(host->standingTexts().size(), 1);
        rig->refusedPoints.clear();
        page = capturing();
        QVERIFY(host->standingTexts().isEmpty());
        page->closeButton()->click();
        rig->settle();
        QCOMPARE(page->capture(), Capture::idle);
        delete page;
        rig->settle();
        QVERIFY(host->standingTexts().isEmpty());
        QCOMPARE(rig->entries().last(), (Entry{kReceiver, kPointA}));
    }

    // The pilot presses again while the device's answers are on their way
    // (each 60 ms late, the presses 20 ms apart): when the last press was a
    // leave, the last point the device takes is out of the capture, even
    // where a leave was still on its way when a new capture began; when it
    // was a start, the capture runs.
    void pressesWithinOneAnswer_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<Capture>("shown");
        QTest::addColumn<Entry>("last");
        const Entry a{kReceiver, kPointA};
        const Entry none{0, 0};
        const Entry n{kReceiver, kPointN};
        QTest::newRow("close, start, close") << QStringList{"close", "start", "close"} << Capture::idle << a;
        QTest::newRow("close, start, save") << QStringList{"close", "start", "save"} << Capture::idle << a;
        QTest::newRow("close, start, page turned") << QStringList{"close", "start", "left"} << Capture::idle << none;
        QTest::newRow("close, start, page removed") << QStringList{"close", "start", "removed"} << Capture::idle << none;
        QTest::newRow("save, start, page turned") << QStringList{"save", "start", "left"} << Capture::idle << none;
        QTest::newRow("close, start, close, start") << QStringList{"close", "start", "close", "start"} << Capture::capturing << n;
        QTest::newRow("start, close") << QStringList{"start", "close"} << Capture::idle << a;
        QTest::newRow("start, page turned") << QStringList{"start", "left"} << Capture::idle << none;
    }
    void pressesWithinOneAnswer()
    {
        QFETCH(QStringList, presses);
        QFETCH(Capture, shown);
        QFETCH(Entry, last);
        // A capture runs unless the pilot starts one first.
        QPointer<RXFailsafePage> page = presses.first() == QLatin1String("start")
            ? new RXFailsafePage(rig->device.get(), host.get())
            : capturing();
        host->show();
        rig->link.latencyMs = 60;
        for (const QString &press : presses) {
            if (press == QLatin1String("start"))
                page->startButton()->click();
            if (press == QLatin1String("close"))
                page->closeButton()->click();
            if (press == QLatin1String("save"))
                page->saveButton()->click();
            if (press == QLatin1String("left"))
                page->onPageExit();
            if (press == QLatin1String("removed"))
                delete page;
            rig->scheduler.advance(20);
        }
        rig->settle();
        QCOMPARE(rig->entries().last(), last);
        // The point the device took last.
        QCOMPARE((Entry{code(*rig->device->currentMenuType()), code(*rig->device->currentMenuPoint())}), last);
        if (page) {
            QCOMPARE(page->capture(), shown);
            QCOMPARE(page->panel()->isOpen(), shown != Capture::idle);
        }
        QCOMPARE(rig->device->hasMenuStatusCallback(), shown == Capture::capturing);
        QVERIFY(host->messages.isEmpty());
        QVERIFY(host->standingTexts().isEmpty());
        QCOMPARE(rig->writes(), 0);
    }

    // The device takes another page's menu point while a refusal of the
    // leave stands: its output no longer follows the stick, so the message
    // goes without a word and nothing more is sent.
    void anotherPointEndsTheRefusal_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("page turned") << "left";
        QTest::newRow("page removed") << "removed";
        QTest::newRow("next page entered at once") << "leftAndNext";
    }
    void anotherPointEndsTheRefusal()
    {
        QFETCH(QString, ending);
        constexpr int kPointM = 12;
        QPointer<RXFailsafePage> page = capturing();
        rig->refusedPoints.insert(kPointA);
        if (ending == QLatin1String("removed"))
            delete page;
        else
            page->onPageExit();
        auto *telemetry = new RXTelemPage(rig->device.get(), host.get());
        if (ending != QLatin1String("leftAndNext")) {
            rig->settle();
            QCOMPARE(host->standingTexts().size(), 1);
        }
        // The pager shows the next page: it enters its own point.
        telemetry->onPageEnter();
        rig->settle();
        QVERIFY(host->standingTexts().isEmpty());
        QVERIFY(host->messages.isEmpty());
        QCOMPARE(rig->entries(), (Entries{{kReceiver, kPointN}, {0, 0}, {kReceiver, kPointM}}));
        if (page) {
            QCOMPARE(page->capture(), Capture::idle);
            // Shown again, the page has nothing to tell and starts afresh.
            telemetry->onPageExit();
            rig->refusedPoints.clear();
            page->startButton()->click();
            rig->settle();
            QCOMPARE(page->capture(), Capture::capturing);
            QVERIFY(!page->warning()->isVisibleTo(page));
        }
    }

    void demoModeNeverCaptures()
    {
        QVDeviceManager::setDemoMode(true);
        rig->link.silent = true;
        auto *page = new RXFailsafePage(rig->device.get(), host.get());
        host->show();
        page->startButton()->click();
        rig->settle();
        QCOMPARE(page->capture(), Capture::idle);
        QVERIFY(!page->panel()->isOpen());
    }

    void textsFollowTheLanguage()
    {
        auto *page = capturing();
        rig->report(throttle(-12));
        QCOMPARE(page->pageTitle(*AppLocalizations::of(host.get())), QStringLiteral("Failsafe position"));
        QVERIFY(showsText(page, QStringLiteral("Throttle position")));
        QVERIFY(showsText(page, QStringLiteral("Move the stick...")));
        QCOMPARE(page->saveButton()->text(), QStringLiteral("Save"));
        host->localization.setLanguageCode(QStringLiteral("de"));
        QCOMPARE(page->pageTitle(*AppLocalizations::of(host.get())), QStringLiteral("Failsafe Position"));
        QVERIFY(showsText(page, QStringLiteral("Gasstellung")));
        QVERIFY(showsText(page, QStringLiteral("Bewege den Stick...")));
        QCOMPARE(page->valueLine()->text(), QStringLiteral("Value: -12"));
        QCOMPARE(page->closeButton()->text(), QStringLiteral("Schließen"));
        QCOMPARE(page->startButton()->text(), QStringLiteral("Scan starten"));
    }

private:
    RXFailsafePage *capturing()
    {
        auto *page = new RXFailsafePage(rig->device.get(), host.get());
        page->resize(host->size());
        host->show();
        page->startButton()->click();
        rig->settle();
        [&] { QCOMPARE(page->capture(), Capture::capturing); }();
        return page;
    }

    std::unique_ptr<ReceiverPageRig> rig;
    std::unique_ptr<MenuPageHost> host;
};

QTEST_MAIN(TstFailsafePage)
#include "tst_failsafe_page.moc"
