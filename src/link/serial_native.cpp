/*
 * Moves bytes between the event loop and a serial port opened through libserialport. A connect
 * closes any earlier port, opens and configures the new one and puts two socket notifiers on its
 * descriptor. The read notifier then drives readAvailable, which emits dataReceived, while write
 * queues bytes that pump hands to the port as it accepts them. Each write waits on a running byte
 * count and is woken when that count passes its last byte, whether the bytes were taken or given
 * up. closeNow releases an open port for close(), a failed setup, a hang-up and the destructor
 * alike.
 */
#include "link/serial_native.h"

#include "platform/scheduler.h"

#include <QPointer>
#include <QSocketNotifier>

#include <libserialport.h>

#include <cerrno>
#include <cstring>
#include <coroutine>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <vector>

namespace {

// libserialport's functions, resolved at run time so that the application
// starts without the library; the declarations come from its header.
struct SerialLibrary {
    void *handle = nullptr;
    decltype(&::sp_list_ports) listPorts = nullptr;
    decltype(&::sp_free_port_list) freePortList = nullptr;
    decltype(&::sp_get_port_name) portName = nullptr;
    decltype(&::sp_get_port_by_name) portByName = nullptr;
    decltype(&::sp_open) open = nullptr;
    decltype(&::sp_close) close = nullptr;
    decltype(&::sp_free_port) freePort = nullptr;
    decltype(&::sp_get_port_handle) portHandle = nullptr;
    decltype(&::sp_new_config) newConfig = nullptr;
    decltype(&::sp_free_config) freeConfig = nullptr;
    decltype(&::sp_set_config_baudrate) setBaudrate = nullptr;
    decltype(&::sp_set_config_bits) setBits = nullptr;
    decltype(&::sp_set_config_parity) setParity = nullptr;
    decltype(&::sp_set_config_stopbits) setStopbits = nullptr;
    decltype(&::sp_set_config_flowcontrol) setFlowcontrol = nullptr;
    decltype(&::sp_set_config) setConfig = nullptr;
    decltype(&::sp_flush) flush = nullptr;
    decltype(&::sp_nonblocking_read) read = nullptr;
    decltype(&::sp_nonblocking_write) write = nullptr;
    decltype(&::sp_last_error_code) lastErrorCode = nullptr;
    decltype(&::sp_last_error_message) lastErrorMessage = nullptr;
    decltype(&::sp_free_error_message) freeErrorMessage = nullptr;

    SerialLibrary()
    {
        QByteArray path = qgetenv("LIBSERIALPORT_PATH");
        if (path.isEmpty())
            path = QByteArrayLiteral("libserialport.so.0");
        // RTLD_NOW makes a library with unresolvable symbols fail here, not at some later call;
        // RTLD_LOCAL keeps its symbols out of the lookups of other libraries.
        handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        // All or nothing: the chain stops at the first function the library lacks, and the handle
        // is then dropped. So loaded() being true means that every pointer is set. Test loaded(),
        // not a single pointer, because those resolved before the miss keep their value after
        // dlclose.
        const bool all = resolve(listPorts, "sp_list_ports") && resolve(freePortList, "sp_free_port_list")
            && resolve(portName, "sp_get_port_name") && resolve(portByName, "sp_get_port_by_name")
            && resolve(open, "sp_open") && resolve(close, "sp_close") && resolve(freePort, "sp_free_port")
            && resolve(portHandle, "sp_get_port_handle") && resolve(newConfig, "sp_new_config")
            && resolve(freeConfig, "sp_free_config") && resolve(setBaudrate, "sp_set_config_baudrate")
            && resolve(setBits, "sp_set_config_bits") && resolve(setParity, "sp_set_config_parity")
            && resolve(setStopbits, "sp_set_config_stopbits")
            && resolve(setFlowcontrol, "sp_set_config_flowcontrol") && resolve(setConfig, "sp_set_config")
            && resolve(flush, "sp_flush") && resolve(read, "sp_nonblocking_read")
            && resolve(write, "sp_nonblocking_write") && resolve(lastErrorCode, "sp_last_error_code")
            && resolve(lastErrorMessage, "sp_last_error_message")
            && resolve(freeErrorMessage, "sp_free_error_message");
        if (!all) {
            dlclose(handle);
            handle = nullptr;
        }
    }
    ~SerialLibrary()
    {
        if (handle)
            dlclose(handle);
    }
    SerialLibrary(const SerialLibrary &) = delete;
    SerialLibrary &operator=(const SerialLibrary &) = delete;

