/*
 * Builds a device model that sorts unsupported firmware into bootloader only, too old or too new.
 */
#include "device/models/vnultra.h"

#include "device/models/vnultra_data.h"

VnUltra::VnUltra(const QVVersion &firmware, const QString &dataVersion, const QString &serial,
                 int connectCode, InterfaceManager *interfaceManager, Scheduler *scheduler, QObject *parent)
    : QvDevice(Hardware::VNULTRA, firmware, dataVersion, serial, connectCode, interfaceManager,
               scheduler, parent)
{
    applyFirmwareWindow(&VnUltraData::createDefaultDataItems, OutsideWindow::classify);
}

QList<DeviceSection> VnUltra::sections() const
{
    SectionRules rules;
    // The remaining rules keep their SectionRules defaults, which QvDevice::sections() uses
    // throughout.
    rules.readsTailMotor = false;
    return modelSections(rules, firmwareUsable(), appType());
}
