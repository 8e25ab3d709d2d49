/*
 * Each function builds a new filter that the caller owns; the metatype declaration lets a test
 * data column hold the function pointer itself.
 */
#pragma once

#include "portal/firmware_filter.h"

#include <QMetaType>

#include <memory>

// Both kinds of firmware filter, for table-driven tests.
using FilterFactory = std::unique_ptr<FirmwareFilterStrategy> (*)();
Q_DECLARE_METATYPE(FilterFactory)

inline std::unique_ptr<FirmwareFilterStrategy> standardFilter()
{
    return std::make_unique<StandardFirmwareFilter>();
}

inline std::unique_ptr<FirmwareFilterStrategy> lirraFilter()
{
    return std::make_unique<LirraFirmwareFilter>();
}
