/*
 * Takes one device from a scan match or a known id to a link ready for data, and passes received
 * bytes up as dataReceived. A named scan hands its match to connectMatch(), which runs
 * connectKnown(): connect, discover, open the characteristic, switch on notifications, send the
 * greeting. dispose() undoes this and raises a generation counter. connectKnown() compares that
 * counter after its waits, so that an attempt overtaken by a newer one or by a disposal stops
 * without touching the newer state.
 */
#include "link/ble_native.h"

#include "link/ble_central_qt.h"
#include "platform/one_shot.h"

#include <QPointer>

namespace {

const QString kDisconnectedBeforeSetup = QStringLiteral("Disconnected before setup");
const QString kNotConfirmed = QStringLiteral("No connection confirmed by the device");
const QString kCancelled = QStringLiteral("Connection cancelled");

// One run of the named scan, shared by the scan and the connect attempt that
// a match starts.
struct NamedScan {
    explicit NamedScan(Scheduler &scheduler) : decided(scheduler), attempted(scheduler) {}

    QString name;
    BlePlatform::ConnectedFn onConnected;
    OneShot<bool> decided;   // the scan's result is known
    OneShot<bool> attempted; // the match's connect attempt ended: whether it connected
    // Set by the first match and not reset. It tells startScan() whether a connect attempt exists
    // whose end it has to wait for.
    bool matched = false;
};

} // namespace

struct BleNativeImpl::Impl {
    Impl(std::unique_ptr<BleCentral> c, Scheduler &s) : central(std::move(c)), scheduler(s) {}

    std::unique_ptr<BleCentral> central;
    Scheduler &scheduler;
    std::optional<BleDevice> device;
    // These belong to one connection and are kept so that they can be dropped singly; the
    // constructor's two scan subscriptions on the same central must survive a disposal.
    QMetaObject::Connection connectionSub;
    QMetaObject::Connection connectionErrorSub;
    QMetaObject::Connection valueSub;
    // Set as the last step of connectKnown() and cleared by dispose().
    bool connected = false;
    // Counts disposals, so that a connect sequence notices one that happened
    // while it waited.
    quint64 generation = 0;

    void dropSubscriptions()
    {
        QObject::disconnect(valueSub);
        QObject::disconnect(connectionSub);
        QObject::disconnect(connectionErrorSub);
    }
};

BleNativeImpl::BleNativeImpl(std::unique_ptr<BleCentral> central, Scheduler &scheduler, QObject *parent)
    : BlePlatform(parent)
    , d(std::make_unique<Impl>(std::move(central), scheduler))
{
    // Permanent, so devices seen during a named scan are reported as deviceDiscovered as well.
    connect(d->central.get(), &BleCentral::deviceFound, this, &BlePlatform::deviceDiscovered);
    connect(d->central.get(), &BleCentral::scanFailed, this, &BlePlatform::discoveryFailed);
}

BleNativeImpl::~BleNativeImpl()
{
    ++d->generation; // a connect resumed by the disconnect below gives up
    // The same teardown as dispose(), but without switching notifications off, since a destructor
    // cannot wait for that.
    d->dropSubscriptions();
    d->central->closeCharacteristic();
    d->central->disconnectDevice();
}

BleCentral *BleNativeImpl::central() const
{
    return d->central.get();
}

