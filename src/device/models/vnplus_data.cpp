#include "device/models/vnplus_data.h"

#include "device/models/default_data.h"

std::map<int, QVData> VnPlusData::createDefaultDataItems()
{
    // The rows in which this model differs from the others.
    return buildDefaultMap({
        {1205, -1220, 1220, 800},
        {1206, -1220, 1220, 800},
        {1333, -1200, 1200, 0},
    });
}
