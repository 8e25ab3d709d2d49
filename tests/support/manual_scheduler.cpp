/*
 * Keeps callbacks in a map sorted by due time and sets the clock to each one's time as it runs, so
 * that a callback scheduling another counts from its own due time.
 */
#include "manual_scheduler.h"

#include <QCoreApplication>

Scheduler::TimerId ManualScheduler::callLater(int delayMs, const QObject *context, std::function<void()> fn)
{
    const TimerId id = m_nextId++;
    m_queue.emplace(std::pair{m_now + qMax(0, delayMs), id}, Entry{id, context, context != nullptr, std::move(fn)});
    return id;
}

void ManualScheduler::cancel(TimerId id)
{
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->second.id == id) {
            m_queue.erase(it);
            return;
        }
    }
}

ManualScheduler::~ManualScheduler()
{
    // The bound ends the run even when callbacks keep scheduling new ones.
    for (int left = kRunOutBound; left > 0 && !m_queue.empty(); --left)
        runFirst();
}

void ManualScheduler::runFirst()
{
    // Taken out before it runs, so the callback can schedule or cancel without touching its own
    // entry.
    auto node = m_queue.extract(m_queue.begin());
    m_now = node.key().first;
    Entry &e = node.mapped();
    // A callback whose context object has been destroyed is dropped.
    if (!e.guarded || e.context)
        e.fn();
}

void ManualScheduler::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    QCoreApplication::processEvents();
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        runFirst();
        QCoreApplication::processEvents();
    }
    m_now = target;
    QCoreApplication::processEvents();
}

bool ManualScheduler::advanceUntil(const std::function<bool()> &pred, qint64 maxMs, qint64 stepMs)
{
    for (qint64 spent = 0; !pred(); spent += stepMs) {
        if (spent >= maxMs)
            return false;
        advance(stepMs);
    }
    return true;
}
