#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// Why the last connect left the port closed, for callers that word it
// themselves (the status texts of connect are German only).
enum class SerialOpenError {
    None,             // the last connect opened the port
    NoPortPresent,    // the system lists no serial port at all
    PortNotFound,     // the named port is not (or no longer) present
    Busy,             // another program holds the port
    PermissionDenied, // the user may not open it (Linux: not in the "dialout" group)
    Failed,           // any other failure of open or configuration
};

// The USB serial link to the controller: 115200 baud, 8N1, no flow control.
// Received bytes arrive as dataReceived chunks on the event loop; the signal
// stays the same object across opens, so a listener connects once.
//
// Note: the member connect() hides QObject::connect inside this class and its
// subclasses; write QObject::connect there.
class SerialPlatform : public QObject
{
    Q_OBJECT
public:
    using StatusFn = std::function<void(const QString &message)>;

    using QObject::QObject;
    ~SerialPlatform() override = default;

    // Closes an open port, then opens the named one (or the first listed one
    // when no name is given). Never fails: the outcome shows in isOpen(),
    // lastOpenError() and the status texts handed to status.
    virtual QCoro::Task<void> connect(StatusFn status, std::optional<QString> portName = std::nullopt) = 0;

    // Writes every byte of bytes, in order after earlier writes; completes
    // when they are written or the write failed (errors are swallowed).
    // Does nothing while the port is closed.
    virtual QCoro::Task<void> write(QByteArray bytes) = 0;

    // Closes the port; harmless when nothing is open.
    virtual QCoro::Task<void> close() = 0;

    virtual bool isOpen() const = 0;

    // Names of the serial ports present, in the system's order.
    virtual QStringList listPorts() const = 0;

    virtual SerialOpenError lastOpenError() const = 0;

Q_SIGNALS:
    // A non-empty chunk of received bytes.
    void dataReceived(const QByteArray &chunk);
};

// The status texts of connect (German only; the link manager does not show
// them, but they are the log of what the transport did).
namespace SerialStatusText {
QString closed();
QString noPort();
QString opened(const QString &portName);
QString error(const QString &detail);
// "Kann Port nicht öffnen: " and the port, with the reason in the user's
// words where it is known.
QString openFailed(const QString &portName, SerialOpenError reason);
} // namespace SerialStatusText
