/*
 * Runs the application's link and device manager against a simulated controller on a
 * pseudo-terminal. The constructor wires services, link and device manager; open() must succeed
 * before anything that reaches the controller, since it creates the line. Waits go through
 * runEventsUntil, which turns the event loop so that coroutines and timers make progress while the
 * test blocks.
 */
#include "serial_device_rig.h"

#include "coro_test.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace sim {

namespace {

// Takes port by value so that the coroutine frame owns it while suspended. The answer is the
// link's own state after the attempt.
QCoro::Task<bool> openPort(InterfaceManager *link, QString port)
{
    co_await link->connectSerialPortByName(std::move(port));
    co_return link->isSerialOpen();
}

} // namespace

bool runEventsUntil(const std::function<bool()> &pred, int timeoutMs)
{
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // time-out of 0.
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        // The short timer only brings the caller back to look at its condition.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(2);
        // Blocks until an event arrives; without the timer above, a quiet loop would not get back
        // to the time-out check.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

const char *outcomeName(ConnectOutcome outcome)
{
    switch (outcome) {
    case ConnectOutcome::Ready:
        return "Ready";
    case ConnectOutcome::Bootloader:
        return "Bootloader";
    case ConnectOutcome::ProbeFailed:
        return "ProbeFailed";
    case ConnectOutcome::LoadFailed:
        return "LoadFailed";
    case ConnectOutcome::Hung:
        return "Hung";
    }
    return "?";
}

SerialDeviceRig::SerialDeviceRig(SimulatedController controller)
    : serial(createSerialImpl(scheduler)), m_controller(std::move(controller))
{
    // The services hold plain pointers to this rig's members and are filled in before the link is
    // built from them.
    services.scheduler = &scheduler;
    services.preferences = &preferences;
    services.credentials = &credentials;
    services.serial = serial.get();
    services.ble = &ble;
    link = std::make_unique<InterfaceManager>(settings, services);
    link->init();
    link->onStatus = [this](const QString &message) { statusMessages.append(message); };
    devices = std::make_unique<QVDeviceManager>(link.get(), &scheduler);
    devices->onDeviceLost = [this] { ++devicesLost; };
}

SerialDeviceRig::~SerialDeviceRig()
{
    // The device and the link go first; what they left waiting on the clock
    // then ends, finding them gone, as at the end of the application's run.
    devices.reset();
    link.reset();
    scheduler.runOut();
}

bool SerialDeviceRig::open()
{
    if (!serial->libraryLoaded()) {
        m_error = QStringLiteral("libserialport could not be loaded");
        return false;
    }
    if (!m_pty.open()) {
        m_error = m_pty.error();
        return false;
    }
    m_line = std::make_unique<PtySimulator>(m_pty.masterFd(), std::move(m_controller));
    m_line->start();
    CoroResult<bool> opening(openPort(link.get(), m_pty.deviceName()));
    // The short circuit reads value() only once the coroutine is done, not after a time-out.
    if (!runUntil([&] { return opening.done(); }, 5000) || !opening.value()) {
        m_error = QStringLiteral("the serial link did not open: ") + statusMessages.join(QLatin1String("; "));
        return false;
    }
    return true;
}

ConnectOutcome SerialDeviceRig::connectToReady(int timeoutMs)
{
    QElapsedTimer clock;
    m_loadNs = -1;
    QPointer<QvDevice> hooked;
    QMetaObject::Connection loaded;
    // The device exists only once the probe made it; its load's end is timed
    // from the signal, not from when this loop gets to look.
    const QMetaObject::Connection watch = QObject::connect(devices.get(), &QVDeviceManager::changed, [&] {
        QvDevice *d = devices->device();
        // A repeated signal for the same device must not hook it again.
        if (!d || d == hooked)
            return;
        hooked = d;
        QObject::disconnect(loaded);
        loaded = QObject::connect(d, &QvDevice::dataLoaded, d, [&] { m_loadNs = clock.nsecsElapsed(); });
    });
    clock.start();
    CoroResult<bool> connecting(devices->connect());

    ConnectOutcome outcome = ConnectOutcome::Hung;
    runUntil(
        [&] {
            if (whileConnecting)
                whileConnecting();
            // hooked is a QPointer and turns null when the device is destroyed. A load time with
            // hooked null therefore means that the load ended and the device went again. A
            // finished load whose keep-alive is not running yet keeps the loop waiting.
            if (connecting.done() && !connecting.value())
                outcome = ConnectOutcome::ProbeFailed;
            else if (connecting.done() && hooked && hooked->bootloaderOnly())
                outcome = ConnectOutcome::Bootloader;
            else if (m_loadNs >= 0 && !hooked)
                outcome = ConnectOutcome::LoadFailed;
            else if (m_loadNs >= 0 && hooked && hooked->keepAliveRunning())
                outcome = ConnectOutcome::Ready;
            else
                return false;
            return true;
        },
        timeoutMs);
    // Both lambdas use locals by reference, so they must be disconnected before this function
    // returns.
    QObject::disconnect(watch);
    QObject::disconnect(loaded);
    if (outcome == ConnectOutcome::Hung)
        qWarning("connect did not end within %d ms", timeoutMs);
    // A connect that is still running must not outlive its result holder.
    runUntil([&] { return connecting.done(); }, 2000);
    return outcome;
}

void SerialDeviceRig::runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    runUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
}

bool SerialDeviceRig::faultNextReplies(const QByteArray &faults)
{
    // A ping sent after the plan is set could use up a fault meant for the test's own request. The
    // keep-alive stays stopped afterwards, also when draining fails.
    device()->stopPingTimer();
    CoroResult<bool> drained(link->drained(3000));
    if (!runUntil([&] { return drained.done(); }, 5000) || !drained.value())
        return false;
    withController([&](SimulatedController &c) { c.faultPlan = faults; });
    return true;
}

void SerialDeviceRig::unplug()
{
    // The simulator works on the master's descriptor, so it stops before that is closed.
    m_line->stop();
    m_pty.closeMaster();
}

int SerialDeviceRig::requestsHeard(int cmd)
{
    return withController([cmd](const SimulatedController &c) { return c.requestCounts().value(cmd); });
}

} // namespace sim
