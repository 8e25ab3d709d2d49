#pragma once

#include "link/ble_platform.h"

#include <QBluetoothUuid>

// The BLE central client under BleNativeImpl: one peripheral at a time, seen
// as scan results, a connection and the characteristic it opened. Events
// arrive as signals on the event loop.
class BleCentral : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BleCentral() override = default;

    virtual QCoro::Task<BleAdapterState> adapterState() = 0;

    // An unfiltered scan; results come as deviceFound, a failure as scanFailed.
    virtual void startScan() = 0;
    virtual void stopScan() = 0;

    // Asks to connect device. Completes when the client has finished the
    // request: an empty text when it went through, else the client's error.
    // The connection itself is reported through connectionChanged.
    virtual QCoro::Task<QString> connectDevice(BleDevice device) = 0;
    virtual void disconnectDevice() = 0;

    // Services the connected device is known to have; empty before discovery.
    virtual QList<QBluetoothUuid> knownServices() const = 0;
    // Discovers the services; an empty text on success, else the error.
    virtual QCoro::Task<QString> discoverServices() = 0;

    // Opens characteristic in service for writes and notifications; an empty
    // text when found, else why not.
    virtual QCoro::Task<QString> openCharacteristic(QBluetoothUuid service, QBluetoothUuid characteristic) = 0;
    virtual bool hasCharacteristic() const = 0;
    // Switches notifications of the open characteristic (its client
    // configuration descriptor); an empty text on success, else the error.
    virtual QCoro::Task<QString> setNotifications(bool enabled) = 0;
    // One write without response; an empty text when the client took it.
    virtual QCoro::Task<QString> writeWithoutResponse(QByteArray bytes) = 0;
    // Forgets the open characteristic.
    virtual void closeCharacteristic() = 0;

Q_SIGNALS:
    void deviceFound(const BleDevice &device);
    void scanFailed(const QString &error);
    void connectionChanged(bool connected);
    void connectionError(const QString &error);
    void valueNotified(const QByteArray &value);
};

// A step's outcome is an empty text only when it went through: a failure
// whose own text is empty still needs one.
inline QString bleFailure(const QString &error)
{
    return error.isEmpty() ? QStringLiteral("failed") : error;
}
