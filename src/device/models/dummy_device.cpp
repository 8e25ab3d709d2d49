/*
 * Builds a device that is marked unsupported from construction on and lists the sections meant for
 * such devices; the caller chooses the hardware row passed to QvDevice.
 */
#include "device/models/dummy_device.h"

DummyDevice::DummyDevice(Hardware hardware, const QVVersion &firmware, const QString &dataVersion,
                         const QString &serial, int connectCode, InterfaceManager *interfaceManager,
                         Scheduler *scheduler, QObject *parent)
    : QvDevice(hardware, firmware, dataVersion, serial, connectCode, interfaceManager, scheduler, parent)
{
    markUnsupported();
}

QList<DeviceSection> DummyDevice::sections() const
{
    return unsupportedDeviceSections();
}
