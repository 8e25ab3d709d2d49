#pragma once

#include "platform/scheduler.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

// A one-shot slot that one coroutine awaits until a value arrives or a time
// passes. The value may arrive before the wait starts (it is then held), and
// the first value wins: later ones, and any that come after the wait timed
// out, are refused, so the caller can tell a stale answer from a fresh one.
// A value resumes the waiter from the event loop, never from inside
// complete(), so whoever delivers it finishes its own work first.
// Copies share one slot, so a signal handler can hold one while the
// coroutine waits on another.
template<typename T>
class OneShot
{
public:
    explicit OneShot(Scheduler &scheduler) : d(std::make_shared<State>(scheduler)) {}

    // False when a value came already or the wait timed out.
    bool complete(T value) const
    {
        if (!isOpen())
            return false;
        d->value = std::move(value);
        if (d->handle) {
            d->scheduler.cancel(std::exchange(d->timer, 0));
            d->scheduler.callLater(0, nullptr, [s = d] { resume(*s); });
        }
        return true;
    }

    bool isOpen() const { return !d->value && !d->expired; }
    bool expired() const { return d->expired; }

    // co_await slot.wait(ms): the value, or nullopt when ms passed first
    // (a negative ms waits for ever).
    auto wait(int timeoutMs) const { return Awaiter{d, timeoutMs}; }

private:
    struct State {
        explicit State(Scheduler &s) : scheduler(s) {}
        Scheduler &scheduler;
        std::optional<T> value;
        bool expired = false;
        std::coroutine_handle<> handle;
        Scheduler::TimerId timer = 0;
    };

    static void resume(State &s)
    {
        if (auto h = std::exchange(s.handle, {}))
            h.resume();
    }

    struct Awaiter {
        std::shared_ptr<State> d;
        int timeoutMs;

        bool await_ready() const noexcept { return d->value.has_value() || d->expired; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            d->handle = handle;
            if (timeoutMs >= 0) {
                d->timer = d->scheduler.callLater(timeoutMs, nullptr, [s = d] {
                    s->timer = 0;
                    s->expired = true;
                    resume(*s);
                });
            }
        }
        std::optional<T> await_resume() const { return d->value; }
    };

    std::shared_ptr<State> d;
};
