/*
 * Takes this model's defaults from the shared table without passing any rows.
 */
#include "device/models/tk5110_data.h"

#include "device/models/default_data.h"

std::map<int, QVData> Tk5110Data::createDefaultDataItems()
{
    return buildDefaultMap();
}