    bool loaded() const { return handle != nullptr; }

    // Some versions report a full or empty port as a failure of the
    // non-blocking call instead of as 0 bytes.
    bool wouldBlock(int result) const
    {
        if (result != SP_ERR_FAIL)
            return false;
        // On POSIX this reads errno, so no other call may come between the failed read or write
        // and this check.
        const int code = lastErrorCode();
        return code == EAGAIN || code == EWOULDBLOCK || code == EINTR;
    }

    // The text of the last failure; valid only right after SP_ERR_FAIL.
    QString lastError() const
    {
        // The library allocates the message; it is copied into the QString first and then has to
        // go back through the library's own free function.
        char *message = lastErrorMessage();
        const QString text = QString::fromLocal8Bit(message).trimmed();
        freeErrorMessage(message);
        return text;
    }

private:
    template<typename Fn>
    bool resolve(Fn &fn, const char *name)
    {
        fn = reinterpret_cast<Fn>(dlsym(handle, name));
        return fn != nullptr;
    }
};

// Takes the errno left by a failed sp_open. Codes outside these groups become Failed, for which
// the status text names no reason.
SerialOpenError openErrorFromErrno(int code)
{
    switch (code) {
    case EACCES:
    case EPERM:
        return SerialOpenError::PermissionDenied;
    case EBUSY:
        return SerialOpenError::Busy;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return SerialOpenError::PortNotFound;
    default:
        return SerialOpenError::Failed;
    }
}

} // namespace

struct SerialNativeImpl::Impl {
    // A write waiting until the byte count written reaches its end.
    struct Waiter {
        qint64 end;
        std::coroutine_handle<> handle;
    };

    SerialNativeImpl *q;
    Scheduler &scheduler;
    SerialLibrary lib;
    // port and fd are set together by a successful open and reset together by closeNow. The
    // notifiers exist only while the port is open.
    sp_port *port = nullptr;
    int fd = -1;
    QSocketNotifier *reader = nullptr;
    QSocketNotifier *writer = nullptr;
    SchedulerTimer writeStall;
    // Between calls, queued - written equals pending.size(). Code that adds or removes pending
    // bytes must move the matching counter too, or waiting writes wake too early or never.
    QByteArray pending;  // accepted but not yet taken by the port
    qint64 queued = 0;   // bytes accepted by write() since the port opened
    qint64 written = 0;  // of those, taken by the port or given up
    std::vector<Waiter> waiters;
    SerialOpenError lastError = SerialOpenError::None;

    Impl(SerialNativeImpl *owner, Scheduler &s) : q(owner), scheduler(s), writeStall(s) {}

    // Gives an empty list when the library is not loaded or the listing fails, so callers see both
    // as "no port".
    QStringList portNames() const
    {
        QStringList names;
        if (!lib.loaded())
            return names;
        sp_port **list = nullptr;
        if (lib.listPorts(&list) != SP_OK)
            return names;
        // The array ends with a null pointer. The names belong to the list, so they are copied
        // before it is freed.
        for (sp_port **p = list; *p; ++p)
            names.append(QString::fromLocal8Bit(lib.portName(*p)));
        lib.freePortList(list);
        return names;
    }

    // Opens and configures name; on failure returns the status text and
    // leaves nothing open.
    QString open(const QString &name)
    {
        sp_port *candidate = nullptr;
        if (lib.portByName(name.toLocal8Bit().constData(), &candidate) != SP_OK) {
            lastError = SerialOpenError::PortNotFound;
            return SerialStatusText::openFailed(name, lastError);
        }
        if (lib.open(candidate, SP_MODE_READ_WRITE) != SP_OK) {
            // Read the error code before freePort, which could overwrite errno.
            lastError = openErrorFromErrno(lib.lastErrorCode());
            lib.freePort(candidate);
            return SerialStatusText::openFailed(name, lastError);
        }
        // From here closeNow owns the cleanup: configure works on port, and if it fails halfway,
        // closeNow copes with the notifiers or the descriptor still being unset.
        port = candidate;
        const QString failure = configure();
        if (!failure.isEmpty()) {
            lastError = SerialOpenError::Failed;
            closeNow();
            return SerialStatusText::error(failure);
        }
        return {};
    }

