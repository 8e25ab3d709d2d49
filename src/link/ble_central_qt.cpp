/*
 * Drives QtBluetooth for one peripheral at a time and turns its signals into the events and
 * awaitable outcomes of BleCentral. A scan fills a map of devices, a connect picks its entry from
 * there and builds a controller, and service discovery on that controller has to come before a
 * characteristic can be opened for notifications and writes. The steps that wait share one
 * pattern: a OneShot is captured by the signal handlers, the operation is started, and the wait
 * ends by a signal or a time limit. After such a wait the QPointer is tested before any member is
 * used, because the object may have been destroyed meanwhile.
 */
#include "link/ble_central_qt.h"

#include "platform/one_shot.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QHash>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>

namespace {

// The result serves both as BleDevice::id and as the key of the seen map, so a device handed back
// to connectDevice() finds its own entry again.
QString deviceId(const QBluetoothDeviceInfo &info)
{
    // Linux and Windows name devices by address, Apple systems by a UUID.
    return info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces) : info.address().toString();
}

} // namespace

struct QtBleCentral::Impl {
    explicit Impl(Scheduler &s) : scheduler(s) {}

    Scheduler &scheduler;
    QBluetoothDeviceDiscoveryAgent *agent = nullptr;
    // Entries are added or replaced but not removed, so a device stays connectable after the scan
    // has stopped.
    QHash<QString, QBluetoothDeviceInfo> seen; // by device id, for connecting
    // QPointers, since these objects are deleted through the event loop and a deleted one then
    // reads as null.
    QPointer<QLowEnergyController> controller;
    QPointer<QLowEnergyService> service;
    // Default constructed it is invalid, which is how hasCharacteristic() knows that none is open.
    QLowEnergyCharacteristic characteristic;
    // The connect request waiting for the controller's answer: its failure,
    // empty once connected.
    std::optional<OneShot<QString>> connecting;
};

QtBleCentral::QtBleCentral(Scheduler &scheduler, QObject *parent)
    : BleCentral(parent)
    , d(std::make_unique<Impl>(scheduler))
{
}

QtBleCentral::~QtBleCentral()
{
    // Ends a pending connect request while d still exists. Its coroutine resumes later from the
    // event loop, finds self null and returns without touching a member.
    disconnectDevice();
}

QCoro::Task<BleAdapterState> QtBleCentral::adapterState()
{
    if (QBluetoothLocalDevice::allDevices().isEmpty())
        co_return BleAdapterState::Off;
    QBluetoothLocalDevice local;
    // Unknown is kept apart from Off: a named scan gives up on Off but still tries on Unknown.
    if (!local.isValid())
        co_return BleAdapterState::Unknown;
    co_return local.hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::Off
                                                                      : BleAdapterState::PoweredOn;
}

