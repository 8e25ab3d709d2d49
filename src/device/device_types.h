#pragma once

#include <QString>

#include <optional>

// Enumerations through which SYS messages and screens name hardware families,
// run states, menus, receiver protocols and channel functions. Where a value
// travels on the wire, its code is the enumerator's value.

// Hardware rows by the probe's hardware code. Codes 10 and above have no row:
// use hardwareFromCode() and never cast an outside code directly.
enum class Hardware {
    unknown = 0,
    VARNO = 1,
    VNPLUS = 2,
    LIRRA = 3,
    VNULTRA = 4,
    free5 = 5,
    free6 = 6,
    free7 = 7,
    TK5100 = 8,
    TK5110 = 9,
};
inline constexpr int hardwareRowCount = 10;
std::optional<Hardware> hardwareFromCode(int code);

// Run state of the device; the value is byte 0 of a menu-status reply.
enum class SystemState {
    INIT_POWERUP = 0x00,
    INIT_SENSORS = 0x01,
    INIT_RADIO = 0x02,
    RUNNING_NORMALOP = 0x20,
    RUNNING_MENUOPEN = 0x21,
    WARNING_WARMBOOT = 0xA0,
    ERROR_SENSORS = 0xC0,
    ERROR_RADIO = 0xC1,
};
std::optional<SystemState> systemStateFromCode(int code);

// What became of one command to the device. A command without an answer in
// time is not a refusal: the device may have taken it all the same, so what
// the program believes of the device must not follow it either way. Converts
// to true only when the device took the command.
class DeviceAnswer
{
public:
    enum class Kind { taken, refused, none };

    constexpr DeviceAnswer(Kind kind = Kind::none) : m_kind(kind) {}
    static constexpr DeviceAnswer taken() { return Kind::taken; }
    static constexpr DeviceAnswer refused() { return Kind::refused; }
    static constexpr DeviceAnswer none() { return Kind::none; }

    constexpr operator bool() const { return m_kind == Kind::taken; }
    constexpr Kind kind() const { return m_kind; }
    // The device said no: it did not take the command.
    constexpr bool isRefused() const { return m_kind == Kind::refused; }
    // No answer came (a time-out, a lost reply, a link gone): taken or not
    // is unknown.
    constexpr bool isUnanswered() const { return m_kind == Kind::none; }

private:
    Kind m_kind;
};

// Device menus, sent as their index.
enum class MenuType {
    NO_MENU = 0,
    RECEIVER_MENU = 1,
    SETUP_MENU = 2,
    PARAMETER_MENU = 3,
};

// Menu points, sent as their index.
enum class MenuPoint {
    POINT_A = 0,
    POINT_B,
    POINT_C,
    POINT_D,
    POINT_E,
    POINT_F,
    POINT_G,
    POINT_H,
    POINT_I,
    POINT_J,
    POINT_K,
    POINT_L,
    POINT_M,
    POINT_N,
    POINT_GA,
    POINT_GB,
    POINT_GC,
    POINT_GD,
    POINT_GE,
    POINT_GF,
    POINT_GG,
    POINT_GH,
    POINT_B_FM2,
    POINT_F_FM2,
    POINT_M_FM2,
    POINT_B_FM3,
    POINT_F_FM3,
    POINT_M_FM3,
};
inline constexpr int menuPointCount = 28;

namespace MenuPointExtension {
// The point at index (0 to 27); none otherwise, with "Invalid MenuPoint index: n"
// in *error when given.
std::optional<MenuPoint> fromIndex(int index, QString *error = nullptr);
}

// Receiver protocols; the code is the position.
enum class RxType {
    NONE = 0,
    SPEKTRUM,
    DMSS,
    PPM,
    SBUS,
    SRXL,
    EXBUS,
    IBUS,
    STANDARD,
    SRXL2,
    EXBUS_T,
    FRSKY,
    SBUS2,
    SRXL2_N,
    EXBUS_TN,
    FRSKY_N,
    SBUS2_N,
    CRSF,
};
inline constexpr int rxTypeCount = 18;

// Receiver channel functions; the code is the position.
enum class ControlFunction {
    COLLECTIVE = 0,
    AILERON,
    ELEVATOR,
    RUDDER,
    GYRO,
    THROTTLE,
    AUX_1,
    GOV,
    RESCUE,
    AUX_2,
    AUX_3,
    AUX_4,
    AUX_5,
    AUX_6,
    AUX_7,
    AUX_8,
};
inline constexpr int controlFunctionCount = 16;
std::optional<ControlFunction> controlFunctionFromCode(int code);

// The pane that the home screen shows beside the drawer.
enum class LinkPaneMode {
    mainMenu,
    section,
    settings,
};

// The code (index) of an enumerator, as sent on the wire.
template<typename E>
constexpr int code(E value)
{
    return static_cast<int>(value);
}

// "Enumeration.VALUE", e.g. "MenuType.SETUP_MENU".
QString enumName(Hardware value);
QString enumName(SystemState value);
QString enumName(MenuType value);
QString enumName(MenuPoint value);
QString enumName(RxType value);
QString enumName(ControlFunction value);
QString enumName(LinkPaneMode value);
// The bare name, e.g. "SETUP_MENU".
template<typename E>
QString valueName(E value)
{
    const QString name = enumName(value);
    return name.mid(name.indexOf(QLatin1Char('.')) + 1);
}

// The signed 16-bit number of a big-endian byte pair; only the low 8 bits of
// each argument count (0xFF, 0xFE gives -2).
constexpr int i16(int high, int low)
{
    return static_cast<qint16>(static_cast<quint16>(((high & 0xFF) << 8) | (low & 0xFF)));
}
