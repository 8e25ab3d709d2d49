#pragma once

#include "link/ble_central.h"

#include <memory>

class Scheduler;

// BleCentral over QtBluetooth: a low-energy discovery agent for scans and one
// QLowEnergyController with the opened service at a time. Every step that
// waits for the radio has a time limit on the Scheduler.
class QtBleCentral final : public BleCentral
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 15000;
    static constexpr int kDiscoveryTimeoutMs = 10000;
    static constexpr int kDescriptorTimeoutMs = 3000;

    explicit QtBleCentral(Scheduler &scheduler, QObject *parent = nullptr);
    ~QtBleCentral() override;

    QCoro::Task<BleAdapterState> adapterState() override;
    void startScan() override;
    void stopScan() override;
    QCoro::Task<QString> connectDevice(BleDevice device) override;
    void disconnectDevice() override;
    QList<QBluetoothUuid> knownServices() const override;
    QCoro::Task<QString> discoverServices() override;
    QCoro::Task<QString> openCharacteristic(QBluetoothUuid service, QBluetoothUuid characteristic) override;
    bool hasCharacteristic() const override;
    QCoro::Task<QString> setNotifications(bool enabled) override;
    QCoro::Task<QString> writeWithoutResponse(QByteArray bytes) override;
    void closeCharacteristic() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
