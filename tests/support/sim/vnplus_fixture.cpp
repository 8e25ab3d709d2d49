#include "vnplus_fixture.h"

#include "device/qvdevice_ops.h"
#include "device/models/vnplus_data.h"

#include <optional>

namespace sim {

namespace {

// The stick parameters of a bank as a controller reports them (their table
// rows are all zero): collective minimum and maximum, then rates and expos.
std::optional<Param> stickRow(int id)
{
    for (int bank = 0; bank < 3; ++bank) {
        const int first = style::kFirstStickId + 1000 * bank;
        if (id < first || id >= first + style::kStickCount)
            continue;
        switch (id - first) {
        case 0: return Param{id, -160, 0, -100, -100};
        case 1: return Param{id, 0, 160, 100, 100};
        case 2: case 3: case 7: return Param{id, 0, 120, 40, 40};
        default: return Param{id, 0, 100, 50, 50};
        }
    }
    return std::nullopt;
}

} // namespace

QList<Param> vnplusDeviceParams()
{
    QList<Param> params;
    for (const auto &[id, record] : VnPlusData::createDefaultDataItems()) {
        Param p = stickRow(id).value_or(Param{id, record.min(), record.max(), record.def(), record.def()});
        // Rows whose table range is a single value get a device range one wider.
        if (p.min == p.max)
            ++p.max;
        p.value = p.value < p.max ? p.value + 1 : p.value - 1;
        params.append(p);
    }
    return params;
}

QByteArray firmwareImage(const QByteArray &body)
{
    QByteArray header = QByteArray::fromHex("0001" "00000016" "02FF" "000500090001" "00020000" "0000");
    const uint16_t c = crc(header);
    header.append(char(c >> 8));
    header.append(char(c & 0xFF));
    return header + body;
}

QByteArray imageRecord(const QByteArray &bytes)
{
    QByteArray out;
    out.append(char(bytes.size() >> 8));
    out.append(char(bytes.size() & 0xFF));
    return out + bytes;
}

SimulatedController vnplusController()
{
    SimulatedController controller(Identity{}, vnplusDeviceParams());
    controller.setResetPayloads(QvDeviceWire::resetToBootloaderPayload(), QvDeviceWire::factoryResetPayload());
    return controller;
}

} // namespace sim
