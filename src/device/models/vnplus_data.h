#pragma once

#include "device/qvdata.h"

#include <map>

namespace VnPlusData {
// The VnPlus default table: 196 fresh records keyed by id, value = default.
std::map<int, QVData> createDefaultDataItems();
}
