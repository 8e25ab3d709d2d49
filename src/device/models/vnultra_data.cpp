/*
 * Takes this model's defaults from the shared table without passing any rows.
 */
#include "device/models/vnultra_data.h"

#include "device/models/default_data.h"

std::map<int, QVData> VnUltraData::createDefaultDataItems()
{
    return buildDefaultMap();
}
