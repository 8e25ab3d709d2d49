#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the Parameter section, one line each:
//   registry.add<ParamStyle>(PageKey::paramStyle);
void registerParameterPages([[maybe_unused]] PageRegistry &registry)
{
}
