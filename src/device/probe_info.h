#pragma once

#include "device/device_types.h"
#include "device/qv_version.h"

#include <QString>

// The facts of the connect probe, as the model classes are created from them.
struct ProbeInfo
{
    Hardware hardware = Hardware::unknown;
    QVVersion firmware;
    QString dataVersion;   // "2.0"; "0.0" from the bootloader
    QString serial;        // 24 lower-case hex digits
    int connectCode = 0;   // 16-bit; 0 from the bootloader
};
