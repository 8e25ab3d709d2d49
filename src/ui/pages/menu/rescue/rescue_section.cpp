#include "ui/pages/menu/rescue/rescue_pages.h"
#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the Rescue section, one line each.
void registerRescuePages(PageRegistry &registry)
{
    registry.add<RescIntroPage>(PageKey::rescueIntro);
    registry.add<RescParamPage>(PageKey::rescueParameters);
    registry.add<RescPitchPage>(PageKey::rescuePitch);
    registry.add<RescueTrimPage>(PageKey::rescueTrim);
}
