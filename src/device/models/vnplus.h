/*
 * Declares a QvDevice model that keeps the base class's section list and firmware filter strategy.
 */
#pragma once

#include "device/qvdevice.h"

class VnPlus : public QvDevice
{
    Q_OBJECT

public:
    VnPlus(const QVVersion &firmware, const QString &dataVersion, const QString &serial,
           int connectCode, InterfaceManager *interfaceManager, Scheduler *scheduler,
           QObject *parent = nullptr);
};
