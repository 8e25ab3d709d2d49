/*
 * Supplies the Tk5110Data default items straight from the shared buildDefaultMap().
 */
#include "ostrel/tk5110_data.h"

#include "ostrel/default_data.h"

std::map<int, QVData> Tk5110Data::createDefaultDataItems()
{
    return buildDefaultMap();
}
