#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the Rescue section, one line each:
//   registry.add<RescIntroPage>(PageKey::rescueIntro);
void registerRescuePages([[maybe_unused]] PageRegistry &registry)
{
}
