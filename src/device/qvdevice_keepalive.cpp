// The keep-alive of QvDevice: one short exchange every 250 ms, live status
// from its reply, and the device's loss after three failures in a row.

#include "device/qvdevice_keepalive.h"

#include "link/interface_manager.h"
#include "device/qvdevice_ops.h"

// One tick: the exchange, then the failure count.
QCoro::Task<void> QvDevice::pingTick(QPointer<QvDevice> device)
{
    // Tested when the tick begins: a paused keep-alive sends nothing.
    if (!device || device->pingPaused() || device->m_pingFunction == PingFunction::none)
        co_return;
    const bool ok = device->m_pingFunction == PingFunction::menuStatus ? co_await device->sysGetMenuStatus()
                                                                         : co_await device->sysPcConnect();
    if (!device || !device->keepAliveRunning())
        co_return;
    if (ok) {
        device->m_pingFailures = 0;
        co_return;
    }
    // An exchange that fails while another operation holds the link (the
    // device restarting into its bootloader, say) is no sign of a loss.
    if (device->pingPaused())
        co_return;
    if (++device->m_pingFailures < QvDeviceWire::pingFailureLimit)
        co_return;
    device->stopPingTimer();
    // A copy: the handler may delete the device, and with it the slot.
    const std::function<void()> lost = device->m_onDeviceLost;
    if (lost)
        lost();
}

KeepAlivePause::KeepAlivePause(QvDevice *device) : m_device(device)
{
    if (device)
        device->pingPause();
}

KeepAlivePause::~KeepAlivePause()
{
    if (m_device && m_held)
        m_device->pingResume();
}

void QvDevice::pingPause()
{
    ++m_pingPauseCount;
}

void QvDevice::pingResume()
{
    m_pingPauseCount = qMax(0, m_pingPauseCount - 1);
}

void QvDevice::startPingTimer()
{
    // A bootloader answers no keep-alive; pinging it would report a false loss.
    if (m_bootloaderOnly)
        return;
    if (!m_pingTimer)
        m_pingTimer = std::make_unique<PeriodicTimer>(*scheduler);
    m_pingTimer->stop();
    m_pingFailures = 0;
    if (m_pingFunction == PingFunction::none)
        m_pingFunction = PingFunction::pcConnect;
    m_pingTimer->start(QvDeviceWire::pingIntervalMs, [self = QPointer<QvDevice>(this)] { pingTick(self); });
}

void QvDevice::stopPingTimer()
{
    if (m_pingTimer)
        m_pingTimer->stop();
    m_pingTimer.reset();
    m_pingFailures = 0;
    m_pingFunction = PingFunction::none;
}

QCoro::Task<bool> QvDevice::sysPcConnect()
{
    const int answer = QvDeviceWire::handshakeAnswer(connectCode);
    QByteArray payload(1, char(QvDeviceWire::handshakeLead));
    payload.append(char((answer >> 8) & 0xFF));
    payload.append(char(answer & 0xFF));
    const SysResult reply = co_await interfaceManager->sendSys(SysCommand::CMDPcConnect,
                                                               SysSubscriber::primaryApplication, payload);
    co_return reply && reply.reply->payload().size() >= 3 && reply.reply->payload().at(2) == 0;
}

QCoro::Task<bool> QvDevice::sysGetMenuStatus()
{
    QPointer<QvDevice> self(this);
    const SysResult reply = co_await interfaceManager->sendSys(SysCommand::CMDMenuControl,
                                                               SysSubscriber::primaryApplication,
                                                               QByteArray(1, char(MenuControl::status)));
    if (!self || !reply)
        co_return false;
    const QByteArray payload = reply.reply->payload();
    if (payload.isEmpty()) {
        qDebug("Empty payload in sysGetMenuStatus");
        co_return false;
    }
    const int stateCode = uchar(payload.at(0));
    if (const std::optional<SystemState> state = systemStateFromCode(stateCode))
        m_systemState = *state;
    if (stateCode == code(SystemState::RUNNING_MENUOPEN)) {
        // The live data of the open menu point, for the page that listens.
        deliverMenuStatus(MenuStatus::decode(payload));
        if (!self)
            co_return false;
    } else if (stateCode == code(SystemState::RUNNING_NORMALOP) && payload.size() >= 3) {
        m_tailGain = i16(payload.at(1), payload.at(2));
        if (payload.size() >= 6) {
            m_attitudeGain = (uchar(payload.at(3)) << 8) | uchar(payload.at(4));
            m_bank = uchar(payload.at(5));
        }
    }
    Q_EMIT statusChanged();
    co_return true;
}