QCoro::Task<BleConnectResult> BleNativeImpl::connectKnown(BleDevice device)
{
    QPointer<BleNativeImpl> self(this);
    // Releases the previous link and makes an older attempt that is still waiting give up. The
    // generation is read only afterwards: if it was 4, dispose() makes it 5 and 5 is noted; the
    // next disposal makes it 6 and stillOurs() turns false.
    co_await dispose();
    if (!self)
        co_return BleConnectResult{false, kCancelled};
    d->device = device;
    const quint64 generation = d->generation;
    // self is tested first, because d is gone once the object is destroyed.
    auto stillOurs = [&] { return self && d->generation == generation; };

    // The set-up's failure; empty once the device confirmed the connection.
    const OneShot<QString> setUp(d->scheduler);
    BleCentral *central = d->central.get();
    // Subscribed before the request, since the central may report the connection while
    // connectDevice() is still running.
    d->connectionSub = connect(central, &BleCentral::connectionChanged, this, [setUp](bool isUp) {
        setUp.complete(isUp ? QString() : kDisconnectedBeforeSetup);
    });
    // An error of the connection events fails the set-up as well.
    d->connectionErrorSub = connect(central, &BleCentral::connectionError, this,
                                    [setUp](const QString &error) { setUp.complete(bleFailure(error)); });

    const QString requestError = co_await central->connectDevice(device);
    if (!stillOurs())
        co_return BleConnectResult{false, kCancelled};
    // A request that timed out raises no event, so its text is fed in here; otherwise the wait
    // below would run to its limit and report kNotConfirmed.
    if (!requestError.isEmpty())
        setUp.complete(requestError);
    const std::optional<QString> confirmed = co_await setUp.wait(kConnectConfirmMs);
    if (!stillOurs())
        co_return BleConnectResult{false, kCancelled};
    // A device that never confirms the connection is not connected.
    QString failure = confirmed.value_or(kNotConfirmed);
    if (failure.isEmpty()) {
        // Services that are already known are reused, which saves a discovery.
        if (central->knownServices().isEmpty()) {
            failure = co_await central->discoverServices();
            if (!stillOurs())
                co_return BleConnectResult{false, kCancelled};
        }
        if (failure.isEmpty()) {
            failure = co_await central->openCharacteristic(kServiceUuid, kCharacteristicUuid);
            if (!stillOurs())
                co_return BleConnectResult{false, kCancelled};
        }
    }
    if (!failure.isEmpty()) {
        // Without the data characteristic the link is useless: release it.
        co_await dispose();
        co_return BleConnectResult{false, failure};
    }

    disconnect(d->valueSub);
    // Attached before notifications are enabled, so the first value is not lost. Empty values are
    // dropped.
    d->valueSub = connect(central, &BleCentral::valueNotified, this, [this](const QByteArray &value) {
        if (!value.isEmpty())
            Q_EMIT dataReceived(value);
    });
    // Has to precede the greeting, whose answer comes back as a notification.
    co_await central->setNotifications(true); // a refusal is ignored
    if (!stillOurs())
        co_return BleConnectResult{false, kCancelled};
    co_await d->scheduler.sleep(kNotifySettleMs);
    if (!stillOurs())
        co_return BleConnectResult{false, kCancelled};
    // The greeting; its answer arrives as a text line.
    co_await central->writeWithoutResponse(QByteArrayLiteral("AT\r\n"));
    if (!stillOurs())
        co_return BleConnectResult{false, kCancelled};
    co_await d->scheduler.sleep(kGreetingSettleMs);
    if (!stillOurs())
        co_return BleConnectResult{false, kCancelled};
    // The greeting's answer is not checked: connected means that the channel is open and the
    // settle time has passed.
    d->connected = true;
    co_return BleConnectResult{true, {}};
}

