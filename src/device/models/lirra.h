/*
 * Declares a QvDevice model that supplies its own section list and its own firmware filter
 * strategy in place of the base class's.
 */
#pragma once

#include "device/qvdevice.h"

class Lirra : public QvDevice
{
    Q_OBJECT

public:
    Lirra(const QVVersion &firmware, const QString &dataVersion, const QString &serial,
          int connectCode, InterfaceManager *interfaceManager, Scheduler *scheduler,
          QObject *parent = nullptr);
    QList<DeviceSection> sections() const override;
    std::unique_ptr<FirmwareFilterStrategy> getFilterStrategy() const override;
};