void QtBleCentral::startScan()
{
    // The agent is made once and kept, so its handlers are attached once; attaching them on each
    // start would report a device several times over.
    if (!d->agent) {
        d->agent = new QBluetoothDeviceDiscoveryAgent(this);
        d->agent->setLowEnergyDiscoveryTimeout(0); // until stopped
        auto report = [this](const QBluetoothDeviceInfo &info) {
            // A bit test, so dual-mode devices pass and classic-only ones are dropped.
            if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
                return;
            const QString id = deviceId(info);
            if (id.isEmpty())
                return;
            // Stored before the signal goes out, because a receiver may ask to connect at once. A
            // repeated report replaces the entry, so the latest data is used.
            d->seen.insert(id, info);
            Q_EMIT deviceFound(BleDevice{id, info.name()});
        };
        connect(d->agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, report);
        // Updates are reported like first sightings, since a name can arrive after the device was
        // first seen. Receivers must therefore expect the same id more than once.
        connect(d->agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                [report](const QBluetoothDeviceInfo &info, QBluetoothDeviceInfo::Fields) { report(info); });
        connect(d->agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                [this](QBluetoothDeviceDiscoveryAgent::Error) { Q_EMIT scanFailed(d->agent->errorString()); });
    }
    if (!d->agent->isActive())
        d->agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void QtBleCentral::stopScan()
{
    if (d->agent && d->agent->isActive())
        d->agent->stop();
}

QCoro::Task<QString> QtBleCentral::connectDevice(BleDevice device)
{
    // Keeps to one peripheral: an earlier request still waiting ends with "Connection cancelled"
    // and its controller is released.
    disconnectDevice();
    QBluetoothDeviceInfo info = d->seen.value(device.id);
    // An id that no scan has reported is read as a Bluetooth address. An info built by hand
    // carries no core configuration, so the low-energy one is set explicitly.
    if (!info.isValid()) {
        info = QBluetoothDeviceInfo(QBluetoothAddress(device.id), device.name, 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    }
    auto *controller = QLowEnergyController::createCentral(info, this);
    d->controller = controller;
    const OneShot<QString> request(d->scheduler);
    // A copy refers to the same request, so disconnectDevice() can end the wait below from
    // outside.
    d->connecting = request;
    // The event goes out before the request ends, so that a waiting connect
    // sees why it ended.
    connect(controller, &QLowEnergyController::connected, this, [this, request] {
        Q_EMIT connectionChanged(true);
        request.complete(QString());
    });
    // The handler outlives the request: a link lost long after the connect is still reported as
    // connectionChanged(false).
    connect(controller, &QLowEnergyController::disconnected, this, [this, request] {
        Q_EMIT connectionChanged(false);
        request.complete(QStringLiteral("Disconnected"));
    });
    connect(controller, &QLowEnergyController::errorOccurred, this, [this, request, controller] {
        const QString error = controller->errorString();
        Q_EMIT connectionError(error);
        request.complete(bleFailure(error));
    });
    controller->connectToDevice();
    QPointer<QtBleCentral> self(this);
    // An empty text means connected, any other text is the failure, and no value means that 15000
    // ms passed. A time-out leaves the controller in place; the next disconnectDevice() releases
    // it.
    const std::optional<QString> outcome = co_await request.wait(kConnectTimeoutMs);
    if (!self)
        co_return QStringLiteral("Connection cancelled");
    co_return outcome.value_or(QStringLiteral("Connection timed out"));
}

void QtBleCentral::disconnectDevice()
{
    // The service object works through the controller, so it goes first.
    closeCharacteristic();
    // Taken out of d before it is completed, so no later call can find a request that has already
    // ended.
    const std::optional<OneShot<QString>> request = std::exchange(d->connecting, std::nullopt);
    if (QLowEnergyController *controller = d->controller) {
        // Handlers are cut before the link is closed, so a deliberate disconnect emits no
        // connectionChanged(false). Deletion is deferred because this may run inside one of the
        // controller's own signals.
        controller->disconnect(this);
        controller->disconnectFromDevice();
        controller->deleteLater();
    }
    d->controller = nullptr;
    // Ending the request lets its caller go on, from the event loop.
    if (request)
        request->complete(QStringLiteral("Connection cancelled"));
}

QList<QBluetoothUuid> QtBleCentral::knownServices() const
{
    return d->controller ? d->controller->services() : QList<QBluetoothUuid>{};
}

QCoro::Task<QString> QtBleCentral::discoverServices()
{
    QLowEnergyController *controller = d->controller;
    if (!controller)
        co_return QStringLiteral("Not connected");
    const OneShot<QString> done(d->scheduler);
    const auto finished =
        connect(controller, &QLowEnergyController::discoveryFinished, this, [done] { done.complete(QString()); });
    const auto failed = connect(controller, &QLowEnergyController::errorOccurred, this,
                                [done, controller] { done.complete(bleFailure(controller->errorString())); });
    controller->discoverServices();
    QPointer<QtBleCentral> self(this);
    const std::optional<QString> outcome = co_await done.wait(kDiscoveryTimeoutMs);
    if (!self)
        co_return QStringLiteral("Connection cancelled");
    // Both handlers belong to this call alone; left attached, they would pile up on the controller
    // with each discovery.
    disconnect(finished);
    disconnect(failed);
    co_return outcome.value_or(QStringLiteral("Service discovery timed out"));
}

QCoro::Task<QString> QtBleCentral::openCharacteristic(QBluetoothUuid serviceUuid, QBluetoothUuid characteristicUuid)
{
    closeCharacteristic();
    if (!d->controller)
        co_return QStringLiteral("Not connected");
    // Needs discoverServices() to have finished: before that the list is empty and the answer is
    // "Service not found".
    if (!d->controller->services().contains(serviceUuid))
        co_return QStringLiteral("Service not found");
    QLowEnergyService *service = d->controller->createServiceObject(serviceUuid, this);
    if (!service)
        co_return QStringLiteral("Service not found");
    d->service = service;
    const OneShot<QString> done(d->scheduler);
    connect(service, &QLowEnergyService::stateChanged, this, [done](QLowEnergyService::ServiceState state) {
        // The state passes through discovery in progress first; the characteristics can be read
        // only once it is complete.
        if (state == QLowEnergyService::RemoteServiceDiscovered)
            done.complete(QString());
    });
    connect(service, &QLowEnergyService::errorOccurred, this,
            [done](QLowEnergyService::ServiceError) { done.complete(QStringLiteral("Service error")); });
    service->discoverDetails();
    QPointer<QtBleCentral> self(this);
    const std::optional<QString> outcome = co_await done.wait(kDiscoveryTimeoutMs);
    if (!self)
        co_return QStringLiteral("Connection cancelled");
    // A close or another open during the wait has replaced d->service, and the newer state must
    // not be touched. Only the pointer is compared, as the old object may be gone.
    if (d->service != service)
        co_return QStringLiteral("Connection cancelled");
    const QString failure = outcome.value_or(QStringLiteral("Service discovery timed out"));
    if (!failure.isEmpty()) {
        closeCharacteristic();
        co_return failure;
    }
    const QLowEnergyCharacteristic characteristic = service->characteristic(characteristicUuid);
    if (!characteristic.isValid()) {
        closeCharacteristic();
        co_return QStringLiteral("Characteristic not found");
    }
    d->characteristic = characteristic;
    connect(service, &QLowEnergyService::characteristicChanged, this,
            [this](const QLowEnergyCharacteristic &c, const QByteArray &value) {
                // The service signals changes of its other characteristics too; only the opened
                // one is passed on.
                if (c.uuid() == d->characteristic.uuid())
                    Q_EMIT valueNotified(value);
            });
    co_return QString();
}

bool QtBleCentral::hasCharacteristic() const
{
    return d->service && d->characteristic.isValid();
}

QCoro::Task<QString> QtBleCentral::setNotifications(bool enabled)
{
    if (!hasCharacteristic())
        co_return QStringLiteral("No characteristic");
    // Notifications are switched by writing this descriptor on the device, so a characteristic
    // without it cannot be subscribed.
    const QLowEnergyDescriptor cccd = d->characteristic.clientCharacteristicConfiguration();
    if (!cccd.isValid())
        co_return QStringLiteral("No client configuration");
    QLowEnergyService *service = d->service;
    const OneShot<QString> done(d->scheduler);
    const auto written = connect(service, &QLowEnergyService::descriptorWritten, this,
                                 [done, cccd](const QLowEnergyDescriptor &descriptor, const QByteArray &) {
                                     // Only the confirmation for this descriptor ends the wait.
                                     if (descriptor == cccd)
                                         done.complete(QString());
                                 });
    const auto failed = connect(service, &QLowEnergyService::errorOccurred, this, [done](QLowEnergyService::ServiceError) {
        done.complete(QStringLiteral("Descriptor write failed"));
    });
    service->writeDescriptor(cccd, enabled ? QLowEnergyCharacteristic::CCCDEnableNotification
                                           : QLowEnergyCharacteristic::CCCDDisable);
    QPointer<QtBleCentral> self(this);
    const std::optional<QString> outcome = co_await done.wait(kDescriptorTimeoutMs);
    if (!self)
        co_return QStringLiteral("Connection cancelled");
    disconnect(written);
    disconnect(failed);
    co_return outcome.value_or(QStringLiteral("Descriptor write timed out"));
}

QCoro::Task<QString> QtBleCentral::writeWithoutResponse(QByteArray bytes)
{
    if (!hasCharacteristic())
        co_return QStringLiteral("No characteristic");
    // Qt confirms no write without response: handing it over is all there is.
    d->service->writeCharacteristic(d->characteristic, bytes, QLowEnergyService::WriteWithoutResponse);
    co_return QString();
}

void QtBleCentral::closeCharacteristic()
{
    if (QLowEnergyService *service = d->service) {
        // Cuts the value and error handlers at once, while the object itself lives on until the
        // event loop deletes it.
        service->disconnect(this);
        service->deleteLater();
    }
    d->service = nullptr;
    d->characteristic = QLowEnergyCharacteristic();
}
