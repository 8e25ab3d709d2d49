#pragma once

#include "device/device_types.h"

#include <QByteArray>

#include <optional>

// Sub-codes of CMDMenuControl (byte 0 of its payload).
enum class MenuControl : char {
    enter = 0,     // enter a menu point: type, point
    status = 1,    // the keep-alive's status request
    stick = 2,     // stick command: selector, 16-bit value
    getValue = 3,  // the value of a menu point: type, point
    setValue = 4,  // set it: type, point, 8-bit value
};

// Sub-code of CMDWriteEEP: write one parameter (id and value follow).
inline constexpr char writeEepSubCode = char(0x81);
// CMDGetSystemInfo request for the application-type word.
inline constexpr char appTypeRequest = 9;

// A menu-status reply, decoded once. With the device's menu open (state
// RUNNING_MENUOPEN) it carries the live data of the open menu point:
//   byte 0     system state
//   byte 1     menu type index
//   byte 2     menu point index
//   byte 3     flag byte
//   bytes 4-5  first live value, signed 16-bit big-endian
//   bytes 6-7  second live value, signed 16-bit big-endian
// A field beyond the payload's end reads 0; length says what was there.
struct MenuStatus
{
    int stateCode = 0;
    int menuTypeIndex = 0;
    int menuPointIndex = 0;
    int flags = 0;
    int value1 = 0;
    int value2 = 0;
    int length = 0;
    // The whole payload, for a menu point whose live data has a layout of its own.
    QByteArray bytes;

    static MenuStatus decode(const QByteArray &payload);

    std::optional<SystemState> state() const { return systemStateFromCode(stateCode); }
    bool menuOpen() const { return stateCode == code(SystemState::RUNNING_MENUOPEN); }
    // The live data of this menu point, at least minLength bytes long.
    bool isFor(MenuType type, MenuPoint point, int minLength) const;
    // Byte at (0 to 255) and the signed 16-bit big-endian pair at, at + 1;
    // 0 beyond the end.
    int byteAt(qsizetype at) const;
    int signed16At(qsizetype at) const;
};
