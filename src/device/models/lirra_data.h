#pragma once

#include "device/qvdata.h"

#include <map>

namespace LirraData {
// The Lirra default table: 196 fresh records keyed by id, value = default.
std::map<int, QVData> createDefaultDataItems();
}
