/*
 * Supplies the VnUltraData default items straight from the shared buildDefaultMap().
 */
#include "ostrel/vnultra_data.h"

#include "ostrel/default_data.h"

std::map<int, QVData> VnUltraData::createDefaultDataItems()
{
    return buildDefaultMap();
}
