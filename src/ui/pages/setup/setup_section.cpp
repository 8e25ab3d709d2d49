/*
 * Enters every page of the setup wizard in the registry, pairing each page class with the PageKey
 * it is found under. It runs through once without conditions and keeps nothing itself. A new page
 * needs its header included here, a key of its own and a line in the function.
 */
#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"
#include "ui/pages/setup/setup_a_orientation_page.h"
#include "ui/pages/setup/setup_e_rudder_page.h"
#include "ui/pages/setup/setup_f_motor_page.h"
#include "ui/pages/setup/setup_f_rudder_page.h"
#include "ui/pages/setup/setup_g_mixing_page.h"
#include "ui/pages/setup/setup_i_cyclic_page.h"
#include "ui/pages/setup/setup_k_throw_page.h"
#include "ui/pages/setup/setup_l_pitch_page.h"
#include "ui/pages/setup/setup_m_limit_page.h"
#include "ui/pages/setup/setup_servo_steps.h"
#include "ui/pages/setup/setup_servo_pages.h"
#include "ui/pages/setup/setup_welcome_page.h"

// The pages of the setup wizard, one line each:
//   registry.add<SetupWelcomePage>(PageKey::setupWelcome);
void registerSetupPages(PageRegistry &registry)
{
    registry.add<SetupWelcomePage>(PageKey::setupWelcome);
    registry.add<SetupAOrientationPage>(PageKey::setupOrientation);
    registry.add<SetupAOrientationSmallPage>(PageKey::setupOrientationSmall);
    // Steps B, C and D share the header setup_servo_pages.h, and H and J share
    // setup_servo_steps.h, so there are fewer includes than registered pages.
    registry.add<SetupBSwashplatePage>(PageKey::setupSwashplate);
    registry.add<SetupCRudderCenterPage>(PageKey::setupRudderCenter);
    registry.add<SetupDRudderPage>(PageKey::setupRudder);
    registry.add<SetupERudderPage>(PageKey::setupRudderThrow);
    // Step F has two pages, each under its own key, so that either can be opened by itself.
    registry.add<SetupFRudderPage>(PageKey::setupRudderDirection);
    registry.add<SetupFMotorPage>(PageKey::setupTailMotor);
    registry.add<SetupGSwashplateMixingPage>(PageKey::setupSwashplateMixing);
    registry.add<SetupHServoReversePage>(PageKey::setupServoReverse);
    registry.add<SetupICyclicDirectionPage>(PageKey::setupCyclicDirection);
    registry.add<SetupJServoTrimPage>(PageKey::setupServoTrim);
    registry.add<SetupKCyclicThrowPage>(PageKey::setupCyclicThrow);
    registry.add<SetupLPitchThrowPage>(PageKey::setupPitchThrow);
    registry.add<SetupMCyclicLimitPage>(PageKey::setupCyclicLimit);
}
