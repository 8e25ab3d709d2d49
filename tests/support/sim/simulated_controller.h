#pragma once

// A VNPLUS controller as the application meets it on the wire: it answers the
// probe, the application type, grouped parameter reads, writes, keep-alive and
// menu status, menu control with live data, the control style presets of the
// three banks, factory reset, the restart into the bootloader and the
// firmware upload. It works on whole frames; the pty
// driver (pty_simulator.h) carries its bytes and adds the line's timing.

#include "sim_framing.h"
#include "sim_governor.h"
#include "sim_receiver_functions.h"

#include <chrono>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>

#include <optional>

namespace sim {

// Commands as they stand on the wire.
namespace wire {
inline constexpr int kReset = 0;
inline constexpr int kSystemInfo = 1;
inline constexpr int kParamById = 2;
inline constexpr int kReadEep = 3;
inline constexpr int kWriteEep = 4;
inline constexpr int kMenuControl = 7;
inline constexpr int kPcConnect = 11;
} // namespace wire

struct Param {
    int id = 0;
    int min = 0;
    int max = 0;
    int def = 0;
    int value = 0;
};

// A point of the device's menus as menu control names it.
struct MenuEntry {
    int type = 0;
    int point = 0;
    friend bool operator==(const MenuEntry &, const MenuEntry &) = default;
};

// The control style of a flight-mode bank: menu data of a point of the
// parameter menu. Storing one of the four fixed presets sets the bank's nine
// stick parameters to the preset's values; writing any of those parameters
// makes the bank's style custom, as the controller does.
namespace style {
inline constexpr int kParameterMenu = 3;
inline constexpr int kCustom = 4;
// The menu point of bank 0, 1 and 2.
inline constexpr int kPoints[3] = {1, 22, 25};
// The first stick parameter of bank 0; bank k starts 1000 * k later.
inline constexpr int kFirstStickId = 10800;
inline constexpr int kStickCount = 9;
// The nine stick values of each fixed preset, in id order.
inline constexpr int kPresets[4][kStickCount] = {
    {-100, 100, 40, 40, 50, 50, 20, 40, 50},
    {-110, 110, 60, 60, 35, 35, 10, 60, 35},
    {-120, 120, 80, 80, 20, 20, 0, 80, 20},
    {-130, 130, 100, 100, 0, 0, 0, 100, 0},
};
} // namespace style

struct Sticks {
    int roll = 0;
    int pitch = 0;
    int rudder = 0;
    int collective = 0;
};

struct Identity {
    int hardware = 2; // VNPLUS
    int fwMajor = 5, fwMinor = 9, fwPatch = 0;
    int dataMajor = 2, dataMinor = 0;
    QByteArray serial = QByteArray::fromHex("0102030405060708090A0B0C");
    int connectCode = 0x1234;
    int appType = 0x0007;
};

class SimulatedController
{
public:
    enum class Mode { Application, Bootloader };

    SimulatedController(Identity identity, QList<Param> params);

    // Answers one decoded frame of the application; an empty list when the
    // device stays silent.
    QList<QByteArray> handle(const Frame &frame);
    // Counts a frame that arrives while the device is gone, without answering.
    void hear(const Frame &frame);

    // The reset payloads are the application's choice; the test hands them in
    // (vnplus_fixture.h takes them from the device layer).
    void setResetPayloads(QByteArray toBootloader, QByteArray factoryReset);
    // Fixed bytes after the menu-open state code of every status, in place
    // of the live data of the open menu point.
    void setLiveData(QByteArray bytes) { m_liveData = std::move(bytes); }
    // The pilot's sticks as the device reads them from the receiver,
    // -1600..1600; the status of an open menu point reports those it shows.
    void setSticks(const Sticks &sticks) { m_sticks = sticks; }
    const Sticks &sticks() const { return m_sticks; }
    void setStatus(int tailGain, int attitudeGain, int bank);
    void setGovernorInputs(const GovernorInputs &inputs) { m_governor = inputs; }
    void setMode(Mode mode) { m_mode = mode; }
    // The receiver on the device's input (sim_receiver.cpp): the raw type its
    // signal shows, none while no receiver answers. The type scan (the stick
    // command in the receiver menu's point A) reports it and takes it.
    void setReceiver(std::optional<int> rawType) { m_receiver = rawType; }
    // The data of a menu point, as menu control reads and sets it.
    void setMenuValue(MenuEntry entry, int value);
    int menuValue(MenuEntry entry) const;

