/*
 * Turns device codes into enumerators and enumerators into names such as "MenuType.SETUP_MENU".
 * The code functions check a code before they hand out an enumerator and give nullopt when none
 * matches. Names of enumerations without gaps come from arrays indexed by the enumerator's value;
 * SystemState, whose codes have gaps, is searched in a table of pairs. A value outside its table
 * is named "?".
 */
#include "device/device_types.h"

#include <QLatin1StringView>

#include <array>

namespace {

QString qualified(const char *enumeration, const char *value)
{
    return QLatin1StringView(enumeration) + u'.' + QLatin1StringView(value);
}

// Name of the value at index in names, "?" past its end.
template<size_t N>
const char *nameAt(const std::array<const char *, N> &names, int index)
{
    // N becomes an int so that the comparison stays signed. With the ten hardware names, index 9
    // gives "TK5110", while 10 and -1 give "?".
    return index >= 0 && index < int(N) ? names[size_t(index)] : "?";
}

// The order must follow the enumerators' values: code 8 has to find "TK5100". Too many names fail
// to compile, but a missing one leaves a null pointer at the end, not a "?".
constexpr std::array<const char *, hardwareRowCount> hardwareNames = {
    "unknown", "VARNO", "VNPLUS", "LIRRA", "VNULTRA", "free5", "free6", "free7", "TK5100", "TK5110"};

// A pair per state, because codes such as 0x20 and 0xA0 would leave an indexed array mostly empty.
struct StateName
{
    SystemState state;
    const char *name;
};
// Serves both directions: a state without a row here is refused by systemStateFromCode() and named
// "?" by enumName().
constexpr std::array<StateName, 8> stateNames = {{
    {SystemState::INIT_POWERUP, "INIT_POWERUP"},
    {SystemState::INIT_SENSORS, "INIT_SENSORS"},
    {SystemState::INIT_RADIO, "INIT_RADIO"},
    {SystemState::RUNNING_NORMALOP, "RUNNING_NORMALOP"},
    {SystemState::RUNNING_MENUOPEN, "RUNNING_MENUOPEN"},
    {SystemState::WARNING_WARMBOOT, "WARNING_WARMBOOT"},
    {SystemState::ERROR_SENSORS, "ERROR_SENSORS"},
    {SystemState::ERROR_RADIO, "ERROR_RADIO"},
}};

// The size is a plain number here: a new enumerator needs a larger size and a name at its
// position, or it prints as "?".
constexpr std::array<const char *, 4> menuTypeNames = {"NO_MENU", "RECEIVER_MENU", "SETUP_MENU",
                                                       "PARAMETER_MENU"};

// The FM2 and FM3 points follow POINT_GH (21) without a gap, so POINT_B_FM2 is index 22.
constexpr std::array<const char *, menuPointCount> menuPointNames = {
    "POINT_A",     "POINT_B",     "POINT_C",     "POINT_D",     "POINT_E",     "POINT_F",
    "POINT_G",     "POINT_H",     "POINT_I",     "POINT_J",     "POINT_K",     "POINT_L",
    "POINT_M",     "POINT_N",     "POINT_GA",    "POINT_GB",    "POINT_GC",    "POINT_GD",
    "POINT_GE",    "POINT_GF",    "POINT_GG",    "POINT_GH",    "POINT_B_FM2", "POINT_F_FM2",
    "POINT_M_FM2", "POINT_B_FM3", "POINT_F_FM3", "POINT_M_FM3"};

constexpr std::array<const char *, rxTypeCount> rxTypeNames = {
    "NONE",  "SPEKTRUM", "DMSS",  "PPM",     "SBUS",     "SRXL",    "EXBUS",   "IBUS", "STANDARD",
    "SRXL2", "EXBUS_T",  "FRSKY", "SBUS2",   "SRXL2_N",  "EXBUS_TN", "FRSKY_N", "SBUS2_N", "CRSF"};

constexpr std::array<const char *, controlFunctionCount> controlFunctionNames = {
    "COLLECTIVE", "AILERON", "ELEVATOR", "RUDDER", "GYRO",  "THROTTLE", "AUX_1", "GOV",
    "RESCUE",     "AUX_2",   "AUX_3",    "AUX_4",  "AUX_5", "AUX_6",    "AUX_7", "AUX_8"};

constexpr std::array<const char *, 3> linkPaneModeNames = {"mainMenu", "section", "settings"};

} // namespace

std::optional<Hardware> hardwareFromCode(int code)
{
    // The cast itself checks nothing, so the range is tested first: 9 passes, 10 and -1 give
    // nullopt.
    if (code < 0 || code >= hardwareRowCount)
        return std::nullopt;
    return static_cast<Hardware>(code);
}

std::optional<SystemState> systemStateFromCode(int code)
{
    for (const auto &entry : stateNames) {
        // A range check would not do: 0x21 is RUNNING_MENUOPEN, but 0x22 lies between known codes
        // and must give nullopt.
        if (int(entry.state) == code)
            return entry.state;
    }
    return std::nullopt;
}

std::optional<MenuPoint> MenuPointExtension::fromIndex(int index, QString *error)
{
    if (index >= 0 && index < menuPointCount)
        return static_cast<MenuPoint>(index);
    // Written on failure only. A successful call leaves *error as it was, so callers must test the
    // returned optional.
    if (error)
        *error = QStringLiteral("Invalid MenuPoint index: %1").arg(index);
    return std::nullopt;
}

std::optional<ControlFunction> controlFunctionFromCode(int code)
{
    if (code < 0 || code >= controlFunctionCount)
        return std::nullopt;
    return static_cast<ControlFunction>(code);
}

QString enumName(Hardware value)
{
    return qualified("Hardware", nameAt(hardwareNames, int(value)));
}

QString enumName(SystemState value)
{
    for (const auto &entry : stateNames) {
        if (entry.state == value)
            return qualified("SystemState", entry.name);
    }
    return qualified("SystemState", "?");
}

QString enumName(MenuType value)
{
    return qualified("MenuType", nameAt(menuTypeNames, int(value)));
}

QString enumName(MenuPoint value)
{
    return qualified("MenuPoint", nameAt(menuPointNames, int(value)));
}

QString enumName(RxType value)
{
    return qualified("RxType", nameAt(rxTypeNames, int(value)));
}

QString enumName(ControlFunction value)
{
    return qualified("ControlFunction", nameAt(controlFunctionNames, int(value)));
}

QString enumName(LinkPaneMode value)
{
    return qualified("LinkPaneMode", nameAt(linkPaneModeNames, int(value)));
}
