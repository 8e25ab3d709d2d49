/*
 * Holds what the device models share: the probe's facts, firmware support state, page callbacks
 * and the menu position. A model's constructor calls applyFirmwareWindow(), which either loads the
 * default parameters or sets the flags that make firmwareUsable() false, and the section list
 * depends on that result. Callbacks can be tied to an owner and stop being called once it is gone.
 * Menu tracking keeps the place the device confirmed apart from places it may have entered without
 * answering.
 */
#include "device/qvdevice.h"

#include "device/parameters/banks.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Display form of the serial number: each byte combined with this mask.
constexpr std::array<quint8, 12> serialMask = {0x5A, 0x3C, 0x96, 0x0F, 0xA5, 0x71,
                                               0xC3, 0x1E, 0x69, 0xB4, 0x2D, 0xE8};

} // namespace

QvDevice::QvDevice(Hardware hardware, const QVVersion &firmware, const QString &dataVersion,
                   const QString &serial, int connectCode, InterfaceManager *interfaceManager,
                   Scheduler *scheduler, QObject *parent)
    : QObject(parent)
    , connectCode(connectCode)
    , hardware(hardware)
    , firmware(firmware)
    , dataVersion(dataVersion)
    , serial(serial)
    , displaySerial(transformSerial(serial))
    , interfaceManager(interfaceManager)
    , scheduler(scheduler)
    // A probe answered by the bootloader reports neither firmware nor code.
    , m_bootloaderOnly(firmware == QVVersion{} && connectCode == 0)
{
}

QvDevice::~QvDevice() = default;

void QvDevice::applyFirmwareWindow(std::map<int, QVData> (*defaultTable)(), OutsideWindow outside)
{
    // The bootloader gets no default parameters and no ping function here.
    if (m_bootloaderOnly)
        return;
    if (firmware >= firstSupportedFirmware && firmware <= lastSupportedFirmware) {
        addParameters(defaultTable());
        m_pingFunction = PingFunction::menuStatus;
        return;
    }
    m_firmwareTooNew = firmware > lastSupportedFirmware;
    // Here the bootloader flag joins the too-old or too-new flag, so both the state and its cause
    // can be read.
    if (outside == OutsideWindow::bootloaderOnly) {
        m_firmwareTooOld = !m_firmwareTooNew;
        m_bootloaderOnly = true;
        return;
    }
    // Firmware up to 2.0.0 predates the SYS parameter interface.
    constexpr QVVersion lastBootloaderOnlyFirmware{2, 0, 0};
    // Exactly one of the three flags ends up set. Below the window, 2.0.0 counts as bootloader
    // only and 2.0.1 as too old.
    m_firmwareTooOld = !m_firmwareTooNew && firmware > lastBootloaderOnlyFirmware;
    m_bootloaderOnly = !m_firmwareTooNew && !m_firmwareTooOld;
}

QList<DeviceSection> QvDevice::sections() const
{
    return modelSections(SectionRules{}, firmwareUsable(), m_appType);
}

std::unique_ptr<FirmwareFilterStrategy> QvDevice::getFilterStrategy() const
{
    return std::make_unique<StandardFirmwareFilter>();
}

bool QvDevice::firmwareUsable() const
{
    return !m_bootloaderOnly && !m_firmwareTooOld && !m_firmwareTooNew;
}

int QvDevice::banksInUse() const
{
    const Parameter *selection = parameter(Param::bankSelection);
    // Without a selection parameter one bank is assumed. A value of 6 has bit 4 set and gives 3
    // banks; a value of 3 gives 1.
    return selection ? Banks::inUse(selection->value()) : 1;
}

void QvDevice::registerHelpCallback(std::function<void()> callback, const QObject *owner)
{
    m_helpCallback = std::move(callback);
    m_helpOwner = owner;
    // Remembered separately because a destroyed owner also leaves a null pointer, which would
    // otherwise look like a callback registered without one.
    m_helpOwned = owner != nullptr;
}

void QvDevice::unregisterHelpCallback(const QObject *owner)
{
    // A page that closes late cannot remove the callback of the page that replaced it. A null
    // owner matches a callback without an owner or one whose owner is gone.
    if (m_helpOwner.data() != owner)
        return;
    m_helpCallback = nullptr;
    m_helpOwner = nullptr;
    m_helpOwned = false;
}

void QvDevice::openHelp()
{
    if (!hasHelpCallback())
        return;
    // A copy: the callback may replace the slot's content while it runs.
    const auto callback = m_helpCallback;
    callback();
}

bool QvDevice::hasHelpCallback() const
{
    return m_helpCallback && (!m_helpOwned || m_helpOwner);
}

