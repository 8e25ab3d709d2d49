// Opening and closing links: the picked adapter or port, and auto-connect.
#include "link/interface_manager.h"

#include "settings/app_settings.h"
#include "link/link_log.h"
#include "settings/l10n/app_localizations.h"

namespace {
const QString kNone = QStringLiteral("-");
}

QCoro::Task<void> InterfaceManager::closeActiveTransports()
{
    QPointer<InterfaceManager> self(this);
    ++_linkGeneration;
    if (_serial.isOpen()) {
        co_await _serial.close();
        if (!self)
            co_return;
        if (onSerialConnectionChanged)
            onSerialConnectionChanged(false);
    }
    if (_ble.isConnected()) {
        co_await _ble.dispose();
        if (!self)
            co_return;
        _setBleConnected(false);
    }
    _bleUnlocked = false;
    _pinAttempts = 0;
    _linkName.clear();
    // The next link starts without the old one's unfinished text.
    _lineBuffer.clear();
}

// Reports the serial link as connected when the port is open at the time of
// a status report of the transport (its "opened" report).
SerialPlatform::StatusFn InterfaceManager::_serialStatus()
{
    return [self = QPointer<InterfaceManager>(this)](const QString &message) {
        qCDebug(lcLink).noquote() << "serial:" << message;
        if (self && self->isSerialOpen() && self->onSerialConnectionChanged)
            self->onSerialConnectionChanged(true);
    };
}

QCoro::Task<void> InterfaceManager::_afterBleConnect()
{
    QPointer<InterfaceManager> self(this);
    const int pinFlowsBefore = _pinFlowsStarted;
    if (_configOnReconnect) {
        const bool entered = co_await _enterConfigAfterReconnect();
        if (!self)
            co_return;
        if (entered) {
            co_await loadBleConfig();
            if (!self)
                co_return;
        }
        _configOnReconnect = false;
        _skipUnlock = false;
        if (!entered) {
            _status(_configUnavailableText());
        }
    } else {
        co_await _maybeUnlockBle();
        if (!self)
            co_return;
    }
    // A PIN flow started meanwhile reports the outcome itself, also when it
    // has ended already (e.g. cancelled and the link closed).
    if (!_pinFlowActive && _pinFlowsStarted == pinFlowsBefore && isBLEConnected())
        _setBleConnected(true);
}

QCoro::Task<BleConnectResult> InterfaceManager::connectBleKnownDevice(BleDevice device, QString name, QString deviceId)
{
    QPointer<InterfaceManager> self(this);
    co_await closeActiveTransports();
    if (!self)
        co_return BleConnectResult{};
    _linkName = name;
    BleConnectResult result = co_await _ble.connectKnown(std::move(device));
    if (!self)
        co_return BleConnectResult{};
    // A connect that claims success without a usable link is a failure too.
    if (result && !_ble.isConnected())
        result = BleConnectResult{false, _text(&AppLocalizations::bannerBleNotConnected)};
    if (!result) {
        qCInfo(lcLink).noquote() << "BLE connect failed:" << result.error;
        co_return result;
    }
    _pinAttempts = 0;
    co_await _settings.setLastBle(deviceId, name);
    if (!self)
        co_return result;
    co_await _settings.setLastSerial(kNone);
    if (!self)
        co_return result;
    co_await _afterBleConnect();
    co_return result;
}

QCoro::Task<void> InterfaceManager::connectSerialPortByName(QString portName)
{
    QPointer<InterfaceManager> self(this);
    co_await closeActiveTransports();
    if (!self)
        co_return;
    _linkName = portName;
    co_await _serial.connect(_serialStatus(), portName);
    if (!self || !_serial.isOpen())
        co_return;
    co_await _settings.setLastSerial(portName);
    if (!self)
        co_return;
    co_await _settings.setLastBle(kNone, kNone);
}

QCoro::Task<bool> InterfaceManager::tryAutoConnect()
{
    QPointer<InterfaceManager> self(this);
    co_await _settings.load();
    if (!self || !_settings.autoConnect())
        co_return false;

    const std::optional<QString> lastSerial = _settings.lastSerial();
    if (lastSerial && *lastSerial != kNone) {
        _status(localizations ? localizations->bannerAutoconnectSerial(*lastSerial)
                              : _texts().unattachedAutoconnectSerial() + *lastSerial);
        _linkName = *lastSerial;
        _lineBuffer.clear();
        co_await _serial.connect(_serialStatus(), *lastSerial);
        if (!self)
            co_return false;
        if (_serial.isOpen()) {
            co_await _settings.setLastBle(kNone, kNone);
            co_return true;
        }
    }

    const std::optional<QString> lastBleName = _settings.lastBleName();
    if (!lastBleName || *lastBleName == kNone)
        co_return false;
    _status(localizations ? localizations->bannerAutoconnectBle(*lastBleName)
                          : _texts().unattachedAutoconnectBle() + *lastBleName);
    // A named callback: a lambda made into the argument inside the co_await
    // expression would be destroyed twice by GCC 12.
    _linkName = *lastBleName;
    const BlePlatform::ConnectedFn ignoreConnected = [](const QString &) {};
    _lineBuffer.clear();
    const bool found = co_await _ble.startScan(ignoreConnected, *lastBleName);
    if (!self || !found)
        co_return false;
    co_await _settings.setLastSerial(kNone);
    if (!self)
        co_return false;
    co_await _afterBleConnect();
    co_return true;
}
