/*
 * Builds a device model whose firmware, when outside the supported window, is sorted into
 * bootloader only, too old or too new.
 */
#include "device/models/vnplus.h"

#include "device/models/vnplus_data.h"

VnPlus::VnPlus(const QVVersion &firmware, const QString &dataVersion, const QString &serial,
               int connectCode, InterfaceManager *interfaceManager, Scheduler *scheduler, QObject *parent)
    : QvDevice(Hardware::VNPLUS, firmware, dataVersion, serial, connectCode, interfaceManager,
               scheduler, parent)
{
    applyFirmwareWindow(&VnPlusData::createDefaultDataItems, OutsideWindow::classify);
}