    // 115200 8N1 without flow control, non-blocking descriptor, exclusive
    // use; an empty text on success.
    QString configure()
    {
        sp_port_config *config = nullptr;
        if (lib.newConfig(&config) != SP_OK)
            return QStringLiteral("out of memory");
        const bool ok = lib.setBaudrate(config, 115200) == SP_OK && lib.setBits(config, 8) == SP_OK
            && lib.setParity(config, SP_PARITY_NONE) == SP_OK && lib.setStopbits(config, 1) == SP_OK
            && lib.setFlowcontrol(config, SP_FLOWCONTROL_NONE) == SP_OK && lib.setConfig(port, config) == SP_OK;
        // Fetched before freeConfig, while the failed call's error is still the last one.
        const QString error = ok ? QString() : lib.lastError();
        lib.freeConfig(config);
        if (!ok)
            return error.isEmpty() ? QStringLiteral("configuration refused") : error;
        if (lib.portHandle(port, &fd) != SP_OK || fd < 0)
            return QStringLiteral("no port handle");
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
            return QString::fromLocal8Bit(strerror(errno));
        // A second program opening the port now gets "busy" instead of
        // sharing the bytes with us.
        ioctl(fd, TIOCEXCL);
        reader = new QSocketNotifier(fd, QSocketNotifier::Read, q);
        QObject::connect(reader, &QSocketNotifier::activated, q, [this] { readAvailable(); });
        writer = new QSocketNotifier(fd, QSocketNotifier::Write, q);
        // An idle port is almost always writable, so an enabled write notifier would fire without
        // pause. pump switches it on only while bytes are left over.
        writer->setEnabled(false);
        QObject::connect(writer, &QSocketNotifier::activated, q, [this] { pump(); });
        return {};
    }

    // Drains the port in pieces of up to 4096 bytes and emits them as one chunk. With 5000 bytes
    // waiting, the first read fills the buffer, the second returns 904, and being short it ends
    // the loop. A read error other than "try again" closes the port.
    void readAvailable()
    {
        QByteArray chunk;
        char buffer[4096];
        for (;;) {
            const int n = lib.read(port, buffer, sizeof buffer);
            if (n < 0 && lib.wouldBlock(n))
                break;
            if (n < 0) {
                closeNow();
                return;
            }
            chunk.append(buffer, n);
            if (n < int(sizeof buffer))
                break;
        }
        if (chunk.isEmpty()) {
            // Readable with nothing to read: the port hung up (cable pulled).
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
                closeNow();
            return;
        }
        // A listener may close the port; nothing of this object is touched after.
        Q_EMIT q->dataReceived(chunk);
    }

    // Hands pending bytes to the port as far as it takes them; the rest
    // waits for the port to become writable again.
    void pump()
    {
        // Example: of 20 pending bytes the port takes 8, then 0. pending shrinks to 12, written
        // grows by 8, the write notifier goes on and the waiter for byte 20 stays asleep until a
        // later call takes the rest.
        while (!pending.isEmpty()) {
            const int n = lib.write(port, pending.constData(), size_t(pending.size()));
            if (n < 0 && lib.wouldBlock(n))
                break;
            if (n < 0) {
                dropPending();
                return;
            }
            if (n == 0)
                break;
            pending.remove(0, n);
            written += n;
            // Restarted after each accepted piece, so the limit is on time without progress and
            // not on the whole write; a long frame on a slow port may take longer than
            // kWriteTimeoutMs.
            writeStall.start(kWriteTimeoutMs, [this] { dropPending(); });
        }
        if (pending.isEmpty()) {
            writer->setEnabled(false);
            writeStall.stop();
        } else {
            writer->setEnabled(true);
            // Starts the clock when the port took nothing at all. A running timer is left alone,
            // otherwise repeated calls without progress would keep pushing the limit back.
            if (!writeStall.isActive())
                writeStall.start(kWriteTimeoutMs, [this] { dropPending(); });
        }
        resumeWaiters();
    }

    // Gives up the bytes not yet written (the port failed or stalled).
    void dropPending()
    {
        // Lost bytes count as written, which brings written level with queued and so wakes every
        // waiting write. The writers are not told that their bytes were dropped.
        written += pending.size();
        pending.clear();
        if (writer)
            writer->setEnabled(false);
        writeStall.stop();
        resumeWaiters();
    }

    // Takes the due waiters out of the list before resuming any of them: a resumed coroutine may
    // write again at once and add to waiters, which must not happen while the list is being
    // walked.
    void resumeWaiters()
    {
        std::vector<std::coroutine_handle<>> ready;
        std::erase_if(waiters, [&](const Waiter &w) {
            if (w.end > written)
                return false;
            ready.push_back(w.handle);
            return true;
        });
        for (std::coroutine_handle<> h : ready)
            h.resume();
    }

