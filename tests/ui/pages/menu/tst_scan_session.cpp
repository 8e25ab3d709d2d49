// The scan session's endings: whatever ends a run (its end, a new start),
// the step that awaited a device command finds its generation gone, the
// scan's timer on the device's clock does not fire and the page's listener
// slot is emptied, where the page still holds it; a timer replaced or
// stopped changes nothing else, and one started after the end (a panel that
// closes by itself) runs.

#include "ui/pages/menu/scan_session.h"

#include "ui/pages/menu/menu_page.h"

#include "menu_page_rig.h"

#include <QTest>

class TstScanSession : public QObject
{
    Q_OBJECT

private slots:
    void endings_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("generationHolds");
        QTest::addColumn<QStringList>("fired");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<bool>("slotFilled"); // the page's listener in the device's slot at the end
        QTest::newRow("running on") << "" << true << QStringList{"scan"} << true << true;
        QTest::newRow("ended") << "end" << false << QStringList{} << false << false;
        QTest::newRow("started anew") << "start" << false << QStringList{} << false << false;
        QTest::newRow("timer replaced") << "replace" << true << QStringList{"other"} << true << true;
        QTest::newRow("timer stopped") << "stopTimer" << true << QStringList{} << true << true;
        QTest::newRow("ended, then a timer") << "endThenTimer" << false << QStringList{"other"} << false << false;
        QTest::newRow("ended after another page took the slot") << "otherThenEnd" << false << QStringList{} << false
                                                                << true;
    }
    void endings()
    {
        QFETCH(QString, ending);
        QFETCH(bool, generationHolds);
        QFETCH(QStringList, fired);
        QFETCH(bool, listening);
        QFETCH(bool, slotFilled);
        MenuPageRig rig;
        MenuPage page(rig.device.get(), [](const AppLocalizations &) { return QString(); }, nullptr);
        QObject otherPage;
        ScanSession session(page);
        QStringList ran;
        const quint64 run = session.start();
        QVERIFY(!rig.device->hasMenuStatusCallback());
        session.listen();
        QVERIFY(rig.device->hasMenuStatusCallback());
        session.after(100, [&ran] { ran.append(QStringLiteral("scan")); });
        if (ending == QLatin1String("otherThenEnd"))
            rig.device->setMenuStatusCallback([](const MenuStatus &) {}, &otherPage);
        if (ending == QLatin1String("end") || ending == QLatin1String("endThenTimer") || ending == QLatin1String("otherThenEnd"))
            session.end();
        if (ending == QLatin1String("start"))
            session.start();
        if (ending == QLatin1String("replace") || ending == QLatin1String("endThenTimer"))
            session.after(50, [&ran] { ran.append(QStringLiteral("other")); });
        if (ending == QLatin1String("stopTimer"))
            session.stopTimer();
        rig.scheduler.advance(200);
        QCOMPARE(session.holds(run), generationHolds);
        QCOMPARE(ran, fired);
        QCOMPARE(session.listening(), listening);
        QCOMPARE(rig.device->hasMenuStatusCallback(), slotFilled);
        QVERIFY(!session.timerActive());
    }
};

QTEST_MAIN(TstScanSession)
#include "tst_scan_session.moc"
