#pragma once

#include "platform/scheduler.h"

#include <QtGlobal>

#include <functional>

class MenuPage;

// One scan or capture that runs in the device, as the page that shows it
// drives it: the generation that tells a step awaited across a device
// command whether a later action has taken over, the scan's one timer, and
// the page's listener slot, filled while the scan takes reports.
//
// Every start and every end makes a new generation, stops the timer and
// empties the page's listener slot (where the page holds it), so that
// however a scan ends (its buttons, a failed command, the page left or
// removed, the device gone) nothing of it goes on. A timer started after the
// end (a panel that closes by itself) runs until the next start or end.
class ScanSession
{
public:
    // A member of page: the timer runs on the scheduler of the page's
    // device, which is there when the page is built.
    explicit ScanSession(MenuPage &page);
    ScanSession(const ScanSession &) = delete;
    ScanSession &operator=(const ScanSession &) = delete;

    // Ends what runs and begins anew; gives the new run's generation.
    quint64 start();
    // Ends what runs: no timer, no listener, and an awaited step finds its
    // generation gone.
    void end();
    // Whether generation is still the session's (no start or end since).
    bool holds(quint64 generation) const { return generation == m_generation; }
    quint64 generation() const { return m_generation; }

    // The page takes the device's reports from now until the end.
    void listen();
    bool listening() const { return m_listening; }

    // fn after delayMs, in place of whatever the timer held.
    void after(int delayMs, std::function<void()> fn);
    void stopTimer();
    bool timerActive() const { return m_timer.isActive(); }

private:
    MenuPage &m_page;
    SchedulerTimer m_timer;
    quint64 m_generation = 0;
    bool m_listening = false;
};