    // Releases whatever is open and does nothing harmful when nothing is. The library is called
    // only if port is set, so this also works when the library never loaded. lastError stays as it
    // was.
    void closeNow()
    {
        pending.clear();
        writeStall.stop();
        for (QSocketNotifier *n : {reader, writer}) {
            if (n) {
                n->setEnabled(false);
                n->deleteLater(); // may be inside its own activation
            }
        }
        reader = writer = nullptr;
        if (port) {
            // Undoes TIOCEXCL, so it has to run while the descriptor is still open.
            if (fd >= 0)
                ioctl(fd, TIOCNXCL);
            lib.close(port);
            lib.freePort(port);
        }
        port = nullptr;
        fd = -1;
        queued = written = 0;
        // Last, so that a resumed writer that reopens the port finds a
        // clean state.
        std::vector<Waiter> stopped;
        // The counters are back at 0, so these writers could no longer reach their end by count;
        // they are resumed directly. Swapping the list out first keeps a write started by one of
        // them from being mixed in with the old ones.
        stopped.swap(waiters);
        for (const Waiter &w : stopped)
            w.handle.resume();
    }

    // Awaitable that completes once written reaches end. If pump has already passed that point,
    // await_ready is true and the write continues without suspending.
    auto writtenUpTo(qint64 end)
    {
        struct Awaiter {
            Impl *d;
            qint64 end;
            bool await_ready() const noexcept { return d->written >= end; }
            void await_suspend(std::coroutine_handle<> h) { d->waiters.push_back({end, h}); }
            void await_resume() const noexcept {}
        };
        return Awaiter{this, end};
    }
};

SerialNativeImpl::SerialNativeImpl(Scheduler &scheduler, QObject *parent)
    : SerialPlatform(parent)
    , d(std::make_unique<Impl>(this, scheduler))
{
}

SerialNativeImpl::~SerialNativeImpl()
{
    // Must run while d is still alive, since closing calls into the library that Impl unloads when
    // it is destroyed.
    d->closeNow();
}

QCoro::Task<void> SerialNativeImpl::connect(StatusFn status, std::optional<QString> portName)
{
    if (d->port) {
        d->closeNow();
        status(SerialStatusText::closed());
    }
    // This check also guards open(): without the library the list is empty, so the unset function
    // pointers are never called. It applies even when a port name was given.
    const QStringList ports = d->portNames();
    if (ports.isEmpty()) {
        d->lastError = SerialOpenError::NoPortPresent;
        status(SerialStatusText::noPort());
        co_return;
    }
    const QString name = portName && !portName->isEmpty() ? *portName : ports.first();
    const QString failure = d->open(name);
    if (!failure.isEmpty()) {
        status(failure);
        co_return;
    }
    d->lastError = SerialOpenError::None;
    status(SerialStatusText::opened(name));
}

QCoro::Task<void> SerialNativeImpl::write(QByteArray bytes)
{
    // An open port also guarantees that writer exists, which pump relies on.
    if (!isOpen() || bytes.isEmpty())
        co_return;
    // Unread input belongs to earlier exchanges. The output is never
    // flushed: it may hold the earlier pieces of the same frame.
    d->lib.flush(d->port, SP_BUF_INPUT);
    d->pending += bytes;
    d->queued += bytes.size();
    // The position of this write's last byte in the stream. With 10 bytes queued before and 6
    // added, end is 16, so the write completes only after the earlier ones.
    const qint64 end = d->queued;
    d->pump();
    // Resumed by pump, by a stall or by close; touches nothing afterwards.
    co_await d->writtenUpTo(end);
}

QCoro::Task<void> SerialNativeImpl::close()
{
    d->closeNow();
    co_return;
}

bool SerialNativeImpl::isOpen() const
{
    return d->port && d->fd >= 0;
}

QStringList SerialNativeImpl::listPorts() const
{
    return d->portNames();
}

SerialOpenError SerialNativeImpl::lastOpenError() const
{
    return d->lastError;
}

bool SerialNativeImpl::libraryLoaded() const
{
    return d->lib.loaded();
}

std::unique_ptr<SerialNativeImpl> createSerialImpl(Scheduler &scheduler)
{
    return std::make_unique<SerialNativeImpl>(scheduler);
}
