#pragma once

#include "link/ble_central.h"

#include <memory>

class Scheduler;

// The BLE transport over a BleCentral (QtBluetooth on the desktop). Every wait
// of its connect and scan sequences runs on the Scheduler.
class BleNativeImpl final : public BlePlatform
{
    Q_OBJECT
public:
    static inline const QBluetoothUuid kServiceUuid{QStringLiteral("0000ffe0-0000-1000-8000-00805f9b34fb")};
    static inline const QBluetoothUuid kCharacteristicUuid{QStringLiteral("0000ffe1-0000-1000-8000-00805f9b34fb")};

    // Waits of the connect sequence and the named scan, in milliseconds.
    static constexpr int kConnectConfirmMs = 2000;
    static constexpr int kNotifySettleMs = 500;
    static constexpr int kGreetingSettleMs = 200;
    static constexpr int kScanMs = 15000;
    static constexpr int kMatchSettleMs = 300;

    BleNativeImpl(std::unique_ptr<BleCentral> central, Scheduler &scheduler, QObject *parent = nullptr);
    ~BleNativeImpl() override;

    QCoro::Task<BleConnectResult> connectKnown(BleDevice device) override;
    QCoro::Task<bool> startScan(ConnectedFn onConnected, QString name) override;
    QCoro::Task<void> write(QByteArray bytes) override;
    QCoro::Task<void> dispose() override;
    bool isConnected() const override;

    QCoro::Task<BleAdapterState> adapterState() override;
    void startDiscovery() override;
    void stopDiscovery() override;

    BleCentral *central() const;

private:
    QCoro::Task<void> connectMatch(BleDevice device, std::shared_ptr<void> scan);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// The transport over the platform's Bluetooth stack (QtBluetooth).
std::unique_ptr<BleNativeImpl> createBleImpl(Scheduler &scheduler);
