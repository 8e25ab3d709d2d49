#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

// A BLE scan result: the device identifier (the address on Linux) and the
// advertised name, empty when the device advertises none.
struct BleDevice {
    QString id;
    QString name;

    // The advertised name, or the identifier when there is none.
    QString displayName() const { return name.isEmpty() ? id : name; }
    bool operator==(const BleDevice &) const = default;
};
Q_DECLARE_METATYPE(BleDevice)

enum class BleAdapterState {
    PoweredOn,
    Off,     // switched off or absent
    Unknown, // the state could not be read
};

// The outcome of a connect: on failure, error says why in the BLE client's
// words (e.g. "Disconnected before setup").
struct BleConnectResult {
    bool ok = false;
    QString error;
    explicit operator bool() const { return ok; }
};

// The wireless link through the TRENLOK adapter: one GATT characteristic
// carries SYS frames and the adapter's text commands both ways. Received
// bytes arrive as dataReceived chunks on the event loop; the signal stays the
// same across connects. One adapter at a time is connected.
class BlePlatform : public QObject
{
    Q_OBJECT
public:
    using ConnectedFn = std::function<void(const QString &name)>;

    using QObject::QObject;
    ~BlePlatform() override = default;

    // Drops any previous link, then connects device and sets up the data
    // characteristic with notifications on.
    virtual QCoro::Task<BleConnectResult> connectKnown(BleDevice device) = 0;

    // Scans up to 15 s for the adapter advertising name (or with that
    // identifier when it advertises no name) and connects it; calls
    // onConnected with the name and gives true when connected.
    virtual QCoro::Task<bool> startScan(ConnectedFn onConnected, QString name) = 0;

    // Writes bytes unchanged as one write without response; errors are
    // swallowed, and without a link nothing happens.
    virtual QCoro::Task<void> write(QByteArray bytes) = 0;

    // Drops the link; fires no callback.
    virtual QCoro::Task<void> dispose() = 0;

    virtual bool isConnected() const = 0;

    // For the device picker: the adapter state and a free-running scan whose
    // results arrive as deviceDiscovered (named and unnamed devices; the same
    // device may be reported again, e.g. once its name is known).
    virtual QCoro::Task<BleAdapterState> adapterState() = 0;
    virtual void startDiscovery() = 0;
    virtual void stopDiscovery() = 0;

Q_SIGNALS:
    // A non-empty chunk of notified bytes.
    void dataReceived(const QByteArray &chunk);
    void deviceDiscovered(const BleDevice &device);
    void discoveryFailed(const QString &error);
};
