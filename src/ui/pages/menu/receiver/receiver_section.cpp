#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the RC System section, one line each:
//   registry.add<RxOverview>(PageKey::rxOverview);
void registerReceiverPages([[maybe_unused]] PageRegistry &registry)
{
}
