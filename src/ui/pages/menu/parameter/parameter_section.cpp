/*
 * Ties each page class of this section to its key in the registry handed in. A page added to the
 * section needs its include here and a line below, with a key of its own.
 */
#include "ui/pages/menu/parameter/control_style_page.h"
#include "ui/pages/menu/parameter/flight_characteristics_page.h"
#include "ui/pages/menu/parameter/flight_trimming_page.h"
#include "ui/pages/menu/parameter/gyro_gains_page.h"
#include "ui/pages/menu/parameter/tail_gyro_page.h"
#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the Parameter section, one line each.
void registerParameterPages(PageRegistry &registry)
{
    registry.add<ParamStyle>(PageKey::paramStyle);
    registry.add<ParameterTrimPage>(PageKey::paramTrim);
    registry.add<ParameterSwashPage>(PageKey::paramSwash);
    registry.add<ParameterTailPage>(PageKey::paramTail);
    registry.add<ParameterGainsPage>(PageKey::paramGains);
}
