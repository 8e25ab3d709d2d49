/*
 * Takes this model's defaults from the shared table without passing any rows.
 */
#include "device/models/lirra_data.h"

#include "device/models/default_data.h"

std::map<int, QVData> LirraData::createDefaultDataItems()
{
    return buildDefaultMap();
}
