#pragma once

#include "platform/scheduler.h"

#include <QString>

#include <coroutine>
#include <memory>
#include <vector>

// A one-shot outcome that coroutines wait for with a time limit on the
// Scheduler: the first settle() or fail() decides it, later ones change
// nothing. Shared, so that a pending wait keeps it alive.
class BleOneShot : public std::enable_shared_from_this<BleOneShot>
{
public:
    static std::shared_ptr<BleOneShot> create(Scheduler &scheduler)
    {
        return std::shared_ptr<BleOneShot>(new BleOneShot(scheduler));
    }

    bool decided() const { return m_decided; }
    bool failed() const { return m_decided && !m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    void settle() { decide(QString()); }
    void fail(const QString &error) { decide(error.isEmpty() ? QStringLiteral("failed") : error); }

    // co_await waitFor(ms): resumes when decided or after ms, whichever comes
    // first; a negative ms waits without a limit.
    auto waitFor(int timeoutMs)
    {
        struct Awaiter {
            std::shared_ptr<BleOneShot> self;
            int timeoutMs;
            bool await_ready() const noexcept { return self->m_decided; }
            void await_suspend(std::coroutine_handle<> handle)
            {
                Scheduler::TimerId timer = 0;
                if (timeoutMs >= 0) {
                    timer = self->m_scheduler.callLater(timeoutMs, nullptr, [self = self, handle] {
                        if (self->takeWaiter(handle))
                            handle.resume();
                    });
                }
                self->m_waiters.push_back({handle, timer});
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{shared_from_this(), timeoutMs};
    }

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        Scheduler::TimerId timer;
    };

    explicit BleOneShot(Scheduler &scheduler) : m_scheduler(scheduler) {}

    bool takeWaiter(std::coroutine_handle<> handle)
    {
        return std::erase_if(m_waiters, [handle](const Waiter &w) { return w.handle == handle; }) > 0;
    }

    void decide(const QString &error)
    {
        if (m_decided)
            return;
        m_decided = true;
        m_error = error;
        const auto keepAlive = shared_from_this();
        std::vector<Waiter> waiters;
        waiters.swap(m_waiters);
        for (const Waiter &w : waiters) {
            if (w.timer)
                m_scheduler.cancel(w.timer);
            w.handle.resume();
        }
    }

    Scheduler &m_scheduler;
    bool m_decided = false;
    QString m_error;
    std::vector<Waiter> m_waiters;
};
