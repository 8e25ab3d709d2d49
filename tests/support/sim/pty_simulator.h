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
#include <optional>
#include <pthread.h>
#include <thread>

namespace sim {

class PtySimulator
{
public:
    using Clock = std::chrono::steady_clock;

    // One request as it crossed the line, with the time its reply ended and
    // the byte counts around it, for wire-time figures.
    struct Exchange {
        int to = 0;
        int cmd = 0;
        QByteArray payload;
        Clock::time_point heardAt;    // the request was read
        Clock::time_point answeredAt; // the reply's last byte left (heardAt when unanswered)
        long long inBefore = 0, outBefore = 0; // counters before the request
        long long inAfter = 0, outAfter = 0;   // and after its reply
        bool answered = false;
    };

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

    // A fault for the next request that matches a target (-1: any address,
    // command or first payload byte), taken once: its reply lost (the device
    // still acts on it), late by lateMs, garbled on the line, split in two
    // writes, or the request echoed back before the reply.
    enum class Fault { Lose, Late, Garble, Split, Echo };
    struct Target {
        int to = -1;
        int cmd = -1;
        int sub = -1;
        bool emptyPayload = false; // only a request without payload (the probe)
        QByteArray payloadStart;   // only a request whose payload begins so (one write's id, one point)
    };
    void armFault(Target target, Fault fault, int lateMs = 0);
    // Whether the armed fault has met its request.
    bool faultFired() const;

    // The requests heard since the last clearExchanges(), in order.
    QList<Exchange> exchanges() const;
    void clearExchanges();
    // CPU time the simulator's own thread has used, so that a measurement of
    // the application can leave it out.
    std::chrono::nanoseconds threadCpuTime() const;

private:

    void run();
    // Returns when the last byte left.
    Clock::time_point send(const QByteArray &bytes, Clock::time_point notBefore, int pieces);
    std::optional<Fault> takeFault(const Frame &frame);
    void writeAll(const char *data, qsizetype size);

    int m_fd;
    SimulatedController m_controller;
    Decoder m_decoder;
    std::mutex m_mutex;
    struct ArmedFault {
        Target target;
        Fault fault;
        int lateMs;
    };
    std::optional<ArmedFault> m_armed; // under m_mutex
    int m_armedLateMs = 0;
    std::atomic<bool> m_fired{false};
    mutable std::mutex m_logMutex;
    QList<Exchange> m_exchanges;
    std::atomic<pthread_t> m_threadHandle{};
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    Clock::time_point m_rxDoneAt{};
    Clock::time_point m_txFreeAt{};
};

} // namespace sim
