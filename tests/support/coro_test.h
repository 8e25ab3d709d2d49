#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

// Starts a coroutine and keeps its result for the test to read once it is done.
// The result lives in a slot the coroutine shares, so a test may drop this
// object while the coroutine still waits; it then ends into the slot.
template<typename T>
class CoroResult
{
public:
    explicit CoroResult(QCoro::Task<T> &&task)
    {
        m_task = run(m_value, std::move(task));
    }
    bool done() const { return m_value->has_value(); }
    const T &value() const { return **m_value; }

private:
    static QCoro::Task<> run(std::shared_ptr<std::optional<T>> slot, QCoro::Task<T> task)
    {
        *slot = co_await std::move(task);
    }
    std::shared_ptr<std::optional<T>> m_value = std::make_shared<std::optional<T>>();
    QCoro::Task<> m_task;
};

// Spins the real event loop until pred() holds or timeoutMs of wall time pass.
// For tests over real I/O; tests on the manual clock use ManualScheduler.
template<typename Pred>
bool spinUntil(Pred pred, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
