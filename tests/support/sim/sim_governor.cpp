/*
 * Picks the live value for an open governor point of the setup menu; other points get none, which
 * the caller can tell from a reading of 0.
 */
#include "sim_governor.h"

#include "simulated_controller.h"

namespace sim {

std::optional<LiveValue> governorLiveValue(const MenuEntry &entry, const GovernorInputs &inputs)
{
    if (entry.type != governor::kSetupMenu)
        return std::nullopt;
    switch (entry.point) {
    case governor::kSensorTest:
        return LiveValue{0, inputs.sensorRpm};
    case governor::kThrottleMin:
    case governor::kThrottleMax:
        return LiveValue{0, inputs.throttle};
    case governor::kGovernorTest:
        return LiveValue{inputs.governing ? 1 : 0, inputs.governedRpm};
    default:
        return std::nullopt;
    }
}

} // namespace sim
