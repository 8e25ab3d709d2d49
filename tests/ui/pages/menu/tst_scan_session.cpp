// The scan session's endings: whatever ends a run (its end, a new start),
// the step that awaited a device command finds its generation gone, the
// scan's timer does not fire and the page's listener slot is emptied; a
// timer replaced or stopped changes nothing else, and one started after the
// end (a panel that closes by itself) runs.

#include "ui/pages/menu/scan_session.h"

#include "manual_scheduler.h"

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
        QTest::addColumn<QList<bool>>("slot"); // every call of the listener, in order
        QTest::newRow("running on") << "" << true << QStringList{"scan"} << true << QList<bool>{false, true};
        QTest::newRow("ended") << "end" << false << QStringList{} << false << QList<bool>{false, true, false};
        QTest::newRow("started anew") << "start" << false << QStringList{} << false << QList<bool>{false, true, false};
        QTest::newRow("timer replaced") << "replace" << true << QStringList{"other"} << true << QList<bool>{false, true};
        QTest::newRow("timer stopped") << "stopTimer" << true << QStringList{} << true << QList<bool>{false, true};
        QTest::newRow("ended, then a timer") << "endThenTimer" << false << QStringList{"other"} << false
                                             << QList<bool>{false, true, false};
    }
    void endings()
    {
        QFETCH(QString, ending);
        QFETCH(bool, generationHolds);
        QFETCH(QStringList, fired);
        QFETCH(bool, listening);
        QFETCH(QList<bool>, slot);
        ManualScheduler scheduler;
        QList<bool> calls;
        ScanSession session(scheduler, [&calls](bool on) { calls.append(on); });
        QStringList ran;
        const quint64 run = session.start();
        session.listen();
        session.after(100, [&ran] { ran.append(QStringLiteral("scan")); });
        if (ending == QLatin1String("end") || ending == QLatin1String("endThenTimer"))
            session.end();
        if (ending == QLatin1String("start"))
            session.start();
        if (ending == QLatin1String("replace") || ending == QLatin1String("endThenTimer"))
            session.after(50, [&ran] { ran.append(QStringLiteral("other")); });
        if (ending == QLatin1String("stopTimer"))
            session.stopTimer();
        scheduler.advance(200);
        QCOMPARE(session.holds(run), generationHolds);
        QCOMPARE(ran, fired);
        QCOMPARE(session.listening(), listening);
        QCOMPARE(calls, slot);
        QVERIFY(!session.timerActive());
    }
};

QTEST_MAIN(TstScanSession)
#include "tst_scan_session.moc"
