/*
 * Passes serial operations straight to a SerialPlatform and relays its received data as the
 * service's own signal, whether it owns that transport or only borrows it.
 */
#include "link/serial_service.h"

SerialService::SerialService(SerialPlatform *impl, QObject *parent)
    : QObject(parent)
    , m_impl(impl)
{
    QObject::connect(m_impl, &SerialPlatform::dataReceived, this, &SerialService::dataReceived);
}

SerialService::SerialService(std::unique_ptr<SerialPlatform> impl, QObject *parent)
    : SerialService(impl.get(), parent)
{
    // The delegated constructor has already stored and connected the raw pointer; the move changes
    // only who owns the object, so m_impl stays valid.
    m_owned = std::move(impl);
}

SerialService::~SerialService() = default;

QCoro::Task<void> SerialService::connect(SerialPlatform::StatusFn status, std::optional<QString> portName)
{
    return m_impl->connect(std::move(status), std::move(portName));
}

QCoro::Task<void> SerialService::write(QByteArray bytes)
{
    return m_impl->write(std::move(bytes));
}

QCoro::Task<void> SerialService::close()
{
    return m_impl->close();
}

bool SerialService::isOpen() const
{
    return m_impl->isOpen();
}

QStringList SerialService::listPorts() const
{
    return m_impl->listPorts();
}

SerialOpenError SerialService::lastOpenError() const
{
    return m_impl->lastOpenError();
}
