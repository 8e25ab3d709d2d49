/*
 * Declares a QvDevice model that replaces the section list and keeps the base class's firmware
 * filter strategy.
 */
#pragma once

#include "device/qvdevice.h"

class VnUltra : public QvDevice
{
    Q_OBJECT

public:
    VnUltra(const QVVersion &firmware, const QString &dataVersion, const QString &serial,
            int connectCode, InterfaceManager *interfaceManager, Scheduler *scheduler,
            QObject *parent = nullptr);
    QList<DeviceSection> sections() const override;
};
