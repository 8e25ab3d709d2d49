#pragma once

// A VNPLUS controller whose table and reset payloads are the application's
// own, so the end-to-end tests meet the device the application expects.

#include "simulated_controller.h"

namespace sim {

// The production VNPLUS table with device-side values: every parameter one
// step off its default, so a test can tell a value read from the device from
// a default of the table. The stick parameters of the three banks get the
// ranges of a real controller.
QList<Param> vnplusDeviceParams();

// A format-1 firmware image for the VNPLUS: a 22-byte header closed by its
// CRC, then the body.
QByteArray firmwareImage(const QByteArray &body);
// One body record: a 16-bit length, then that many bytes.
QByteArray imageRecord(const QByteArray &bytes);

// Identity of a supported VNPLUS (firmware 5.9.0), the table above and the
// device layer's reset payloads.
SimulatedController vnplusController();

} // namespace sim
