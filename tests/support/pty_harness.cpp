/*
 * Puts a pseudo-terminal's slave over an existing tty node by a bind mount, so that code opening
 * the node talks to the master held here. open() has to succeed before the calls that write, read
 * or listen, which all share that one non-blocking descriptor. Polling and listening both drain it
 * through takeMaster(), so a byte goes to whichever reads first. Waits run the event loop, which
 * lets a transport on the same thread make progress.
 */
#include "pty_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// Keeps notifier and callback together, so that one reset ends both the watching and the
// connection made on the notifier.
struct PtyHarness::Listener {
    QSocketNotifier notifier;
    std::function<void(const QByteArray &)> fn;
    Listener(int fd, std::function<void(const QByteArray &)> f)
        : notifier(fd, QSocketNotifier::Read)
        , fn(std::move(f))
    {
    }
};

PtyHarness::PtyHarness() = default;

PtyHarness::~PtyHarness()
{
    m_listener.reset();
    // MNT_DETACH takes the mount off the node at once, even while something still has it open.
    if (m_mounted)
        umount2(m_device.toLocal8Bit().constData(), MNT_DETACH);
    closeMaster();
}

QString PtyHarness::skipReason()
{
    const QByteArray skip = qgetenv("TARVIK_SERIAL_SKIP");
    if (!skip.isEmpty())
        return QString::fromLocal8Bit(skip);
    if (qgetenv("TARVIK_SERIAL_NAMESPACE") != "1" || qEnvironmentVariableIsEmpty("TARVIK_SERIAL_TARGET"))
        return QStringLiteral("not started through in_serial_namespace.sh");
    return {};
}

bool PtyHarness::open()
{
    m_error = skipReason();
    if (!m_error.isEmpty())
        return false;
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        m_error = QStringLiteral("no pseudo-terminal: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // takeMaster() reads until nothing is left; on a blocking descriptor that last read would
    // hang.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slave = QString::fromLocal8Bit(ptsname(m_master));
    // Held open (never read) so that the master does not see a hang-up, and
    // spin its listener, while the transport has the port closed.
    m_slaveHold = ::open(ptsname(m_master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    m_device = qEnvironmentVariable("TARVIK_SERIAL_TARGET");
    if (mount(m_slave.toLocal8Bit().constData(), m_device.toLocal8Bit().constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_error = QStringLiteral("cannot bind %1 over %2: %3")
                      .arg(m_slave, m_device, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Only from here on has the destructor a mount to undo; descriptors left by a failed open()
    // are closed there too.
    m_mounted = true;
    return true;
}

bool PtyHarness::writeMaster(const QByteArray &bytes)
{
    qsizetype done = 0;
    QElapsedTimer clock;
    clock.start();
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN)
            return false;
        // The 5 s count from the start of the call, but are checked only when the pty takes no
        // bytes.
        if (clock.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QByteArray PtyHarness::takeMaster()
{
    QByteArray out;
    char buffer[4096];
    ssize_t n;
    while (m_master >= 0 && (n = ::read(m_master, buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    return out;
}

QByteArray PtyHarness::readMaster(qsizetype count, int timeoutMs)
{
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // May return more than count: with 4 wanted and 10 waiting, one takeMaster() yields all 10.
    while (out.size() < count && clock.elapsed() <= timeoutMs) {
        out += takeMaster();
        if (out.size() < count)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return out;
}

void PtyHarness::setMasterListener(std::function<void(const QByteArray &)> listener)
{
    m_listener.reset();
    if (!listener || m_master < 0)
        return;
    m_listener = std::make_unique<Listener>(m_master, std::move(listener));
    QObject::connect(&m_listener->notifier, &QSocketNotifier::activated, [this] {
        const QByteArray chunk = takeMaster();
        if (!chunk.isEmpty() && m_listener)
            m_listener->fn(chunk);
    });
}

void PtyHarness::closeMaster()
{
    // The notifier has to go before the descriptor it watches is closed. The -1 values make a
    // second call do nothing.
    m_listener.reset();
    if (m_slaveHold >= 0)
        ::close(m_slaveHold);
    m_slaveHold = -1;
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}
