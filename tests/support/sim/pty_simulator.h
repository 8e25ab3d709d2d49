#pragma once

// Runs a SimulatedController on the master side of a pseudo-terminal, in a
// thread of its own, as a real controller runs beside the application: the
// application reaches it through the pty's slave and the real serial library.
// Knobs model the line: reply latency, replies split into several writes, echo
// of what the device receives, silence, and pacing at 115200 baud.

#include "simulated_controller.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace sim {

class PtySimulator
{
public:
    // Does not take ownership of masterFd.
    PtySimulator(int masterFd, SimulatedController controller);
    ~PtySimulator();

    void start();
    void stop();

    // Runs f on the controller under the simulator's lock.
    template<typename F>
    auto withController(F &&f)
    {
        std::lock_guard lock(m_mutex);
        return f(m_controller);
    }

    std::atomic<int> latencyUs{0};
    std::atomic<int> splitReplies{1}; // each reply written in this many pieces
    std::atomic<bool> echo{false};    // the line echoes every received byte back
    std::atomic<bool> silent{false};  // hears everything, answers nothing
    std::atomic<bool> paced{false};   // 115200 baud, 10 bits a byte, both ways

    // Bytes seen in each direction, for wire-time figures.
    std::atomic<long long> bytesIn{0};
    std::atomic<long long> bytesOut{0};

    static constexpr std::chrono::nanoseconds kByteTime{86806}; // 10 bits at 115200 baud

private:
    using Clock = std::chrono::steady_clock;

    void run();
    void send(const QByteArray &bytes, Clock::time_point notBefore);
    void writeAll(const char *data, qsizetype size);

    int m_fd;
    SimulatedController m_controller;
    Decoder m_decoder;
    std::mutex m_mutex;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    Clock::time_point m_rxDoneAt{};
    Clock::time_point m_txFreeAt{};
};

} // namespace sim
