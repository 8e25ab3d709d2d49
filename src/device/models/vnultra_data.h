#pragma once

#include "device/qvdata.h"

#include <map>

namespace VnUltraData {
// The VnUltra default table: 196 fresh records keyed by id, value = default.
std::map<int, QVData> createDefaultDataItems();
}