    // Fault knobs that act on whole replies.
    int dropReplies = 0;    // the next n replies are not sent
    int corruptReplies = 0; // the next n replies carry a wrong CRC
    // One fault per coming reply, taken before the counters: '.' sends it,
    // 'd' drops it, 'c' corrupts its CRC. Exact sequences such as
    // miss-miss-answer-miss-miss need no timing from the test.
    QByteArray faultPlan;
    // Parameter ids whose writes the device refuses (reply byte 1).
    QSet<int> refusedWrites;
    // After an upload, the first frame for the application starts the
    // uploaded firmware (sim_firmware.cpp), as the bootloader does once the
    // image is in; off, the device stays in its bootloader.
    bool startsUploadedFirmware = false;
    int firmwareStarts() const { return m_firmwareStarts; }
    const Identity &identity() const { return m_identity; }
    // How long the device is silent while it restarts after a factory reset
    // (sim_reset.cpp).
    std::chrono::milliseconds restartTime{0};

    Mode mode() const { return m_mode; }
    const QMap<int, Param> &params() const { return m_params; }
    // Every parameter write the device took, in order: id and value.
    const QList<std::pair<int, int>> &writesTaken() const { return m_writesTaken; }
    QByteArray uploaded() const { return m_uploaded; }
    int uploadUnits() const { return m_uploadUnits; }
    int factoryResets() const { return m_factoryResets; }
    int menuType() const { return m_menuType; }
    int menuPoint() const { return m_menuPoint; }
    // Every menu point entered, in order (leaving the menus is NO_MENU, 0).
    const QList<MenuEntry> &menuEntries() const { return m_menuEntries; }
    // Every menu control request but the keep-alive's status, in the order
    // it arrived.
    const QList<QByteArray> &menuRequests() const { return m_menuRequests; }
    QMap<int, int> requestCounts() const { return m_requestCounts; }
    // Whether the swashplate stands in the cyclic measuring position.
    bool measuring() const { return m_measuring; }
    // The pilot's transmitter in the function scan and the failsafe capture.
    ReceiverFunctions &receiverFunctions() { return m_receiverFunctions; }

private:
    enum class Fault { None, Drop, Corrupt };
    struct Reply {
        int from;
        int cmd;
        QByteArray payload;
    };
    Fault nextFault();
    QList<Reply> application(const Frame &frame, const QByteArray &payload);
    QList<Reply> bootloader(const Frame &frame, const QByteArray &payload);
    QByteArray probeReply() const;
    QByteArray records(int firstId, int count) const;
    QByteArray menuControl(const QByteArray &payload);
    void storeMenuValue(MenuEntry entry, int value);
    void followStickWrite(int id);
    QByteArray menuStatus() const;
    // The setup menu's stick control and live data (sim_setup.cpp).
    void setupStick(int selector, int value);
    void setupMenuEntered();
    void setupLiveData(int &flags, int &first, int &second) const;
    // The receiver menu (sim_receiver.cpp).
    void followReceiverStick(const QByteArray &payload);
    std::optional<QByteArray> receiverStatus() const;
    void startUploadedFirmware();
    void factoryReset();
    bool restarting() const;

    Identity m_identity;
    QMap<int, Param> m_params;
    QList<std::pair<int, int>> m_writesTaken;
    Mode m_mode = Mode::Application;
    QByteArray m_resetToBootloader;
    QByteArray m_factoryReset;
    std::optional<QByteArray> m_liveData;
    Sticks m_sticks;
    GovernorInputs m_governor;
    int m_tailGain = 0, m_attitudeGain = 0, m_bank = 0;
    int m_menuType = 0, m_menuPoint = 0;
    QMap<int, int> m_menuValues;
    QList<MenuEntry> m_menuEntries;
    QList<QByteArray> m_menuRequests;
    QByteArray m_uploaded;
    int m_uploadUnits = 0;
    int m_factoryResets = 0;
    int m_firmwareStarts = 0;
    std::chrono::steady_clock::time_point m_silentUntil{};
    QMap<int, int> m_requestCounts;
    bool m_measuring = false;
    bool m_measurePressed = false;
    ReceiverFunctions m_receiverFunctions;
    std::optional<int> m_receiver;
    bool m_receiverScan = false;
};

} // namespace sim
