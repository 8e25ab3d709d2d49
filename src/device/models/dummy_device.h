#pragma once

#include "device/qvdevice.h"

// A device of a hardware row that has no model class (VARNO, TK5100, an
// unknown code): it is shown as unsupported, has no default table and pings
// with the handshake.
class DummyDevice : public QvDevice
{
    Q_OBJECT

public:
    DummyDevice(Hardware hardware, const QVVersion &firmware, const QString &dataVersion,
                const QString &serial, int connectCode, InterfaceManager *interfaceManager,
                Scheduler *scheduler, QObject *parent = nullptr);
    QList<DeviceSection> sections() const override;
};
