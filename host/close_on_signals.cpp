/*
 * Turns SIGTERM, SIGINT and SIGHUP into bytes on a socket pair, so that the real work runs in the
 * Qt event loop and not in the handler. The constructor saves each signal's earlier action before
 * it installs its own. The first byte read closes the window; a later one is either absorbed by
 * that close or ends the event loop.
 */
#include "close_on_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <iterator>
#include <utility>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler can reach nothing but a plain variable: the pair's writing end.
volatile sig_atomic_t writeFd = -1;

void onSignalCaught(int)
{
    // The write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    if (writeFd >= 0)
        (void)::write(writeFd, &byte, 1);
    errno = saved;
}

} // namespace

CloseOnSignals::CloseOnSignals(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // Non-blocking at both ends: a full buffer cannot stall the handler, and the read loop in
    // onSignal ends once the pair is drained.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0)
        return;
    writeFd = m_fds[0];
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseOnSignals::onSignal);
    struct sigaction action {};
    action.sa_handler = onSignalCaught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    static_assert(std::size(kSignals) == kHandled);
    for (int i = 0; i < kHandled; ++i) {
        Earlier &earlier = m_earlier[i];
        earlier.signal = kSignals[i];
        earlier.handled = false;
        if (sigaction(earlier.signal, nullptr, &earlier.action) != 0 || earlier.action.sa_handler == SIG_IGN)
            continue;
        earlier.handled = sigaction(earlier.signal, &action, nullptr) == 0;
    }
}

CloseOnSignals::~CloseOnSignals()
{
    if (m_fds[0] < 0)
        return;
    // The handlers go before the descriptors, so no late signal writes to a closed or reused
    // number.
    restoreSignals();
    writeFd = -1;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void CloseOnSignals::restoreSignals()
{
    for (Earlier &earlier : m_earlier) {
        // Clearing the flag makes a second call, from the destructor after onSignal, do nothing.
        if (std::exchange(earlier.handled, false))
            sigaction(earlier.signal, &earlier.action, nullptr);
    }
}

void CloseOnSignals::onSignal()
{
    char bytes[16];
    ssize_t count = 0;
    for (ssize_t n; (n = ::read(m_fds[1], bytes, sizeof bytes)) > 0;)
        count += n;
    // Two signals caught before the loop runs give count 2: the first closes the window, the
    // second meets the checks below.
    for (; count > 0; --count) {
        if (!m_closeAsked) {
            m_closeAsked = true;
            if (m_window) {
                m_window->setProperty("closeAskedBySignal", true);
                m_window->close();
            }
            continue;
        }
        // The close under way ends what runs on the device by itself.
        if (m_window && m_window->property("closeWindingDown").toBool())
            continue;
        restoreSignals();
        // Not quit(): it asks the windows to close first, and the close
        // under way (or its question to the pilot) refuses.
        QCoreApplication::exit(0);
        return;
    }
}
