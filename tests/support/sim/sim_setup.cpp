// The setup menu's steps beyond the tail: step I reports the roll and pitch
// sticks, step L the collective, and step K whether the swashplate stands in
// its cyclic measuring position, which a stick pulse at step K toggles. The
// pulse counts only whole at step K: full stick, then its release, with no
// other step opened between. The position stays when another step opens:
// only the pulse moves it back.

#include "simulated_controller.h"

namespace sim {

namespace {
constexpr int kSetupMenu = 2;
constexpr int kPointI = 8;
constexpr int kPointK = 10;
constexpr int kPointL = 11;
constexpr int kMeasureSelector = 3;
constexpr int kFullStick = 1600;
} // namespace

void SimulatedController::setupStick(int selector, int value)
{
    const bool atK = m_menuType == kSetupMenu && m_menuPoint == kPointK && selector == kMeasureSelector;
    // The swashplate moves on the release of a press made at the same step.
    if (atK && value == 0 && m_measurePressed)
        m_measuring = !m_measuring;
    m_measurePressed = atK && value == kFullStick;
}

void SimulatedController::setupMenuEntered()
{
    m_measurePressed = false;
}

void SimulatedController::setupLiveData(int &flags, int &first, int &second) const
{
    if (m_menuType != kSetupMenu)
        return;
    switch (m_menuPoint) {
    case kPointI:
        first = m_sticks.roll;
        second = m_sticks.pitch;
        break;
    case kPointK:
        flags = m_measuring ? 1 : 0;
        break;
    case kPointL:
        first = m_sticks.collective;
        break;
    default:
        break;
    }
}

} // namespace sim
