/*
 * Plays the device end of a serial line from a thread that polls the descriptor, decodes frames,
 * lets the controller answer them and writes the answers back with the chosen timing. Each pass
 * collects replies under m_mutex, sends them with no lock held, then logs the requests under
 * m_logMutex. Callers on other threads therefore reach the controller and the log through those
 * locks, and the remaining knobs and counters through atomics. start() and stop() bracket the
 * thread's life, and the destructor stops it.
 */
#include "pty_simulator.h"

#include <cerrno>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace sim {

PtySimulator::PtySimulator(int masterFd, SimulatedController controller)
    : m_fd(masterFd), m_controller(std::move(controller))
{
}

PtySimulator::~PtySimulator()
{
    stop();
}

void PtySimulator::start()
{
    // The exchange lets one caller through, so a second start() does not replace a running thread.
    if (m_running.exchange(true))
        return;
    m_thread = std::thread([this] { run(); });
}

void PtySimulator::stop()
{
    if (!m_running.exchange(false))
        return;
    if (m_thread.joinable())
        m_thread.join();
}

QList<PtySimulator::Exchange> PtySimulator::exchanges() const
{
    std::lock_guard lock(m_logMutex);
    return m_exchanges;
}

void PtySimulator::clearExchanges()
{
    std::lock_guard lock(m_logMutex);
    m_exchanges.clear();
}

// Zero when the simulator is not running or the thread's clock cannot be read.
std::chrono::nanoseconds PtySimulator::threadCpuTime() const
{
    clockid_t id;
    timespec ts{};
    if (!m_running || pthread_getcpuclockid(m_threadHandle.load(), &id) != 0 || clock_gettime(id, &ts) != 0)
        return {};
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

void PtySimulator::run()
{
    m_threadHandle = pthread_self();
    char buf[4096];
    while (m_running) {
        pollfd p{m_fd, POLLIN, 0};
        // The timeout only bounds how long stop() waits; data wakes the poll.
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n <= 0)
            continue; // EIO while no one holds the slave open
        const long long inBefore = bytesIn;
        const long long outBefore = bytesOut;
        bytesIn += n;
        const auto now = Clock::now();
        // Paced, the bytes count as received only after their time on the line, queued behind
        // earlier ones: 10 bytes on an idle line end 868,060 ns after now.
        m_rxDoneAt = paced ? std::max(now, m_rxDoneAt) + kByteTime * n : now;
        const QByteArray chunk(buf, n);
        if (echo)
            writeAll(buf, n);
        struct Outgoing {
            QByteArray bytes;
            Clock::time_point notBefore;
            int pieces;
        };
        QList<Outgoing> replies;
        QList<Exchange> heard;
        const auto replyAt = m_rxDoneAt + std::chrono::microseconds(latencyUs.load());
        {
            // Released before the replies go out, so withController() and armFault() do not wait
            // through the sleeps in send().
            std::lock_guard lock(m_mutex);
            for (const Frame &f : m_decoder.feed(chunk)) {
                heard.append(Exchange{f.to, f.cmd, f.payload(), now, now, inBefore, outBefore, bytesIn, bytesOut});
                if (silent) {
                    m_controller.hear(f); // counted, so a test can tell what a dead device was sent
                    continue;
                }
                // Taken before the controller handles the frame, but applied after it, so a lost
                // reply still leaves the request's effect on the device.
                const std::optional<Fault> fault = takeFault(f);
                const QList<QByteArray> answers = m_controller.handle(f);
                if (fault == Fault::Lose)
                    continue;
                if (fault == Fault::Echo)
                    replies.append({chunk, now, 1});
                for (QByteArray a : answers) {
                    auto at = replyAt;
                    if (fault == Fault::Late)
                        at += std::chrono::milliseconds(m_armedLateMs);
                    if (fault == Fault::Garble) {
                        // Leaves the first two and last two bytes alone: in an 8-byte answer,
                        // bytes 2 and 4 change.
                        for (qsizetype i = 2; i < a.size() - 2; i += 2)
                            a[i] = char(a[i] ^ 0x21);
                    }
                    replies.append({a, at, fault == Fault::Split ? 2 : splitReplies.load()});
                }
            }
        }
        auto answeredAt = now;
        for (const Outgoing &r : replies)
            answeredAt = send(r.bytes, r.notBefore, r.pieces);
        // Logged only after sending, so exchanges() never shows a request whose reply is still on
        // its way. Requests decoded from one read share the same end time and counters.
        std::lock_guard lock(m_logMutex);
        for (Exchange &e : heard) {
            e.answered = !replies.isEmpty();
            e.answeredAt = answeredAt;
            e.inAfter = bytesIn;
            e.outAfter = bytesOut;
            m_exchanges.append(std::move(e));
        }
    }
}