void QvDevice::setMenuStatusCallback(std::function<void(const MenuStatus &)> callback,
                                     const QObject *owner)
{
    m_menuStatusCallback = std::move(callback);
    m_menuStatusOwner = owner;
    m_menuStatusOwned = owner != nullptr;
}

void QvDevice::clearMenuStatusCallback(const QObject *owner)
{
    // Unlike unregisterHelpCallback(), a null owner clears the callback whoever registered it.
    if (owner && m_menuStatusOwner.data() != owner)
        return;
    m_menuStatusCallback = nullptr;
    m_menuStatusOwner = nullptr;
    m_menuStatusOwned = false;
}

bool QvDevice::hasMenuStatusCallback() const
{
    return m_menuStatusCallback && (!m_menuStatusOwned || m_menuStatusOwner);
}

void QvDevice::deliverMenuStatus(const MenuStatus &status)
{
    if (!hasMenuStatusCallback())
        return;
    // Copied for the same reason as in openHelp(): the callback may clear or replace itself while
    // it runs.
    const auto callback = m_menuStatusCallback;
    callback(status);
}

void QvDevice::setCurrentMenu(MenuType type, MenuPoint point)
{
    // Leaves the confirmed place alone and emits nothing, so currentMenuType() and
    // currentMenuPoint() do not change.
    m_menuRead = MenuPlace{type, point};
}

void QvDevice::recordEnter(MenuPlace place, DeviceAnswer answer)
{
    if (answer.isRefused())
        return; // the device stays where it was
    if (answer.isUnanswered()) {
        // The device may or may not have moved, so the place is kept once as a possibility beside
        // the last confirmed one.
        if (!m_menuUnanswered.contains(place))
            m_menuUnanswered.append(place);
        return;
    }
    // A confirmed move settles where the device is, so earlier doubts are dropped.
    m_menuUnanswered.clear();
    m_menuRead = place;
    // The new place is stored before the signal goes out, so listeners read the current one.
    // Entering the same place again emits nothing; the first confirmed place does.
    if (std::exchange(m_menuTaken, place) != place)
        Q_EMIT currentMenuChanged();
}

std::optional<MenuType> QvDevice::currentMenuType() const
{
    return m_menuTaken ? std::optional(m_menuTaken->first) : std::nullopt;
}

std::optional<MenuPoint> QvDevice::currentMenuPoint() const
{
    return m_menuTaken ? std::optional(m_menuTaken->second) : std::nullopt;
}

bool QvDevice::mayBeAt(MenuType type, MenuPoint point) const
{
    const MenuPlace place{type, point};
    return m_menuTaken == place || m_menuUnanswered.contains(place);
}

bool QvDevice::mayBeInMenu() const
{
    const auto inMenu = [](const MenuPlace &place) { return place.first != MenuType::NO_MENU; };
    // An unanswered enter counts too, so this can be true while the confirmed place is still
    // outside the menus.
    return (m_menuTaken && inMenu(*m_menuTaken)) || std::any_of(m_menuUnanswered.begin(), m_menuUnanswered.end(), inMenu);
}

std::optional<RxType> QvDevice::getRxType(int code)
{
    // Casting comes after the range check: rxTypeCount itself is already refused, rxTypeCount - 1
    // is the last code taken.
    if (code < 0 || code >= rxTypeCount)
        return std::nullopt;
    return static_cast<RxType>(code);
}

FirmwareImage QvDevice::parseFirmwareFile(const QByteArray &image)
{
    // Cleared before parsing, so a file that fails to parse leaves no facts from the previous one.
    m_fwTargetHardware.reset();
    m_fwVersion.reset();
    m_fwDataVersion.reset();
    m_fwNotes.reset();
    FirmwareImage parsed = parseFirmwareImage(image);
    if (parsed.ok()) {
        m_fwTargetHardware = parsed.facts.targetHardware;
        m_fwVersion = parsed.facts.version;
        m_fwDataVersion = parsed.facts.dataVersion;
        m_fwNotes = parsed.facts.notes;
    }
    return parsed;
}

QString QvDevice::transformSerial(const QString &serial)
{
    const QByteArray text = serial.toLatin1();
    const bool hexDigits = std::all_of(text.begin(), text.end(),
                                       [](char c) { return std::isxdigit(uchar(c)) != 0; });
    // Needs exactly 24 hex digits, two for each mask byte; otherwise the display serial is empty.
    // The length test also catches an empty serial, which passes the digit test.
    if (serial.size() != int(serialMask.size()) * 2 || !hexDigits)
        return {};
    QByteArray bytes = QByteArray::fromHex(text);
    // XOR undoes itself, so transforming a display serial again gives back the original digits in
    // lower case.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(uchar(bytes[i]) ^ serialMask[i]);
    return QString::fromLatin1(bytes.toHex());
}
