/*
 * Checks a slot that hands a single value to a waiting coroutine, with an optional time limit.
 * Each test has its own manual clock, starts waitFor() on the slot and then uses complete() and
 * advance() to decide whether the value or the time-out comes first. The coroutine holds its own
 * OneShot object, so these tests also depend on copies sharing one state.
 */
#include "coro_test.h"
#include "manual_scheduler.h"
#include "platform/one_shot.h"

#include <QTest>

namespace {

// Not a lambda: a coroutine's captures would die while it waits.
QCoro::Task<int> waitFor(OneShot<int> slot, int timeoutMs)
{
    // An empty result means the wait timed out; it becomes -1, which no test delivers as a value.
    const std::optional<int> value = co_await slot.wait(timeoutMs);
    co_return value.value_or(-1);
}

} // namespace

class TstOneShot : public QObject
{
    Q_OBJECT

private slots:
    // deliverAtMs: when the value comes, -1 before the wait starts.
    void valueOrTimeout_data()
    {
        QTest::addColumn<int>("deliverAtMs");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("expected"); // -1: the wait timed out
        QTest::addColumn<bool>("accepted");
        QTest::newRow("value before the wait") << -1 << 100 << 7 << true;
        QTest::newRow("value during the wait") << 50 << 100 << 7 << true;
        QTest::newRow("value after the timeout") << 150 << 100 << -1 << false;
        QTest::newRow("no limit") << 60000 << -1 << 7 << true;
    }
    void valueOrTimeout()
    {
        QFETCH(int, deliverAtMs);
        QFETCH(int, timeoutMs);
        QFETCH(int, expected);
        QFETCH(bool, accepted);
        ManualScheduler scheduler;
        const OneShot<int> slot(scheduler);
        if (deliverAtMs < 0)
            QVERIFY(slot.complete(7));
        CoroResult<int> result(waitFor(slot, timeoutMs));
        if (deliverAtMs >= 0) {
            // In the "after the timeout" row this moves to 150 ms, past the limit of 100, so the
            // wait has expired and complete() must refuse the 7.
            scheduler.advance(deliverAtMs);
            QCOMPARE(slot.complete(7), accepted);
        }
        // complete() only queues the waiter, so the clock must run once more before the result is
        // there.
        scheduler.advance(1);
        QVERIFY(result.done());
        QCOMPARE(result.value(), expected);
        QCOMPARE(slot.expired(), expected < 0);
        QVERIFY(!slot.isOpen());
    }

    void firstValueWins()
    {
        ManualScheduler scheduler;
        const OneShot<int> slot(scheduler);
        CoroResult<int> result(waitFor(slot, 100));
        QVERIFY(slot.complete(1));
        QVERIFY(!slot.complete(2));
        // Goes well past the limit of 100 ms: the time-out must not undo a value already accepted.
        scheduler.advance(200);
        QCOMPARE(result.value(), 1);
        QVERIFY(!slot.expired());
    }

    // Whoever delivers the value finishes its own work before the waiter runs.
    void waiterResumesFromTheEventLoop()
    {
        ManualScheduler scheduler;
        const OneShot<int> slot(scheduler);
        CoroResult<int> result(waitFor(slot, 100));
        slot.complete(3);
        QVERIFY(!result.done());
        // Runs what is due now without moving the time.
        scheduler.advance(0);
        QVERIFY(result.done());
        QCOMPARE(result.value(), 3);
    }
};

QTEST_GUILESS_MAIN(TstOneShot)
#include "tst_one_shot.moc"
