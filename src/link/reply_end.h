#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <utility>

// co_await ReplyEnd(reply): waits until the reply finishes, or until it goes
// with the client that made it (the end of the run, a sign-off still on its
// way): either way the request resumes, so that no request, and none of its
// callers, waits for ever. The caller checks its QPointer to the reply.
class ReplyEnd
{
public:
    explicit ReplyEnd(QNetworkReply *reply) : m_reply(reply) {}

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        auto pending = std::make_shared<std::coroutine_handle<>>(waiter);
        const auto resume = [pending] {
            if (auto handle = std::exchange(*pending, {}))
                handle.resume();
        };
        // From the event loop, not from inside the reply's signal.
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, resume, Qt::QueuedConnection);
        // A reply deleted with its client never delivers that queued call.
        QObject::connect(m_reply, &QObject::destroyed, resume);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QNetworkReply> m_reply;
};
