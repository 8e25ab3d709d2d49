#include "ui/pages/menu/receiver/receiver_type_page.h"
#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the RC System section, one line each.
void registerReceiverPages(PageRegistry &registry)
{
    registry.add<RxTypePage>(PageKey::rxType);
}
