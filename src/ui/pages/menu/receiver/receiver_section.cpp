#include "ui/pages/menu/receiver/failsafe_page.h"
#include "ui/pages/menu/receiver/function_assignment_page.h"
#include "ui/pages/menu/receiver/receiver_overview_page.h"
#include "ui/pages/menu/receiver/receiver_type_page.h"
#include "ui/pages/menu/receiver/sys_port_page.h"
#include "ui/pages/menu/receiver/telemetry_page.h"
#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the RC System section, one line each.
void registerReceiverPages(PageRegistry &registry)
{
    registry.add<RxOverview>(PageKey::rxOverview);
    registry.add<RxTypePage>(PageKey::rxType);
    registry.add<RxControlPage>(PageKey::rxControl);
    registry.add<RxControlSmallPage>(PageKey::rxControlSmall);
    registry.add<RXSysportPage>(PageKey::rxSysport);
    registry.add<RXTelemPage>(PageKey::rxTelemetry);
    registry.add<RXFailsafePage>(PageKey::rxFailsafe);
}
