#include "platform/scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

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

} // namespace

struct QtScheduler::Impl {
    QElapsedTimer clock;
    QHash<TimerId, QTimer *> timers;
    // Zero-delay calls skip the timer machinery: one posted event each, to
    // this object, which takes any still pending with it when it goes. A
    // reply's hand-over to its waiting coroutine is such a call, several
    // per exchange on the line.
    QObject poster;
    QHash<TimerId, GuardedCall> immediate;
    TimerId nextId = 1;
};

QtScheduler::QtScheduler() : d(new Impl)
{
    d->clock.start();
}

QtScheduler::~QtScheduler()
{
    for (QTimer *t : std::as_const(d->timers))
        delete t;
    delete d;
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
            &d->poster,
            [this, id] {
                if (const auto pending = d->immediate.take(id); pending.fn)
                    pending();
            },
            Qt::QueuedConnection);
        return id;
    }
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, call = std::move(call)] {
        if (QTimer *self = d->timers.take(id))
            self->deleteLater();
        call();
    });
    d->timers.insert(id, timer);
    timer->start(delayMs);
    return id;
}

void QtScheduler::cancel(TimerId id)
{
    if (d->immediate.remove(id))
        return;
    if (QTimer *t = d->timers.take(id)) {
        t->stop();
        t->deleteLater();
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
