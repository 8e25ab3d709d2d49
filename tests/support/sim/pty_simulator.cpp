#include "pty_simulator.h"

#include <cerrno>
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

void PtySimulator::run()
{
    char buf[4096];
    while (m_running) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 2) <= 0 || !(p.revents & POLLIN))
            continue;
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n <= 0)
            continue; // EIO while no one holds the slave open
        bytesIn += n;
        const auto now = Clock::now();
        m_rxDoneAt = paced ? std::max(now, m_rxDoneAt) + kByteTime * n : now;
        const QByteArray chunk(buf, n);
        if (echo)
            writeAll(buf, n);
        QList<QByteArray> replies;
        {
            std::lock_guard lock(m_mutex);
            for (const Frame &f : m_decoder.feed(chunk)) {
                if (silent)
                    m_controller.hear(f); // counted, so a test can tell what a dead device was sent
                else
                    replies += m_controller.handle(f);
            }
        }
        for (const QByteArray &r : replies)
            send(r, m_rxDoneAt + std::chrono::microseconds(latencyUs.load()));
    }
}

void PtySimulator::send(const QByteArray &bytes, Clock::time_point notBefore)
{
    const int pieces = std::clamp(splitReplies.load(), 1, int(bytes.size()));
    const qsizetype pieceSize = (bytes.size() + pieces - 1) / pieces;
    auto t = std::max({Clock::now(), notBefore, m_txFreeAt});
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        const qsizetype len = std::min(pieceSize, bytes.size() - at);
        if (paced) {
            // Hand the piece over a few bytes at a time, each once the line
            // has carried its last bit, as a UART delivers them.
            for (qsizetype k = 0; k < len; k += 8) {
                const qsizetype step = std::min<qsizetype>(8, len - k);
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
}

void PtySimulator::writeAll(const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n > 0) {
            data += n;
            size -= n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            pollfd p{m_fd, POLLOUT, 0};
            ::poll(&p, 1, 5);
        }
    }
}

} // namespace sim
