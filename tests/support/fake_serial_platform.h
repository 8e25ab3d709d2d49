#pragma once

#include "link/serial_platform.h"

#include <QHash>
#include <QList>

// A serial transport in memory. The test sets the ports present and which of
// them fail to open, reads what was written, and feeds received bytes with
// receive(). Status texts are those of the real transport.
class FakeSerialPlatform final : public SerialPlatform
{
public:
    QCoro::Task<void> connect(StatusFn status, std::optional<QString> portName = std::nullopt) override
    {
        ++connectCalls;
        if (m_open) {
            co_await close();
            status(SerialStatusText::closed());
        }
        if (ports.isEmpty()) {
            m_lastError = SerialOpenError::NoPortPresent;
            status(SerialStatusText::noPort());
            co_return;
        }
        const QString port = portName.value_or(ports.first());
        SerialOpenError failure = openFailures.value(port, SerialOpenError::None);
        if (failure == SerialOpenError::None && !ports.contains(port))
            failure = SerialOpenError::PortNotFound;
        m_lastError = failure;
        if (failure != SerialOpenError::None) {
            status(SerialStatusText::openFailed(port, failure));
            co_return;
        }
        m_open = true;
        openPort = port;
        status(SerialStatusText::opened(port));
    }

    QCoro::Task<void> write(QByteArray bytes) override
    {
        if (m_open)
            written.append(bytes);
        co_return;
    }

    QCoro::Task<void> close() override
    {
        ++closeCalls;
        m_open = false;
        openPort.clear();
        co_return;
    }

    bool isOpen() const override { return m_open; }
    QStringList listPorts() const override { return ports; }
    SerialOpenError lastOpenError() const override { return m_lastError; }

    // Bytes from the controller; delivered only while the port is open.
    void receive(const QByteArray &chunk)
    {
        if (m_open && !chunk.isEmpty())
            Q_EMIT dataReceived(chunk);
    }
    // The port went away on its own (cable pulled).
    void unplug()
    {
        m_open = false;
        openPort.clear();
    }
    QByteArray allWritten() const
    {
        QByteArray all;
        for (const QByteArray &w : written)
            all += w;
        return all;
    }

    QStringList ports;
    QHash<QString, SerialOpenError> openFailures;
    QList<QByteArray> written;
    QString openPort;
    int connectCalls = 0;
    int closeCalls = 0;

private:
    bool m_open = false;
    SerialOpenError m_lastError = SerialOpenError::None;
};
