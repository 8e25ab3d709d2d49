#pragma once

// The application's link and device layers on the real serial path (the real
// libserialport on a pseudo-terminal), with a simulated controller on the
// other end of the line. For the end-to-end tests and the connect benchmark;
// works only inside tests/support/in_serial_namespace.sh (see pty_harness.h).

#include "settings/app_settings.h"
#include "link/interface_manager.h"
#include "link/serial_native.h"
#include "fake_ble_platform.h"
#include "fake_platform.h"
#include "device/qvdevice_manager.h"
#include "platform/scheduler.h"
#include "pty_harness.h"
#include "pty_simulator.h"
#include "vnplus_fixture.h"

#include <QElapsedTimer>
#include <QStringList>

#include <memory>

namespace sim {

// How a connect ended, as the user would see it.
enum class ConnectOutcome {
    Ready,       // model made, parameters loaded, keep-alive running
    Bootloader,  // only the bootloader answered: device made, no load, no keep-alive
    ProbeFailed, // connect said false; no device
    LoadFailed,  // the device came and went again with the load's failure
    Hung,        // none of these in time: a fault of its own
};

const char *outcomeName(ConnectOutcome outcome);

// The longest a test waits for an event on the real serial path. The wait
// ends as soon as the event comes; the limit only ends a test that would
// hang, so it leaves room for a machine whose every core is busy.
inline constexpr int kEventMs = 60000;

// Runs the event loop until pred() holds; false after timeoutMs of wall time.
// Sleeps in the event loop as the application does between events.
bool runEventsUntil(const std::function<bool()> &pred, int timeoutMs);

class SerialDeviceRig
{
public:
    explicit SerialDeviceRig(SimulatedController controller = vnplusController());
    ~SerialDeviceRig();
    SerialDeviceRig(const SerialDeviceRig &) = delete;
    SerialDeviceRig &operator=(const SerialDeviceRig &) = delete;

    // Opens the pty, starts the controller on it and opens the serial link;
    // false with error() where no pty can stand in for a port.
    bool open();
    QString error() const { return m_error; }

    // Connects the device manager and runs the event loop until the attempt
    // ends (Hung after timeoutMs of wall time).
    ConnectOutcome connectToReady(int timeoutMs = 5000);
    // Of the last connectToReady: wall time from connect to the end of the
    // parameter load; -1 when the load did not end.
    qint64 lastLoadNs() const { return m_loadNs; }
    // Called on every turn of connectToReady's loop, e.g. to pull the cable
    // at a chosen point of the load.
    std::function<void()> whileConnecting;

    // Runs the event loop until pred() holds; false after timeoutMs.
    bool runUntil(const std::function<bool()> &pred, int timeoutMs) { return runEventsUntil(pred, timeoutMs); }
    // Runs the event loop for ms of wall time.
    void runFor(int ms);

    // For a test that is not about the link's time-out: the controller, a
    // thread of this process, may be held up on a loaded machine for longer
    // than the device's time-out, so every request waits this long for it.
    static constexpr int kLoadedMachineReplyMs = 2000;
    void allowForALoadedMachine() { link->setLeastReplyWaitMs(kLoadedMachineReplyMs); }

    // Stops the keep-alive and waits until nothing is on its way, then hands
    // the controller faults (its faultPlan), so that they fall on the
    // replies to the next requests of the test; false when the link does
    // not drain.
    bool faultNextReplies(const QByteArray &faults);

    // The controller's side hangs up, as when the cable is pulled.
    void unplug();

    QvDevice *device() const { return devices->device(); }
    PtySimulator &line() { return *m_line; }
    template<typename F>
    auto withController(F &&f)
    {
        return m_line->withController(std::forward<F>(f));
    }
    // Requests of a command that reached the controller.
    int requestsHeard(int cmd);

    QtScheduler scheduler;
    InMemoryPreferences preferences;
    InMemoryCredentialStore credentials;
    AppSettings settings{preferences, credentials};
    std::unique_ptr<SerialNativeImpl> serial;
    FakeBlePlatform ble{scheduler};
    PlatformServices services;
    std::unique_ptr<InterfaceManager> link;
    std::unique_ptr<QVDeviceManager> devices;

    QStringList statusMessages;
    int devicesLost = 0;

private:
    PtyHarness m_pty;
    SimulatedController m_controller;
    std::unique_ptr<PtySimulator> m_line;
    QString m_error;
    qint64 m_loadNs = -1;
};

} // namespace sim

// A test's init(): a fresh rig on an open line, or the test skipped where no
// pty can stand in for a serial port.
#define SIM_OPEN_SERIAL_RIG(rigPointer)                                                        \
    do {                                                                                       \
        QVDeviceManager::setDemoMode(false);                                                   \
        (rigPointer) = std::make_unique<sim::SerialDeviceRig>();                               \
        if (!(rigPointer)->open()) {                                                           \
            if (!PtyHarness::skipReason().isEmpty())                                           \
                QSKIP(qPrintable((rigPointer)->error()));                                      \
            QFAIL(qPrintable((rigPointer)->error()));                                          \
        }                                                                                      \
    } while (false)
