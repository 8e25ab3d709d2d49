/*
 * Supplies the LirraData default items straight from the shared buildDefaultMap().
 */
#include "ostrel/lirra_data.h"

#include "ostrel/default_data.h"

std::map<int, QVData> LirraData::createDefaultDataItems()
{
    return buildDefaultMap();
}
