#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <functional>

#include <qcoro/qcorotask.h>

// Every delay, timeout and periodic timer of the application goes through a
// Scheduler, so that tests can drive multi-second flows on a manual clock.
class Scheduler
{
public:
    using TimerId = quint64;

    // How many calls running out a scheduler makes at most (see
    // QtScheduler::runOut): only a timer that re-arms itself for ever needs more.
    static constexpr int kRunOutBound = 10000;

    virtual ~Scheduler() = default;

    // Monotonic milliseconds; only differences are meaningful.
    virtual qint64 nowMs() const = 0;

    // Runs fn once on the event loop, delayMs from now. It never runs after
    // cancel(id), nor after context (when given) has been destroyed.
    virtual TimerId callLater(int delayMs, const QObject *context, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;

    // co_await scheduler.sleep(ms): resumes the coroutine after ms. The caller
    // must check afterwards that the objects it touches still exist.
    auto sleep(int delayMs)
    {
        struct Awaiter {
            Scheduler *scheduler;
            int delayMs;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle)
            {
                scheduler->callLater(delayMs, nullptr, [handle] { handle.resume(); });
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{this, delayMs};
    }
};

// The Scheduler of the running application, on QTimer and a monotonic clock.
class QtScheduler final : public Scheduler
{
public:
    QtScheduler();
    ~QtScheduler() override;

    qint64 nowMs() const override;
    TimerId callLater(int delayMs, const QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    // Runs every call still due at once, in the order they were asked for,
    // including calls they ask for. For the end of the run, once the
    // application's objects are gone: a coroutine still waiting here would
    // otherwise never resume, and its frame, with all it holds, would be lost.
    // Each finds its owner gone, as its guards check, and returns.
    void runOut();

private:
    struct Impl;
    Impl *d;
};

// A one-shot timer owned by an object: restarting replaces the pending call,
// destruction cancels it.
class SchedulerTimer
{
public:
    explicit SchedulerTimer(Scheduler &scheduler) : m_scheduler(&scheduler) {}
    ~SchedulerTimer() { stop(); }
    SchedulerTimer(const SchedulerTimer &) = delete;
    SchedulerTimer &operator=(const SchedulerTimer &) = delete;

    void start(int delayMs, std::function<void()> fn);
    void stop();
    bool isActive() const { return m_id != 0; }

private:
    Scheduler *m_scheduler;
    Scheduler::TimerId m_id = 0;
};

// A periodic timer: fn runs every intervalMs until stop() or destruction.
class PeriodicTimer
{
public:
    explicit PeriodicTimer(Scheduler &scheduler) : m_timer(scheduler) {}

    void start(int intervalMs, std::function<void()> fn);
    void stop();
    bool isActive() const { return m_timer.isActive(); }

private:
    void arm();

    SchedulerTimer m_timer;
    std::function<void()> m_fn;
    int m_intervalMs = 0;
};
