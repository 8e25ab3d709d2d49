/*
 * Turns one decoded request frame into encoded reply frames and keeps the device state that later
 * requests see. handle() counts the request, discards what the device would not act on, and passes
 * the rest by destination address to application() or bootloader(), each of which stays silent
 * unless m_mode is its own. State changes happen there, before a fault is picked, so a lost reply
 * does not undo them. Parameters live in a map sorted by id, which grouped reads rely on. Menu
 * requests share the open point in m_menuType and m_menuPoint, so a point has to be entered before
 * its status can be read.
 */
#include "simulated_controller.h"

#include <algorithm>

namespace sim {

namespace {
using namespace wire;

// Addresses as they stand on the wire.
constexpr int kBootloader = 0;
constexpr int kApplication = 1;
constexpr int kPc = 6;

// High byte first. A negative value goes out as two's complement, so -5 becomes FF FB.
void put16(QByteArray &out, int v)
{
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

// The casts to uint8_t keep a byte such as 0xE8 from being sign-extended and flooding the high
// bits. There is no length check here, so callers test the payload size first.
int u16(const QByteArray &b, int at) { return (uint8_t(b.at(at)) << 8) | uint8_t(b.at(at + 1)); }
int s16(const QByteArray &b, int at) { return int16_t(uint16_t(u16(b, at))); }

// Type in the high byte, point in the low one: {3, 22} gives 0x0316. Keys stay distinct as long as
// the point fits in a byte, as it does coming from the wire.
int menuKey(MenuEntry entry) { return (entry.type << 8) | entry.point; }

// The bank whose style the menu point holds; -1 for any other point.
int styleBank(MenuEntry entry)
{
    if (entry.type != style::kParameterMenu)
        return -1;
    for (int bank = 0; bank < 3; ++bank) {
        if (style::kPoints[bank] == entry.point)
            return bank;
    }
    return -1;
}
} // namespace

SimulatedController::SimulatedController(Identity identity, QList<Param> params)
    : m_identity(std::move(identity))
{
    // A repeated id replaces the earlier entry, so the last one in the list wins.
    for (const Param &p : params)
        m_params.insert(p.id, p);
}

void SimulatedController::setResetPayloads(QByteArray toBootloader, QByteArray factoryReset)
{
    m_resetToBootloader = std::move(toBootloader);
    m_factoryReset = std::move(factoryReset);
}

void SimulatedController::setStatus(int tailGain, int attitudeGain, int bank)
{
    m_tailGain = tailGain;
    m_attitudeGain = attitudeGain;
    m_bank = bank;
}

void SimulatedController::setMenuValue(MenuEntry entry, int value)
{
    // Masked because a menu value travels as a single byte. This path leaves the stick parameters
    // alone; storeMenuValue() is the one that applies a preset.
    m_menuValues.insert(menuKey(entry), value & 0xFF);
}

int SimulatedController::menuValue(MenuEntry entry) const
{
    return m_menuValues.value(menuKey(entry), 0);
}

void SimulatedController::storeMenuValue(MenuEntry entry, int value)
{
    // Stored before the checks below, so custom and unknown style numbers can be read back too.
    // The bound then keeps value within the four rows of kPresets.
    setMenuValue(entry, value);
    const int bank = styleBank(entry);
    if (bank < 0 || value < 0 || value >= style::kCustom)
        return;
    for (int i = 0; i < style::kStickCount; ++i) {
        // Bank 1, stick 2 is id 10800 + 1000 + 2 = 11802. Ids the device was built without are
        // skipped, and a preset value outside a parameter's range is pulled to its nearest limit.
        auto it = m_params.find(style::kFirstStickId + 1000 * bank + i);
        if (it != m_params.end())
            it->value = std::clamp(style::kPresets[value][i], it->min, it->max);
    }
}

void SimulatedController::followStickWrite(int id)
{
    // Id 11802 falls in 11800..11808, so point 22 becomes custom. An id outside the three ranges
    // changes nothing.
    for (int bank = 0; bank < 3; ++bank) {
        const int first = style::kFirstStickId + 1000 * bank;
        if (id >= first && id < first + style::kStickCount)
            setMenuValue({style::kParameterMenu, style::kPoints[bank]}, style::kCustom);
    }
}

SimulatedController::Fault SimulatedController::nextFault()
{
    // While the plan has characters left the two counters are not touched. Any character other
    // than 'd' or 'c' sends the reply unharmed.
    if (!faultPlan.isEmpty()) {
        const char f = faultPlan.front();
        faultPlan.remove(0, 1);
        return f == 'd' ? Fault::Drop : f == 'c' ? Fault::Corrupt : Fault::None;
    }
    if (dropReplies > 0) {
        --dropReplies;
        return Fault::Drop;
    }
    if (corruptReplies > 0) {
        --corruptReplies;
        return Fault::Corrupt;
    }
    return Fault::None;
}

void SimulatedController::hear(const Frame &frame)
{
    if (frame.from == kPc)
        m_requestCounts[frame.cmd] += 1;
}

QList<QByteArray> SimulatedController::handle(const Frame &frame)
{
    if (frame.from != kPc)
        return {};
    // Counted before the restart and CRC checks, so the counts include requests that get no
    // answer.
    hear(frame);
    if (restarting())
        return {};
    // The probe and the upload units come without a CRC; everything else has one.
    const bool bare = frame.cmd == kSystemInfo && (frame.to == kBootloader || frame.body.isEmpty());
    if (!bare && !frame.crcOk)
        return {};
    const QByteArray payload = bare ? frame.body : frame.payload();

    // Has to come before the dispatch: the mode it leaves behind decides whether this same frame
    // gets an answer.
    if (startsUploadedFirmware && m_mode == Mode::Bootloader && m_uploadUnits > 0 && frame.to == kApplication)
        startUploadedFirmware();
    // A dropped reply still means the device did what it was asked.
    const QList<Reply> replies = frame.to == kBootloader ? bootloader(frame, payload) : application(frame, payload);
    // Silence uses up no step of the fault plan and no counter.
    if (replies.isEmpty())
        return {};
    const Fault fault = nextFault();
    if (fault == Fault::Drop)
        return {};
    QList<QByteArray> out;
    for (const Reply &r : replies)
        out.append(encode(kPc, r.from, r.cmd, r.payload, true, fault == Fault::Corrupt));
    return out;
}

QList<SimulatedController::Reply> SimulatedController::application(const Frame &frame, const QByteArray &payload)
{
    // An application request sent while the bootloader runs gets silence, not an error byte.
    if (frame.to != kApplication || m_mode != Mode::Application)
        return {};
    switch (frame.cmd) {
    case kSystemInfo:
        if (payload.isEmpty())
            return {Reply{kApplication, kSystemInfo, probeReply()}};
        if (payload.size() == 1 && uint8_t(payload.at(0)) == 9) {
            QByteArray type;
            put16(type, m_identity.appType & 0xFF);
            return {Reply{kApplication, kSystemInfo, type}};
        }
        return {};
    case kParamById:
        if (payload.size() != 3)
            return {};
        return {Reply{kApplication, kParamById, records(u16(payload, 0), uint8_t(payload.at(2)))}};
    case kWriteEep: {
        // Layout: 0x81, id in two bytes, signed value in two bytes. The answer is 2 for a
        // malformed request, 1 for a refused write and 0 for one taken.
        if (payload.size() != 5 || uint8_t(payload.at(0)) != 0x81)
            return {Reply{kApplication, kWriteEep, QByteArray(1, char(2))}};
        auto it = m_params.find(u16(payload, 1));
        const int value = s16(payload, 3);
        // The test against end() must stay first, since the others dereference the iterator.
        const bool ok = it != m_params.end() && value >= it->min && value <= it->max && !refusedWrites.contains(it->id);
        if (ok) {
            it->value = value;
            m_writesTaken.append({it->id, value});
            followStickWrite(it->id);
        }
        return {Reply{kApplication, kWriteEep, QByteArray(1, char(ok ? 0 : 1))}};
    }
    case kMenuControl: {
        const QByteArray answer = menuControl(payload);
        // A null answer means silence, while an error is a real one-byte reply.
        return answer.isNull() ? QList<Reply>{} : QList<Reply>{Reply{kApplication, kMenuControl, answer}};
    }
    case kPcConnect:
        return {Reply{kApplication, kPcConnect, QByteArray(3, char(0))}};
    case kReset:
        // Without the isEmpty() test an empty reset request would match a payload that has not
        // been set yet.
        if (payload == m_factoryReset && !m_factoryReset.isEmpty()) {
            factoryReset();
            return {};
        }
        if (payload == m_resetToBootloader && !m_resetToBootloader.isEmpty()) {
            m_mode = Mode::Bootloader;
            // Starts the upload afresh, so units of an earlier one do not count as a finished
            // image.
            m_uploaded.clear();
            m_uploadUnits = 0;
            return {Reply{kApplication, kReset, QByteArray(1, char(0))}};
        }
        return {};
    default:
        return {};
    }
}

QList<SimulatedController::Reply> SimulatedController::bootloader(const Frame &frame, const QByteArray &payload)
{
    if (m_mode != Mode::Bootloader)
        return {};
    switch (frame.cmd) {
    case kReadEep: { // probe fallback
        // Sixteen bytes with a full serial: four of header, then twelve. Hardware 2 sits in the
        // high nibble of the third byte as 0x20.
        QByteArray info(4, char(0));
        info[2] = char((m_identity.hardware & 0x0F) << 4);
        info.append(m_identity.serial.left(12));
        return {Reply{kBootloader, kReadEep, info}};
    }
    case kParamById: // hardware check before an upload
        return {Reply{kBootloader, kParamById, QByteArray(1, char((m_identity.hardware & 0x0F) << 4))}};
    case kSystemInfo:
        m_uploaded.append(payload);
        ++m_uploadUnits;
        return {Reply{kBootloader, kSystemInfo, QByteArray(1, char(0))}};
    default:
        return {};
    }
}

QByteArray SimulatedController::probeReply() const
{
    // Six 16-bit words, the serial from offset 12, then the connect code: 26 bytes. A serial
    // shorter than twelve bytes is not padded and would move the connect code forward.
    QByteArray p;
    put16(p, m_identity.dataMajor);
    put16(p, m_identity.dataMinor);
    put16(p, m_identity.fwMajor);
    put16(p, m_identity.fwMinor);
    put16(p, m_identity.fwPatch);
    put16(p, (m_identity.hardware & 0x0FFF) << 4);
    p.append(m_identity.serial.left(12));
    put16(p, m_identity.connectCode);
    return p;
}

QByteArray SimulatedController::records(int firstId, int count) const
{
    QByteArray out;
    // count limits records, not the span of ids. With ids 1000, 1001 and 1120, asking for ten from
    // 1001 yields two records of ten bytes each.
    for (auto it = m_params.lowerBound(firstId); it != m_params.end() && count > 0; ++it, --count) {
        put16(out, it->id);
        put16(out, it->min);
        put16(out, it->max);
        put16(out, it->def);
        put16(out, it->value);
    }
    return out;
}

QByteArray SimulatedController::menuControl(const QByteArray &payload)
{
    if (payload.isEmpty())
        return {};
    const int sub = uint8_t(payload.at(0));
    if (sub != 1)
        m_menuRequests.append(payload);
    switch (sub) {
    case 0: // enter a menu point
        if (payload.size() < 3)
            return QByteArray(1, char(1));
        // Asked while the members still hold the old point. A refusal leaves that point open and
        // records no entry.
        if (m_receiverFunctions.refusesToLeave(m_menuType, m_menuPoint, uint8_t(payload.at(1)), uint8_t(payload.at(2))))
            return QByteArray(1, char(1));
        m_menuType = uint8_t(payload.at(1));
        m_menuPoint = uint8_t(payload.at(2));
        // Entering any point ends a running receiver scan, even when it is the same point again.
        m_receiverScan = false;
        setupMenuEntered();
        m_menuEntries.append({m_menuType, m_menuPoint});
        return QByteArray(1, char(0));
    case 1: // status, the keep-alive
        // The function scan and failsafe capture get the first say; menuStatus() answers when they
        // return nothing.
        if (auto s = m_receiverFunctions.status(m_menuType, m_menuPoint, int(m_menuEntries.size()), m_params))
            return *s;
        return menuStatus();
    case 2: // stick control
        if (payload.size() != 4)
            return QByteArray(1, char(1));
        setupStick(uint8_t(payload.at(1)), s16(payload, 2));
        followReceiverStick(payload);
        return QByteArray(1, char(0));
    case 3: // read the value of a menu point
        if (payload.size() < 3)
            return QByteArray(1, char(0xFF));
        return QByteArray(1, char(menuValue({uint8_t(payload.at(1)), uint8_t(payload.at(2))})));
    case 4: // set the value of a menu point
        if (payload.size() < 4)
            return QByteArray(1, char(1));
        storeMenuValue({uint8_t(payload.at(1)), uint8_t(payload.at(2))}, uint8_t(payload.at(3)));
        return QByteArray(1, char(0));
    default:
        return QByteArray(1, char(1));
    }
}

QByteArray SimulatedController::menuStatus() const
{
    if (m_menuType == 0) {
        QByteArray s(1, char(0x20));
        put16(s, m_tailGain);
        put16(s, m_attitudeGain);
        s.append(char(m_bank));
        return s;
    }
    // Fixed live data outranks the receiver status and the computed values below.
    if (m_liveData)
        return QByteArray(1, char(0x21)) + *m_liveData;
    if (const std::optional<QByteArray> receiver = receiverStatus())
        return *receiver;
    // Menu open: type, point, flag byte and the two live values of the point.
    constexpr int kSetupMenu = 2;
    constexpr int kPointF = 5;
    int flags = 0, first = 0, second = 0;
    if (m_menuType == kSetupMenu && m_menuPoint == kPointF)
        first = m_sticks.rudder;
    setupLiveData(flags, first, second);
    // Replaces the flags and the first value, while second keeps what setupLiveData() left in it.
    if (const auto live = governorLiveValue({m_menuType, m_menuPoint}, m_governor)) {
        flags = live->flags;
        first = live->value;
    }
    QByteArray s;
    s.append(char(0x21));
    s.append(char(m_menuType));
    s.append(char(m_menuPoint));
    s.append(char(flags));
    put16(s, first);
    put16(s, second);
    return s;
}

} // namespace sim
