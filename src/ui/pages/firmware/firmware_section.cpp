#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the Firmware Update section, one line each:
//   registry.add<FirmwareUpdateScreen>(PageKey::firmwareUpdate);
void registerFirmwarePages([[maybe_unused]] PageRegistry &registry)
{
}
