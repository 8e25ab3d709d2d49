#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>

// UntilAnsweredOrGone answer(screen, &Screen::signal);
// const bool answered = co_await answer;
// waits until screen emits signal, or until screen is destroyed first: a
// dialog or sheet that goes away with its parent never emits, and a wait for
// the signal alone would never end. Gives true when the signal came; false
// when the screen is gone. A screen goes with its parent while the parent's
// destructor deletes its children, where the parent's QPointers are still
// set: the waiter then goes on from the event loop, once that destruction is
// over, so that it finds its parent gone. Await it as a named local: GCC 12
// destroys a temporary awaiter too early.
template<typename Screen, typename Signal>
class UntilAnsweredOrGone
{
public:
    UntilAnsweredOrGone(Screen *screen, Signal signal)
        : m_screen(screen), m_signal(signal), d(std::make_shared<State>())
    {
    }

    bool await_ready() const { return !m_screen; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // The connections live with d->context: a wait dropped unfinished
        // leaves nothing behind that could resume it.
        State *s = d.get();
        s->answer = QObject::connect(m_screen.data(), m_signal, &s->context, [s, waiting] {
            s->answered = true;
            stopListening(*s);
            waiting.resume();
        });
        s->gone = QObject::connect(m_screen.data(), &QObject::destroyed, &s->context, [s, waiting] {
            stopListening(*s);
            // Posted to the wait's own context, which lives in the waiting
            // frame: a frame destroyed meanwhile takes the resume with it.
            QMetaObject::invokeMethod(&s->context, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        });
    }
    bool await_resume() const { return d->answered; }

private:
    struct State {
        QObject context;
        QMetaObject::Connection answer;
        QMetaObject::Connection gone;
        bool answered = false;
    };

    static void stopListening(State &s)
    {
        QObject::disconnect(s.answer);
        QObject::disconnect(s.gone);
    }

    QPointer<Screen> m_screen;
    Signal m_signal;
    std::shared_ptr<State> d;
};
