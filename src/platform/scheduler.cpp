#include "platform/scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

struct QtScheduler::Impl {
    QElapsedTimer clock;
    QHash<TimerId, QTimer *> timers;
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
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QPointer<const QObject> guard(context);
    const bool guarded = context != nullptr;
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, guard, guarded, fn = std::move(fn)] {
        QTimer *self = d->timers.take(id);
        if (self)
            self->deleteLater();
        if (guarded && !guard)
            return;
        fn();
    });
    d->timers.insert(id, timer);
    timer->start(qMax(0, delayMs));
    return id;
}

void QtScheduler::cancel(TimerId id)
{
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
