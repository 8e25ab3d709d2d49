/*
 * Ends a run by outdating its generation and clearing the timer and listener; starting is ending,
 * then handing out the new number.
 */
#include "ui/pages/menu/scan_session.h"

#include "ui/pages/menu/menu_page.h"

#include <utility>

ScanSession::ScanSession(MenuPage &page)
    : m_page(page)
    , m_timer(*page.device()->scheduler)
{
}

quint64 ScanSession::start()
{
    end();
    return m_generation;
}

void ScanSession::end()
{
    // The first start thus returns 1, never the initial 0.
    ++m_generation;
    m_timer.stop();
    m_listening = false;
    m_page.stopListening();
}

void ScanSession::listen()
{
    m_listening = true;
    m_page.listenToMenuStatus();
}

void ScanSession::after(int delayMs, std::function<void()> fn)
{
    m_timer.start(delayMs, std::move(fn));
}

void ScanSession::stopTimer()
{
    m_timer.stop();
}
