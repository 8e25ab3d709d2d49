/*
 * Turns packets into the byte frames that SysFramer takes apart again, and gives codes their names
 * for display. build() puts the payload and an optional CRC, both escaped, between a start pair
 * and an end pair. Subscriber and command codes go through fixed tables, where an unlisted number
 * falls back to the first entry. The functions here keep no state between calls.
 */
#include "protocol/sys_protocol.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct Named
{
    int code;
    const char *name;
};

// Each enumeration's values in declaration order; the first is the "no match" value.
template<typename Codes>
struct Names;

template<>
struct Names<SysSubscriberCodes>
{
    static constexpr const char *enumName = "SysSubscriber";
    static constexpr std::array<Named, 8> values{{
        {SysSubscriber::undefined, "undefined"},
        {SysSubscriber::primaryBootloader, "primaryBootloader"},
        {SysSubscriber::primaryApplication, "primaryApplication"},
        {SysSubscriber::secondaryBootloader, "secondaryBootloader"},
        {SysSubscriber::secondaryApplication, "secondaryApplication"},
        {SysSubscriber::undefinedBootloader, "undefinedBootloader"},
        {SysSubscriber::undefinedApplication, "undefinedApplication"},
        {SysSubscriber::pc, "pc"},
    }};
};

template<>
struct Names<SysCommandCodes>
{
    static constexpr const char *enumName = "SysCommand";
    static constexpr std::array<Named, 14> values{{
        {SysCommand::invalid, "invalid"},
        {SysCommand::CMDReset, "CMDReset"},
        {SysCommand::CMDGetSystemInfo, "CMDGetSystemInfo"},
        {SysCommand::CMDGetEEPAddrbyID, "CMDGetEEPAddrbyID"},
        {SysCommand::CMDReadEEP, "CMDReadEEP"},
        {SysCommand::CMDWriteEEP, "CMDWriteEEP"},
        {SysCommand::CMDSetEEPRam, "CMDSetEEPRam"},
        {SysCommand::CMDCopyEEP2Ram, "CMDCopyEEP2Ram"},
        {SysCommand::CMDMenuControl, "CMDMenuControl"},
        {SysCommand::CMDGetFFTData, "CMDGetFFTData"},
        {SysCommand::CMDGetLogData, "CMDGetLogData"},
        {SysCommand::CMDDebug, "CMDDebug"},
        {SysCommand::CMDPcConnect, "CMDPcConnect"},
        {SysCommand::CMDSentError, "CMDSentError"},
    }};
};

template<typename Codes>
const Named &entryFor(int code)
{
    const auto &values = Names<Codes>::values;
    const auto it = std::find_if(values.begin(), values.end(), [code](const Named &e) { return e.code == code; });
    return it == values.end() ? values.front() : *it;
}

// CRC of each byte value alone: the polynomial 0x0413 stepped eight times, MSB first.
constexpr std::array<quint16, 256> kCrcTable = [] {
    std::array<quint16, 256> table{};
    for (int b = 0; b < 256; ++b) {
        // For b = 1, seven shifts take 0x0100 to 0x8000; the eighth drops the top bit and XORs in
        // 0x0413, so table[1] is 0x0413.
        quint16 crc = quint16(b << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x0413) : quint16(crc << 1);
        table[b] = crc;
    }
    return table;
}();

// Covers the markers 0xE0 to 0xE6 and the escape byte 0xE7, which SysFramer would take for framing
// inside a body, so both must use the same ranges.
constexpr bool isStuffed(quint8 b) { return b >= 0xE0 && b <= 0xE7; }

qsizetype escapedSize(QByteArrayView data)
{
    return data.size() + std::count_if(data.begin(), data.end(), [](char c) { return isStuffed(quint8(c)); });
}

// Checks no bounds: out needs room for escapedSize(data) bytes. 0xE3 becomes 0xE7 0x03, and
// SysFramer ORs 0xE0 back in.
char *writeEscaped(char *out, QByteArrayView data)
{
    for (char c : data) {
        const auto b = quint8(c);
        if (isStuffed(b)) {
            *out++ = char(0xE7);
            *out++ = char(b & 0x0F);
        } else {
            *out++ = c;
        }
    }
    return out;
}

} // namespace

template<typename Codes>
SysCode<Codes> SysCode<Codes>::fromCode(int code)
{
    // A number without an entry is replaced by the first entry's code, so the original number is
    // lost.
    return Value(entryFor<Codes>(code).code);
}

template<typename Codes>
QString SysCode<Codes>::name() const
{
    return QString::fromLatin1(entryFor<Codes>(m_value).name);
}

template<typename Codes>
QString SysCode<Codes>::toString() const
{
    return QString::fromLatin1(Names<Codes>::enumName) + QLatin1Char('.') + name();
}

