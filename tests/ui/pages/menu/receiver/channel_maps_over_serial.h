#pragma once

// The channel map (records 2010 to 2025) of the receiver pages' tests over
// real serial: as the simulated controller holds it, and as the
// application's records hold it.

#include "sim/serial_device_rig.h"

#include <QList>

inline QList<int> deviceMap(sim::SerialDeviceRig &rig)
{
    return rig.withController([](const sim::SimulatedController &c) {
        QList<int> map;
        for (int id = sim::receiver::kFirstChannelId; id < sim::receiver::kFirstChannelId + 16; ++id)
            map.append(c.params().value(id).value);
        return map;
    });
}

inline QList<int> appMap(sim::SerialDeviceRig &rig)
{
    QList<int> map;
    for (int id = sim::receiver::kFirstChannelId; id < sim::receiver::kFirstChannelId + 16; ++id)
        map.append(rig.device()->parameter(id)->value());
    return map;
}
