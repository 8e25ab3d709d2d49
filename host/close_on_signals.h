#pragma once

#include <QObject>
#include <QPointer>

#include <csignal>

class QSocketNotifier;
class QWidget;

// SIGTERM (a logout, kill), SIGINT (Ctrl-C) and SIGHUP (the terminal gone)
// close the window as its own close button does, so the run ends the same
// way: what runs on the device is ended and the settings are written. The
// handler only writes a byte to a socket pair; the event loop reads it.
//
// A signal the program was started with set to ignored (nohup, some
// background jobs) stays ignored; at the end each signal gets back what it
// had before.
//
// The window is closed with the property "closeAskedBySignal" set, so the
// close knows nobody may be there to answer it. Further signals, a logout's
// SIGHUP right after its SIGTERM say, belong to that close while the window
// says so (its property "closeWindingDown": the close is ending what runs on
// the device within its budget, or waits for a firmware upload). Otherwise,
// while the pilot is asked or once the budget is spent, a further signal
// ends the run at once without waiting for the window; the settings are
// still written as the objects go. From then on the signals have their
// earlier effect again.
class CloseOnSignals : public QObject
{
public:
    explicit CloseOnSignals(QWidget *window);
    ~CloseOnSignals() override;

private:
    void onSignal();
    void restoreSignals();

    QPointer<QWidget> m_window;
    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    bool m_closeAsked = false;
    // What each signal had before, and whether it is ours now.
    struct Earlier {
        int signal;
        struct sigaction action;
        bool handled;
    };
    static constexpr int kHandled = 3;
    Earlier m_earlier[kHandled] = {};
};
