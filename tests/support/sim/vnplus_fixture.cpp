#include "vnplus_fixture.h"

#include "device/qvdevice_ops.h"
#include "device/models/vnplus_data.h"

namespace sim {

QList<Param> vnplusDeviceParams()
{
    QList<Param> params;
    for (const auto &[id, record] : VnPlusData::createDefaultDataItems()) {
        Param p{id, record.min(), record.max(), record.def(), record.def()};
        // Rows whose table range is a single value get a device range one wider.
        if (p.min == p.max)
            ++p.max;
        p.value = p.value < p.max ? p.value + 1 : p.value - 1;
        params.append(p);
    }
    return params;
}

SimulatedController vnplusController()
{
    SimulatedController controller(Identity{}, vnplusDeviceParams());
    controller.setResetPayloads(QvDeviceWire::resetToBootloaderPayload(), QvDeviceWire::factoryResetPayload());
    return controller;
}

} // namespace sim