QCoro::Task<bool> BleNativeImpl::startScan(ConnectedFn onConnected, QString name)
{
    if (name.isEmpty())
        co_return false;
    QPointer<BleNativeImpl> self(this);
    const BleAdapterState state = co_await d->central->adapterState();
    if (!self)
        co_return false;
    if (state == BleAdapterState::Off)
        co_return false;

    // Shared, because connectMatch() runs on its own and can outlast this coroutine when the
    // object is destroyed.
    auto scan = std::make_shared<NamedScan>(d->scheduler);
    scan->name = name;
    scan->onConnected = std::move(onConnected);
    BleCentral *central = d->central.get();
    QMetaObject::Connection resultSub;
    QMetaObject::Connection errorSub;
    // Holds the addresses of the two connections, as they are assigned only after this lambda is
    // made; copies would stay empty. They live in this coroutine's frame.
    auto stopListening = [central, resultSub = &resultSub, errorSub = &errorSub] {
        central->stopScan();
        QObject::disconnect(*resultSub);
        QObject::disconnect(*errorSub);
    };
    resultSub = connect(central, &BleCentral::deviceFound, this, [this, scan, stopListening](const BleDevice &found) {
        // The same device can be reported repeatedly; only the first match may start a connect.
        if (scan->matched || found.displayName() != scan->name)
            return;
        scan->matched = true;
        stopListening();
        connectMatch(found, scan); // runs on; its end decides the scan
    });
    errorSub = connect(central, &BleCentral::scanFailed, this, [scan](const QString &) {
        // Once a match exists, its connect attempt decides the result and a late scan error no
        // longer counts.
        if (!scan->matched)
            scan->decided.complete(false);
    });
    central->startScan();

    // Ends when the connect attempt ends, when the scan fails or after kScanMs. A match just
    // before the limit lets the time run out here with matched set, and the wait on attempted
    // below takes over.
    co_await scan->decided.wait(kScanMs);
    if (!self)
        co_return false;
    stopListening();
    // A connect that is still under way decides the result: reporting false
    // now could leave an adapter connected that the caller thinks is not.
    if (!scan->matched)
        co_return false;
    const std::optional<bool> connected = co_await scan->attempted.wait(-1);
    co_return self && connected.value_or(false);
}

QCoro::Task<void> BleNativeImpl::connectMatch(BleDevice device, std::shared_ptr<void> scanState)
{
    // The pointer comes as void because NamedScan is local to this source; it must point to a
    // NamedScan.
    auto scan = std::static_pointer_cast<NamedScan>(scanState);
    QPointer<BleNativeImpl> self(this);
    co_await d->scheduler.sleep(kMatchSettleMs);
    bool connected = false;
    if (self) {
        const BleConnectResult result = co_await connectKnown(device);
        connected = self && result.ok;
        // Called before the result is completed, so onConnected has run by the time startScan()
        // returns true.
        if (connected && scan->onConnected)
            scan->onConnected(scan->name);
    }
    // Completed even when the object is gone, so the waiting startScan() can end. It comes before
    // decided, so that the result is known when decided wakes the scan.
    scan->attempted.complete(connected);
    scan->decided.complete(connected);
}

QCoro::Task<void> BleNativeImpl::write(QByteArray bytes)
{
    // Without an open characteristic the bytes are dropped silently.
    if (!d->central->hasCharacteristic())
        co_return;
    co_await d->central->writeWithoutResponse(bytes); // errors are swallowed
}

QCoro::Task<void> BleNativeImpl::dispose()
{
    // Both steps come before the first wait: a connect in progress sees the new generation as soon
    // as it resumes, and the disconnect below is not heard as an event.
    ++d->generation;
    d->dropSubscriptions();
    BleCentral *central = d->central.get();
    QPointer<BleNativeImpl> self(this);
    // Needs the live connection, so it comes before the closing steps; its outcome is ignored.
    if (central->hasCharacteristic()) {
        co_await central->setNotifications(false);
        if (!self)
            co_return;
    }
    central->closeCharacteristic();
    central->disconnectDevice();
    d->device.reset();
    d->connected = false;
}

bool BleNativeImpl::isConnected() const
{
    return d->connected;
}

QCoro::Task<BleAdapterState> BleNativeImpl::adapterState()
{
    return d->central->adapterState();
}

void BleNativeImpl::startDiscovery()
{
    d->central->startScan();
}

void BleNativeImpl::stopDiscovery()
{
    d->central->stopScan();
}

// Both layers keep a reference to scheduler, so it must outlive the returned object.
std::unique_ptr<BleNativeImpl> createBleImpl(Scheduler &scheduler)
{
    return std::make_unique<BleNativeImpl>(std::make_unique<QtBleCentral>(scheduler), scheduler);
}
