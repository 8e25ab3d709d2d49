#pragma once

#include "platform/scheduler.h"

#include <map>

// A Scheduler on a clock that moves only when the test says so. advance()
// runs every due callback in time order, including ones scheduled meanwhile,
// and lets the event loop deliver what the callbacks posted.
class ManualScheduler final : public Scheduler
{
public:
    ManualScheduler() = default;
    // Runs out what is still due, as the application's scheduler does at the
    // end of the run (QtScheduler::runOut).
    ~ManualScheduler() override;

    qint64 nowMs() const override { return m_now; }
    TimerId callLater(int delayMs, const QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    void advance(qint64 ms);
    // Advances in steps of stepMs until pred() holds or maxMs have passed;
    // returns whether pred() held.
    bool advanceUntil(const std::function<bool()> &pred, qint64 maxMs, qint64 stepMs = 1);
    int pendingCount() const { return int(m_queue.size()); }

private:
    void runFirst();

    struct Entry {
        TimerId id;
        QPointer<const QObject> context;
        bool guarded;
        std::function<void()> fn;
    };
    // Keyed by (due time, id): ties run in the order they were scheduled.
    std::map<std::pair<qint64, TimerId>, Entry> m_queue;
    qint64 m_now = 0;
    TimerId m_nextId = 1;
};