// The members are defined in this source file, so other files link against these instantiations. A
// further code set needs its own Names specialisation and a line here.
template class SysCode<SysSubscriberCodes>;
template class SysCode<SysCommandCodes>;

quint16 crc16(QByteArrayView data)
{
    // Empty data gives 0. For 0x01 0x04 the first byte gives 0x0413; then 0x04 ^ 0x04 picks table
    // entry 0, leaving 0x1300.
    quint16 crc = 0;
    for (char c : data)
        crc = quint16((crc << 8) ^ kCrcTable[quint8(crc >> 8) ^ quint8(c)]);
    return crc;
}

QByteArray escapeE7(QByteArrayView data)
{
    QByteArray out(escapedSize(data), Qt::Uninitialized);
    writeEscaped(out.data(), data);
    return out;
}

SysPacket::SysPacket(SysSubscriber to, SysSubscriber from, SysCommand cmd, QByteArray payload, bool appendCrc)
    : m_to(to)
    , m_from(from)
    , m_cmd(cmd)
    , m_payload(std::move(payload))
    , m_appendCrc(appendCrc)
{
}

QByteArray SysPacket::build() const
{
    const char start = char(0xE0 | (m_to.code() & 7));
    // The lowest bit stays 0 in the start pair and is set in the end pair. Command 3 from
    // subscriber 7 gives 0x3E, then 0x3F. The header needs no escaping, since SysFramer takes the
    // byte after a marker as a header whatever its value.
    const char header = char(((m_cmd.code() & 0x0F) << 4) | ((m_from.code() & 7) << 1));
    char crc[2] = {};
    if (m_appendCrc) {
        // Computed over the payload before escaping, high byte first, because SysFramer checks it
        // after unescaping and in that order.
        const quint16 value = crc16(m_payload);
        crc[0] = char(value >> 8);
        crc[1] = char(value & 0xFF);
    }
    const QByteArrayView crcView(crc, m_appendCrc ? 2 : 0);

    // The 4 is the two bytes of each pair. The size must be exact, as the buffer starts
    // uninitialised and is filled to its last byte.
    QByteArray frame(4 + escapedSize(m_payload) + escapedSize(crcView), Qt::Uninitialized);
    char *out = frame.data();
    *out++ = start;
    *out++ = header;
    out = writeEscaped(out, m_payload);
    out = writeEscaped(out, crcView);
    *out++ = start;
    *out = char(header | 1);
    return frame;
}

QString SysPacket::toString() const
{
    return QStringLiteral("SYS[to=%1(%2), from=%3(%4), cmd=%5(%6), payload=%7B]")
        .arg(m_to.name())
        .arg(m_to.code())
        .arg(m_from.name())
        .arg(m_from.code())
        .arg(m_cmd.name())
        .arg(QString::number(m_cmd.code(), 16))
        .arg(m_payload.size());
}

namespace {

constexpr std::array<Named, 5> kCategories{{
    {0x0000, "Helicopter"},
    {0x1000, "Multirotor"},
    {0x2000, "FixedWing"},
    {0x3000, "GroundVehicle"},
    {0xF000, "TestCalApp"},
}};

constexpr std::array<Named, 7> kFeatures{{
    {AppType::FEATURE_TELEMETRY, "Telemetry"},
    {AppType::FEATURE_GOVERNOR, "Governor"},
    {AppType::FEATURE_RESCUE, "Rescue"},
    {AppType::FEATURE_TAIL_MOTOR, "TailMotor"},
    {AppType::FEATURE_SPECIAL, "Special"},
    {AppType::FEATURE_AR9020_FIX, "AR9020Fix"},
    {AppType::FEATURE_BETA, "BETA"},
}};

} // namespace

QString AppType::categoryName() const
{
    // The top four of the low 16 bits select the category: 0x1005 gives 0x1000, "Multirotor",
    // while 0x4000 has no entry and gives "Unknown(0x4000)".
    const int category = value & 0xF000;
    for (const auto &c : kCategories) {
        if (c.code == category)
            return QString::fromLatin1(c.name);
    }
    return QStringLiteral("Unknown(0x%1)").arg(category, 0, 16);
}

QStringList AppType::featureNames() const
{
    QStringList names;
    // Names come out in table order, whatever the numeric order of the flags.
    for (const auto &f : kFeatures) {
        if (hasFlag(f.code))
            names << QString::fromLatin1(f.name);
    }
    return names;
}

QString AppType::toString() const
{
    const QStringList features = featureNames();
    if (features.isEmpty())
        return categoryName();
    return categoryName() + QStringLiteral(" [") + features.join(QStringLiteral(", ")) + QLatin1Char(']');
}
