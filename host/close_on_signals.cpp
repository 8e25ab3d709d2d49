#include "close_on_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler can reach nothing but a plain variable: the pair's writing end.
volatile sig_atomic_t writeFd = -1;

void onSignalCaught(int)
{
    const int saved = errno;
    const char byte = 1;
    if (writeFd >= 0)
        (void)::write(writeFd, &byte, 1);
    errno = saved;
}

void handleSignals(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

CloseOnSignals::CloseOnSignals(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0)
        return;
    writeFd = m_fds[0];
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseOnSignals::onSignal);
    handleSignals(onSignalCaught);
}

CloseOnSignals::~CloseOnSignals()
{
    if (m_fds[0] < 0)
        return;
    handleSignals(SIG_DFL);
    writeFd = -1;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void CloseOnSignals::onSignal()
{
    char bytes[16];
    ssize_t count = 0;
    for (ssize_t n; (n = ::read(m_fds[1], bytes, sizeof bytes)) > 0;)
        count += n;
    for (; count > 0; --count) {
        if (m_closeAsked) {
            handleSignals(SIG_DFL);
            // Not quit(): it asks the windows to close first, and the close
            // under way (or its question to the pilot) refuses.
            QCoreApplication::exit(0);
            return;
        }
        m_closeAsked = true;
        if (m_window)
            m_window->close();
    }
}
