/*
 * Registers the governor's page classes in the registry it is given, each under a page key of its
 * own; a class added to this section needs its header and a line here.
 */
#include "ui/pages/menu/governor/gov_intro_page.h"
#include "ui/pages/menu/governor/gov_slider_pages.h"
#include "ui/pages/menu/governor/gov_test_page.h"
#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the Governor section, one line each.
void registerGovernorPages(PageRegistry &registry)
{
    registry.add<GovIntroPage>(PageKey::govIntro);
    registry.add<GovTestPage>(PageKey::govTest);
    registry.add<GovSettingsPage>(PageKey::govSettings);
    registry.add<GovStartPage>(PageKey::govStart);
    registry.add<GovGainPage>(PageKey::govGain);
    registry.add<GovBanksPage>(PageKey::govBanks);
}
