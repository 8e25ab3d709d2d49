#include "platform/scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimerEvent>

namespace {

struct GuardedCall {
    QPointer<const QObject> guard;
    bool guarded = false;
    std::function<void()> fn;

    void operator()() const
    {
        if (!guarded || guard)
            fn();
    }
};

// Delayed calls are timers of one object rather than a QTimer each: nothing
// to allocate, and nothing to delete later (a deferred delete costs the
// event loop another turn, several a second while the keep-alive runs).
class TimerHost : public QObject
{
public:
    std::function<void(int)> fired;

protected:
    void timerEvent(QTimerEvent *event) override { fired(event->timerId()); }
};

struct DelayedCall {
    Scheduler::TimerId id;
    GuardedCall call;
};

} // namespace

struct QtScheduler::Impl {
    QElapsedTimer clock;
    // Also the target of zero-delay calls: one posted event each, which takes
    // any still pending with it when it goes. A reply's hand-over to its
    // waiting coroutine is such a call, several per exchange on the line.
    TimerHost host;
    QHash<TimerId, int> qtTimers;
    QHash<int, DelayedCall> delayed;
    QHash<TimerId, GuardedCall> immediate;
    TimerId nextId = 1;
};

QtScheduler::QtScheduler() : d(new Impl)
{
    d->clock.start();
    d->host.fired = [this](int qtTimer) {
        d->host.killTimer(qtTimer);
        const auto pending = d->delayed.constFind(qtTimer);
        if (pending == d->delayed.cend())
            return;
        const DelayedCall due = *pending;
        d->delayed.erase(pending);
        d->qtTimers.remove(due.id);
        due.call();
    };
}

QtScheduler::~QtScheduler()
{
    delete d;
}

void QtScheduler::runOut()
{
    for (int left = kRunOutBound; left > 0; --left) {
        TimerId first = 0;
        for (auto it = d->immediate.cbegin(); it != d->immediate.cend(); ++it)
            first = first == 0 ? it.key() : qMin(first, it.key());
        for (auto it = d->qtTimers.cbegin(); it != d->qtTimers.cend(); ++it)
            first = first == 0 ? it.key() : qMin(first, it.key());
        if (first == 0)
            return;
        GuardedCall call = d->immediate.take(first);
        if (const int qtTimer = d->qtTimers.take(first)) {
            d->host.killTimer(qtTimer);
            call = d->delayed.take(qtTimer).call;
        }
        if (call.fn)
            call();
    }
}

qint64 QtScheduler::nowMs() const
{
    return d->clock.elapsed();
}

Scheduler::TimerId QtScheduler::callLater(int delayMs, const QObject *context, std::function<void()> fn)
{
    const TimerId id = d->nextId++;
    GuardedCall call{QPointer<const QObject>(context), context != nullptr, std::move(fn)};
    if (delayMs <= 0) {
        d->immediate.insert(id, std::move(call));
        QMetaObject::invokeMethod(
            &d->host,
            [this, id] {
                if (const auto pending = d->immediate.take(id); pending.fn)
                    pending();
            },
            Qt::QueuedConnection);
        return id;
    }
    const int qtTimer = d->host.startTimer(delayMs, Qt::PreciseTimer);
    Q_ASSERT(qtTimer != 0);
    d->qtTimers.insert(id, qtTimer);
    d->delayed.insert(qtTimer, {id, std::move(call)});
    return id;
}

void QtScheduler::cancel(TimerId id)
{
    if (d->immediate.remove(id))
        return;
    if (const int qtTimer = d->qtTimers.take(id)) {
        d->host.killTimer(qtTimer);
        d->delayed.remove(qtTimer);
    }
}

void SchedulerTimer::start(int delayMs, std::function<void()> fn)
{
    stop();
    m_id = m_scheduler->callLater(delayMs, nullptr, [this, fn = std::move(fn)] {
        m_id = 0;
        fn();
    });
}

void SchedulerTimer::stop()
{
    if (m_id != 0) {
        m_scheduler->cancel(m_id);
        m_id = 0;
    }
}

void PeriodicTimer::start(int intervalMs, std::function<void()> fn)
{
    m_intervalMs = intervalMs;
    m_fn = std::move(fn);
    arm();
}

void PeriodicTimer::stop()
{
    m_timer.stop();
}

void PeriodicTimer::arm()
{
    m_timer.start(m_intervalMs, [this] {
        // Re-arm first, so that fn may stop the timer; call a copy, as fn may
        // destroy the timer's owner.
        arm();
        auto fn = m_fn;
        fn();
    });
}
