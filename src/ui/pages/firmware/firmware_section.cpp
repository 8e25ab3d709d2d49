#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the firmware and backup sections, one line each:
//   registry.add<FirmwareUpdateScreen>(PageKey::firmwareUpdate);
void registerFirmwarePages([[maybe_unused]] PageRegistry &registry)
{
}
