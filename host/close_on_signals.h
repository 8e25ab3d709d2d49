#pragma once

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

// SIGTERM (a logout, kill), SIGINT (Ctrl-C) and SIGHUP (the terminal gone)
// close the window as its own close button does, so the run ends the same
// way: what runs on the device is ended and the settings are written. The
// handler only writes a byte to a socket pair; the event loop reads it.
//
// A further signal, once a signal has asked for the close, ends the run at
// once without waiting for the window (a second Ctrl-C means now); the
// settings are still written as the objects go. From then on the signals
// have their default effect again.
class CloseOnSignals : public QObject
{
public:
    explicit CloseOnSignals(QWidget *window);
    ~CloseOnSignals() override;

private:
    void onSignal();

    QPointer<QWidget> m_window;
    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    bool m_closeAsked = false;
};
