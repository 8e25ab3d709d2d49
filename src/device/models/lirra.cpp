/*
 * Fits QvDevice to the LIRRA row: the constructor applies the firmware window with this model's
 * default table, and two overrides supply its firmware filter and its sections.
 */
#include "device/models/lirra.h"

#include "device/models/lirra_data.h"

Lirra::Lirra(const QVVersion &firmware, const QString &dataVersion, const QString &serial,
             int connectCode, InterfaceManager *interfaceManager, Scheduler *scheduler, QObject *parent)
    : QvDevice(Hardware::LIRRA, firmware, dataVersion, serial, connectCode, interfaceManager,
               scheduler, parent)
{
    applyFirmwareWindow(&LirraData::createDefaultDataItems, OutsideWindow::classify);
}

std::unique_ptr<FirmwareFilterStrategy> Lirra::getFilterStrategy() const
{
    // Each call makes a new filter, which the caller owns.
    return std::make_unique<LirraFirmwareFilter>();
}

QList<DeviceSection> Lirra::sections() const
{
    SectionRules rules;
    // Rules not set here keep the defaults of SectionRules. The list is built anew on each call
    // from the current firmwareUsable() and appType().
    rules.hasGovernor = false;
    rules.readsTelemetry = false;
    rules.smallModelPages = true;
    return modelSections(rules, firmwareUsable(), appType());
}
