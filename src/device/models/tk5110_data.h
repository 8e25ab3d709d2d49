#pragma once

#include "device/qvdata.h"

#include <map>

namespace Tk5110Data {
// The Tk5110 default table: 196 fresh records keyed by id, value = default.
std::map<int, QVData> createDefaultDataItems();
}
