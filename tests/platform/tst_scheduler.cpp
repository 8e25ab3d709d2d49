#include "manual_scheduler.h"

#include "platform/one_shot.h"

#include <QTest>

#include <memory>

// A capturing lambda must not be a coroutine: its captures die with the
// temporary while the coroutine is suspended.
static QCoro::Task<> sleepThenSet(Scheduler &s, int ms, bool *flag)
{
    co_await s.sleep(ms);
    *flag = true;
}

// Waits for a value that never comes and for a time that never passes on its own.
static QCoro::Task<> waitForAnswer(OneShot<int> answer, QStringList *ended)
{
    const std::optional<int> value = co_await answer.wait(60'000);
    *ended << (value ? QStringLiteral("answered") : QStringLiteral("timed out"));
}

class TestScheduler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void manualClockRunsInTimeOrder()
    {
        ManualScheduler s;
        QList<int> order;
        s.callLater(30, nullptr, [&] { order << 30; });
        s.callLater(10, nullptr, [&] { order << 10; s.callLater(5, nullptr, [&] { order << 15; }); });
        s.callLater(10, nullptr, [&] { order << 11; });
        s.advance(29);
        QCOMPARE(order, (QList<int>{10, 11, 15}));
        QCOMPARE(s.nowMs(), 29);
        s.advance(1);
        QCOMPARE(order, (QList<int>{10, 11, 15, 30}));
    }

    void cancelledAndOrphanedCallsNeverRun()
    {
        ManualScheduler s;
        int runs = 0;
        auto id = s.callLater(5, nullptr, [&] { ++runs; });
        s.cancel(id);
        auto *context = new QObject;
        s.callLater(5, context, [&] { ++runs; });
        delete context;
        s.advance(10);
        QCOMPARE(runs, 0);
    }

    void periodicTimerCanStopFromItsCallback()
    {
        ManualScheduler s;
        PeriodicTimer timer(s);
        int ticks = 0;
        timer.start(250, [&] {
            if (++ticks == 3)
                timer.stop();
        });
        s.advance(2000);
        QCOMPARE(ticks, 3);
        QVERIFY(!timer.isActive());
    }

    void periodicTimerStopsWithItsOwner()
    {
        ManualScheduler s;
        int ticks = 0;
        {
            PeriodicTimer timer(s);
            timer.start(100, [&] { ++ticks; });
            s.advance(250);
        }
        s.advance(1000);
        QCOMPARE(ticks, 2);
        QCOMPARE(s.pendingCount(), 0);
    }

    void coroutineSleepResumesOnTheManualClock()
    {
        ManualScheduler s;
        bool woke = false;
        auto task = sleepThenSet(s, 100, &woke);
        s.advance(99);
        QVERIFY(!woke);
        s.advance(1);
        QVERIFY(woke);
    }

    void qtSchedulerRunsOnTheEventLoop()
    {
        QtScheduler s;
        bool ran = false;
        s.callLater(1, nullptr, [&] { ran = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ran, 2000);
        bool cancelled = true;
        auto id = s.callLater(1, nullptr, [&] { cancelled = false; });
        s.cancel(id);
        QTest::qWait(20);
        QVERIFY(cancelled);
    }

    // Zero-delay calls take their own path (no timer): they must keep their
    // order and still honour cancel, a destroyed context and a destroyed
    // scheduler.
    void qtSchedulerZeroDelayCallsKeepOrderAndGuards()
    {
        QStringList ran;
        auto scheduler = std::make_unique<QtScheduler>();
        auto context = std::make_unique<QObject>();
        scheduler->callLater(0, nullptr, [&] { ran << "first"; });
        const auto cancelled = scheduler->callLater(0, nullptr, [&] { ran << "cancelled"; });
        scheduler->callLater(0, context.get(), [&] { ran << "context gone"; });
        scheduler->callLater(-5, nullptr, [&] { ran << "negative delay"; });
        scheduler->callLater(0, nullptr, [&] {
            ran << "nested";
            scheduler->callLater(0, nullptr, [&] { ran << "queued from a call"; });
        });
        scheduler->cancel(cancelled);
        context.reset();
        QTRY_COMPARE_WITH_TIMEOUT(ran.size(), 4, 2000);
        QCOMPARE(ran, (QStringList{"first", "negative delay", "nested", "queued from a call"}));

        scheduler->callLater(0, nullptr, [&] { ran << "after the scheduler"; });
        scheduler.reset();
        QTest::qWait(20);
        QCOMPARE(ran.size(), 4);
    }

    // Delayed calls share one timer host: a call cancelled by another due at
    // the same moment stays cancelled, an id that has run cancels nothing
    // later (timer numbers are reused), and a destroyed context or
    // scheduler runs nothing.
    void qtSchedulerDelayedCallsKeepTheirGuards()
    {
        QStringList ran;
        auto scheduler = std::make_unique<QtScheduler>();
        auto context = std::make_unique<QObject>();
        Scheduler::TimerId second = 0;
        // Far enough apart that a busy machine between two of these lines
        // does not change which is due first.
        scheduler->callLater(50, nullptr, [&] {
            ran << "first";
            scheduler->cancel(second);
        });
        second = scheduler->callLater(50, nullptr, [&] { ran << "cancelled by the first"; });
        scheduler->callLater(50, context.get(), [&] { ran << "context gone"; });
        const auto early = scheduler->callLater(1, nullptr, [&] { ran << "early"; });
        context.reset();
        QTRY_COMPARE_WITH_TIMEOUT(ran.size(), 2, 2000);
        QTest::qWait(20);
        QCOMPARE(ran, (QStringList{"early", "first"}));

        scheduler->callLater(5, nullptr, [&] { ran << "after a stale cancel"; });
        scheduler->cancel(early);
        QTRY_COMPARE_WITH_TIMEOUT(ran.size(), 3, 2000);

        scheduler->callLater(5, nullptr, [&] { ran << "after the scheduler"; });
        scheduler.reset();
        QTest::qWait(20);
        QCOMPARE(ran.size(), 3);
    }

    // At the end of the run, waiting coroutines end (their frames are freed,
    // which the leak check sees), guards still hold, and calls asked for while
    // running out run too.
    void runOutEndsWhatStillWaits()
    {
        QStringList ran;
        auto scheduler = std::make_unique<QtScheduler>();
        auto context = std::make_unique<QObject>();
        bool slept = false;
        sleepThenSet(*scheduler, 60'000, &slept);
        waitForAnswer(OneShot<int>(*scheduler), &ran);
        scheduler->callLater(0, nullptr, [&] {
            ran << "due now";
            scheduler->callLater(30'000, nullptr, [&] { ran << "asked for while running out"; });
        });
        const auto cancelled = scheduler->callLater(10, nullptr, [&] { ran << "cancelled"; });
        scheduler->callLater(10, context.get(), [&] { ran << "context gone"; });
        scheduler->cancel(cancelled);
        context.reset();

        scheduler->runOut();
        QVERIFY(slept);
        QCOMPARE(ran, (QStringList{"timed out", "due now", "asked for while running out"}));
        scheduler.reset();
    }

    void manualSchedulerRunsOutWhenItEnds()
    {
        bool slept = false;
        {
            ManualScheduler s;
            sleepThenSet(s, 60'000, &slept);
        }
        QVERIFY(slept);
    }
};

QTEST_GUILESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
