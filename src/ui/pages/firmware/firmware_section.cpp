#include "ui/pages/firmware/firmware_update_page.h"
#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The one page of the Firmware Update section; it is also the only page of a
// model whose firmware is not usable, so such a model always has a drawer entry.
void registerFirmwarePages(PageRegistry &registry)
{
    registry.add<FirmwareUpdatePage>(PageKey::firmwareUpdate);
}
