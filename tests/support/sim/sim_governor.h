#pragma once

// The governor points of the controller's setup menu: while one is open the
// status carries its live value, the sensor's head speed, the throttle
// channel's position or the regulated head speed.

#include <optional>

namespace sim {

struct MenuEntry;

namespace governor {
inline constexpr int kSetupMenu = 2;
inline constexpr int kSensorTest = 14;   // POINT_GA
inline constexpr int kThrottleMin = 15;  // POINT_GB
inline constexpr int kThrottleMax = 16;  // POINT_GC
inline constexpr int kGovernorTest = 17; // POINT_GD
} // namespace governor

// What the governor's inputs read: set by the test, reported by the status.
struct GovernorInputs {
    int sensorRpm = 0;
    int throttle = 0;
    int governedRpm = 0;
    // The governor test reports its head speed as valid (flag byte not 0).
    bool governing = true;
};

// The flag byte and first live value of a status at a governor point.
struct LiveValue {
    int flags = 0;
    int value = 0;
};

// The live value of the open menu point; none outside the governor points.
std::optional<LiveValue> governorLiveValue(const MenuEntry &entry, const GovernorInputs &inputs);

} // namespace sim
