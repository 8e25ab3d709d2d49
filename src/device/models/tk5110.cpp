/*
 * Builds a device model that treats firmware outside the supported window as bootloader only.
 */
#include "device/models/tk5110.h"

#include "device/models/tk5110_data.h"

Tk5110::Tk5110(const QVVersion &firmware, const QString &dataVersion, const QString &serial,
               int connectCode, InterfaceManager *interfaceManager, Scheduler *scheduler, QObject *parent)
    : QvDevice(Hardware::TK5110, firmware, dataVersion, serial, connectCode, interfaceManager,
               scheduler, parent)
{
    // Settles the state firmwareUsable() reports, so it has to run before sections() gives a
    // meaningful list.
    applyFirmwareWindow(&Tk5110Data::createDefaultDataItems, OutsideWindow::bootloaderOnly);
}

QList<DeviceSection> Tk5110::sections() const
{
    SectionRules rules;
    rules.receiverInTransmitter = true;
    rules.readsTailMotor = false;
    rules.backupPage = false;
    return modelSections(rules, firmwareUsable(), appType());
}