void PtySimulator::armFault(Target target, Fault fault, int lateMs)
{
    // Arming replaces a fault still waiting and clears the fired flag in one step, as the thread
    // takes faults under the same lock.
    std::lock_guard lock(m_mutex);
    m_armed = ArmedFault{target, fault, lateMs};
    m_fired = false;
}

bool PtySimulator::faultFired() const
{
    return m_fired;
}

// Called under m_mutex.
std::optional<PtySimulator::Fault> PtySimulator::takeFault(const Frame &frame)
{
    if (!m_armed || frame.from != 6)
        return std::nullopt;
    const Target &t = m_armed->target;
    const QByteArray payload = frame.payload();
    // Each field left at its default matches anything; an empty payloadStart is a prefix of every
    // payload. A request that does not match leaves the fault armed for a later one.
    if ((t.to >= 0 && t.to != frame.to) || (t.cmd >= 0 && t.cmd != frame.cmd)
        || (t.sub >= 0 && (payload.isEmpty() || uint8_t(payload.at(0)) != t.sub))
        || (t.emptyPayload && !payload.isEmpty()) || !payload.startsWith(t.payloadStart))
        return std::nullopt;
    const Fault fault = m_armed->fault;
    // Copied out because the reset below discards the armed fault, while run() still needs the
    // delay.
    m_armedLateMs = m_armed->lateMs;
    m_armed.reset();
    m_fired = true;
    return fault;
}

PtySimulator::Clock::time_point PtySimulator::send(const QByteArray &bytes, Clock::time_point notBefore, int pieces)
{
    pieces = std::clamp(pieces, 1, int(std::max<qsizetype>(bytes.size(), 1)));
    // Rounded up so that no bytes are left over: 10 bytes in 3 pieces go as 4, 4 and 2.
    const qsizetype pieceSize = (bytes.size() + pieces - 1) / pieces;
    // Starts no earlier than the requested time and the end of the previous send, so paced replies
    // queue up instead of overlapping.
    auto t = std::max({Clock::now(), notBefore, m_txFreeAt});
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        const qsizetype len = std::min(pieceSize, bytes.size() - at);
        if (paced) {
            // Hand the piece over a few bytes at a time, each once the line
            // has carried its last bit, as a UART delivers them.
            for (qsizetype k = 0; k < len; k += 8) {
                const qsizetype step = std::min<qsizetype>(8, len - k);
                // Advancing t rather than the current time keeps a late wake-up from adding to the
                // total: 20 bytes go as 8, 8 and 4, each due at a fixed point.
                t += kByteTime * step;
                std::this_thread::sleep_until(t);
                writeAll(bytes.constData() + at + k, step);
            }
        } else {
            std::this_thread::sleep_until(t);
            writeAll(bytes.constData() + at, len);
            if (pieces > 1)
                t = Clock::now() + std::chrono::milliseconds(1);
        }
    }
    m_txFreeAt = paced ? t : Clock::now();
    bytesOut += bytes.size();
    return std::max(t, m_txFreeAt);
}

void PtySimulator::writeAll(const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n > 0) {
            data += n;
            size -= n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            // Errors other than a full buffer or an interrupted call drop the rest of the data;
            // those two wait up to 5 ms for room and retry.
            return;
        } else {
            pollfd p{m_fd, POLLOUT, 0};
            ::poll(&p, 1, 5);
        }
    }
}

} // namespace sim
