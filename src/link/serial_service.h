#pragma once

#include "link/serial_platform.h"

#include <memory>

// The serial transport the link manager holds: forwards every operation to
// its SerialPlatform and re-emits its data, keeping the link manager free of
// the serial library.
class SerialService : public QObject
{
    Q_OBJECT
public:
    // Forwards to impl, which must outlive the service.
    explicit SerialService(SerialPlatform *impl, QObject *parent = nullptr);
    // Forwards to impl and owns it.
    explicit SerialService(std::unique_ptr<SerialPlatform> impl, QObject *parent = nullptr);
    ~SerialService() override;

    QCoro::Task<void> connect(SerialPlatform::StatusFn status, std::optional<QString> portName = std::nullopt);
    QCoro::Task<void> write(QByteArray bytes);
    QCoro::Task<void> close();
    bool isOpen() const;
    QStringList listPorts() const;
    SerialOpenError lastOpenError() const;

    SerialPlatform *platform() const { return m_impl; }

Q_SIGNALS:
    void dataReceived(const QByteArray &chunk);

private:
    std::unique_ptr<SerialPlatform> m_owned;
    SerialPlatform *m_impl;
};
