#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the setup wizard, one line each:
//   registry.add<SetupWelcomePage>(PageKey::setupWelcome);
void registerSetupPages([[maybe_unused]] PageRegistry &registry)
{
}
