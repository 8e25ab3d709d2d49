#include "ui/pages/menu/scan_session.h"

#include <utility>

ScanSession::ScanSession(Scheduler &scheduler, std::function<void(bool)> listen)
    : m_timer(scheduler)
    , m_listen(std::move(listen))
{
}

quint64 ScanSession::start()
{
    end();
    return m_generation;
}

void ScanSession::end()
{
    ++m_generation;
    m_timer.stop();
    m_listening = false;
    m_listen(false);
}

void ScanSession::listen()
{
    m_listening = true;
    m_listen(true);
}

void ScanSession::after(int delayMs, std::function<void()> fn)
{
    m_timer.start(delayMs, std::move(fn));
}

void ScanSession::stopTimer()
{
    m_timer.stop();
}
