#pragma once

#include "link/ble_platform.h"

#include <memory>

// The BLE transport the link manager holds: forwards every operation to its
// BlePlatform and re-emits its signals.
class BLEService : public QObject
{
    Q_OBJECT
public:
    // Forwards to impl, which must outlive the service.
    explicit BLEService(BlePlatform *impl, QObject *parent = nullptr);
    // Forwards to impl and owns it.
    explicit BLEService(std::unique_ptr<BlePlatform> impl, QObject *parent = nullptr);
    ~BLEService() override;

    QCoro::Task<BleConnectResult> connectKnown(BleDevice device);
    QCoro::Task<bool> startScan(BlePlatform::ConnectedFn onConnected, QString name);
    QCoro::Task<void> write(QByteArray bytes);
    QCoro::Task<void> dispose();
    bool isConnected() const;

    QCoro::Task<BleAdapterState> adapterState();
    void startDiscovery();
    void stopDiscovery();

    BlePlatform *platform() const { return m_impl; }

Q_SIGNALS:
    void dataReceived(const QByteArray &chunk);
    void deviceDiscovered(const BleDevice &device);
    void discoveryFailed(const QString &error);

private:
    std::unique_ptr<BlePlatform> m_owned;
    BlePlatform *m_impl;
};
