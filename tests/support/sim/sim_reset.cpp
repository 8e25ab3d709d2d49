// The factory reset of the simulated controller: every parameter back to its
// default, then a restart during which the device answers nothing.

#include "simulated_controller.h"

namespace sim {

void SimulatedController::factoryReset()
{
    ++m_factoryResets;
    for (Param &p : m_params)
        p.value = p.def;
    m_silentUntil = std::chrono::steady_clock::now() + restartTime;
}

bool SimulatedController::restarting() const
{
    return std::chrono::steady_clock::now() < m_silentUntil;
}

} // namespace sim
