#include "ui/pages/menu/receiver/failsafe_page.h"
#include "ui/pages/menu/receiver/function_assignment_page.h"
#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the RC System section, one line each:
//   registry.add<RxOverview>(PageKey::rxOverview);
void registerReceiverPages(PageRegistry &registry)
{
    registry.add<RxControlPage>(PageKey::rxControl);
    registry.add<RxControlSmallPage>(PageKey::rxControlSmall);
    registry.add<RXFailsafePage>(PageKey::rxFailsafe);
}
