/*
 * Passes BLE calls straight on to a BlePlatform and relays its three signals, so callers deal with
 * one object whoever owns the platform. The service adds no state, retries or error handling: the
 * tasks it returns are the platform's own.
 */
#include "link/ble_service.h"

BLEService::BLEService(BlePlatform *impl, QObject *parent)
    : QObject(parent)
    , m_impl(impl)
{
    connect(m_impl, &BlePlatform::dataReceived, this, &BLEService::dataReceived);
    connect(m_impl, &BlePlatform::deviceDiscovered, this, &BLEService::deviceDiscovered);
    connect(m_impl, &BlePlatform::discoveryFailed, this, &BLEService::discoveryFailed);
}

BLEService::BLEService(std::unique_ptr<BlePlatform> impl, QObject *parent)
    : BLEService(impl.get(), parent)
{
    // The delegated constructor has already stored the raw pointer and made the connections.
    // Moving the unique_ptr changes the owner, not the object's address, so m_impl stays valid.
    m_owned = std::move(impl);
}

BLEService::~BLEService() = default;

QCoro::Task<BleConnectResult> BLEService::connectKnown(BleDevice device)
{
    return m_impl->connectKnown(std::move(device));
}

QCoro::Task<bool> BLEService::startScan(BlePlatform::ConnectedFn onConnected, QString name)
{
    return m_impl->startScan(std::move(onConnected), std::move(name));
}

QCoro::Task<void> BLEService::write(QByteArray bytes)
{
    return m_impl->write(std::move(bytes));
}

QCoro::Task<void> BLEService::dispose()
{
    return m_impl->dispose();
}

bool BLEService::isConnected() const
{
    return m_impl->isConnected();
}

QCoro::Task<BleAdapterState> BLEService::adapterState()
{
    return m_impl->adapterState();
}

void BLEService::startDiscovery()
{
    m_impl->startDiscovery();
}

void BLEService::stopDiscovery()
{
    m_impl->stopDiscovery();
}
