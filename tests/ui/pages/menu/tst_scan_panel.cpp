// How the scan panel's rows come in: a new active row fades in from a
// little to the left in 280 ms and the same row again draws nothing anew; a
// history that grows at the top slides its new rows in, one filled afresh
// shows them at once.

#include "ui/pages/menu/scan_panel.h"

#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QTest>
#include <QVariantAnimation>

class TstScanPanel : public QObject
{
    Q_OBJECT

private slots:
    void activeRowFadesIn_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("another reading") << "SBUS2" << true;
        QTest::newRow("the same reading") << "SBUS" << false;
    }
    void activeRowFadesIn()
    {
        QFETCH(QString, second);
        QFETCH(bool, replaced);
        QWidget host;
        auto *active = new ScanActiveRow(&host);
        host.show();
        active->setRow(ScanIndicator::pending, QStringLiteral("SBUS"));
        ScanRow *first = active->row();
        QVERIFY(first);
        QTRY_VERIFY_WITH_TIMEOUT(!first->graphicsEffect(), 3000);
        QCOMPARE(active->layout()->contentsMargins().left(), 0);

        active->setRow(ScanIndicator::pending, second);
        QCOMPARE(active->row() != first, replaced);
        QCOMPARE(active->text(), second);
        if (!replaced)
            return;
        // Coming in: faint and to the left.
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(active->row()->graphicsEffect());
        QVERIFY(fade);
        QVERIFY(fade->opacity() < 0.5);
        QVERIFY(active->layout()->contentsMargins().left() > ScanActiveRow::kSlideFrom / 2);
        // Half its time on, it is still coming in; then it is drawn as any
        // row. Its animation is held there, whatever the clock did meanwhile.
        auto *in = active->row()->findChild<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(in);
        QCOMPARE(in->state(), QAbstractAnimation::Running);
        QCOMPARE(in->duration(), kScanRowInMs);
        in->pause();
        in->setCurrentTime(kScanRowInMs / 2);
        QVERIFY(active->row()->graphicsEffect());
        QVERIFY(fade->opacity() > 0.5 && fade->opacity() < 1.0);
        const int left = active->layout()->contentsMargins().left();
        QVERIFY(left > 0 && left < ScanActiveRow::kSlideFrom / 2);
        in->resume();
        QTRY_VERIFY_WITH_TIMEOUT(!active->row()->graphicsEffect(), 3000);
        QCOMPARE(active->layout()->contentsMargins().left(), 0);
    }

    void historyRows_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("slidingIn"); // rows still opening their place
        QTest::newRow("a reading given up slides in") << QStringList{"SBUS"} << QStringList{"SBUS2", "SBUS"} << 1;
        QTest::newRow("two at once slide in") << QStringList{"SBUS"} << QStringList{"PPM", "SBUS2", "SBUS"} << 2;
        QTest::newRow("a new scan fills it afresh") << QStringList{"SBUS2", "SBUS"} << QStringList{"PPM"} << 0;
        QTest::newRow("unchanged") << QStringList{"SBUS2", "SBUS"} << QStringList{"SBUS2", "SBUS"} << 0;
    }
    void historyRows()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, slidingIn);
        QWidget host;
        auto *history = new ScanHistory(&host);
        host.show();
        history->showRows(ScanIndicator::failed, before);
        const auto opening = [history] {
            int n = 0;
            for (ScanRow *row : history->widget()->findChildren<ScanRow *>())
                n += row->maximumHeight() < row->sizeHint().height() ? 1 : 0;
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(opening(), 0, 3000);
        history->showRows(ScanIndicator::failed, after);
        QCOMPARE(history->texts(), after);
        QCOMPARE(opening(), slidingIn);
        QTRY_COMPARE_WITH_TIMEOUT(opening(), 0, 3000);
        QCOMPARE(history->texts(), after);
    }
};

QTEST_MAIN(TstScanPanel)
#include "tst_scan_panel.moc"
