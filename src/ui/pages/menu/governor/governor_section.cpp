#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the Governor section, one line each:
//   registry.add<GovIntroPage>(PageKey::govIntro);
void registerGovernorPages([[maybe_unused]] PageRegistry &registry)
{
}
