#pragma once

#include <QByteArray>

// Wire constants of the device operations that a simulated controller has to
// know as well.
namespace QvDeviceWire {

// Payload of CMDReset that restarts the controller into its bootloader.
QByteArray resetToBootloaderPayload();
// Payload of CMDReset that orders the factory reset.
QByteArray factoryResetPayload();

// Leading byte of the CMDPcConnect handshake.
inline constexpr int handshakeLead = 0x01;
// The 16-bit answer of the handshake, computed from the probe's connect code.
int handshakeAnswer(int connectCode);

// Keep-alive period and the misses in a row that count as a lost device.
inline constexpr int pingIntervalMs = 250;
inline constexpr int pingFailureLimit = 3;

// Timeouts of the exchanges that take longer than the link's default.
inline constexpr int loadTimeoutMs = 500;
inline constexpr int uploadUnitTimeoutMs = 1000;

// Records asked for per parameter request of the full load.
inline constexpr int loadBatch = 10;

} // namespace QvDeviceWire
