#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// A SYS enumeration: the named values of Codes, their wire code and printed form.
template<typename Codes>
class SysCode : public Codes
{
public:
    using Value = typename Codes::Value;

    constexpr SysCode(Value value = Codes::unknown) : m_value(value) {}
    constexpr operator Value() const { return m_value; }
    constexpr int code() const { return m_value; }

    // The first value with this code in declaration order, else Codes::unknown.
    static SysCode fromCode(int code);
    QString name() const;
    // The enumeration's name, a point and the value's name: "SysCommand.CMDWriteEEP".
    QString toString() const;

private:
    Value m_value;
};

template<typename Codes>
QString toString(SysCode<Codes> value)
{
    return value.toString();
}

// SYS bus addresses. Only the low 3 bits of the code go on the wire.
struct SysSubscriberCodes
{
    enum Value : int {
        undefined = -1,
        primaryBootloader = 0,
        primaryApplication = 1,
        secondaryBootloader = 2,
        secondaryApplication = 3,
        undefinedBootloader = 4,
        undefinedApplication = 5,
        pc = 6, // this application, the sender of every request it makes
    };
    static constexpr Value unknown = undefined;
};
using SysSubscriber = SysCode<SysSubscriberCodes>;

// SYS commands. Only the low 4 bits of the code go on the wire.
struct SysCommandCodes
{
    enum Value : int {
        invalid = -1,
        CMDReset = 0,
        CMDGetSystemInfo = 1,
        CMDGetEEPAddrbyID = 2,
        CMDReadEEP = 3,
        CMDWriteEEP = 4,
        CMDSetEEPRam = 5,
        CMDCopyEEP2Ram = 6,
        CMDMenuControl = 7,
        CMDGetFFTData = 8,
        CMDGetLogData = 9,
        CMDDebug = 10,
        CMDPcConnect = 11,
        CMDSentError = 15,
    };
    static constexpr Value unknown = invalid;
};
using SysCommand = SysCode<SysCommandCodes>;

// Protocol checksum: polynomial 0x0413, MSB first, initial value 0, no final XOR.
// Running it over data followed by its own CRC (high byte first) gives 0.
quint16 crc16(QByteArrayView data);

// Byte stuffing: 0xE0..0xE7 become 0xE7 and the low nibble; other bytes pass.
QByteArray escapeE7(QByteArrayView data);

// One SYS packet; an immutable value. The payload never holds the CRC.
class SysPacket
{
public:
    SysPacket() = default;
    SysPacket(SysSubscriber to, SysSubscriber from, SysCommand cmd, QByteArray payload, bool appendCrc = true);

    SysSubscriber to() const { return m_to; }
    SysSubscriber from() const { return m_from; }
    SysCommand cmd() const { return m_cmd; }
    const QByteArray &payload() const { return m_payload; }
    // Sending: whether build() appends the CRC. Received: a valid CRC ended the frame.
    bool appendCrc() const { return m_appendCrc; }

    // The complete wire frame: start pair, escaped payload and CRC, end pair.
    QByteArray build() const;
    // For diagnostics: SYS[to=primaryApplication(1), from=pc(6), cmd=CMDMenuControl(7), payload=1B]
    QString toString() const;

    friend bool operator==(const SysPacket &a, const SysPacket &b)
    {
        return a.m_to == b.m_to && a.m_from == b.m_from && a.m_cmd == b.m_cmd
            && a.m_appendCrc == b.m_appendCrc && a.m_payload == b.m_payload;
    }

private:
    SysSubscriber m_to;
    SysSubscriber m_from;
    SysCommand m_cmd;
    QByteArray m_payload;
    bool m_appendCrc = true;
};

struct SysFrameResult
{
    QList<SysPacket> packets; // in the order their end pairs arrived
    bool anyFrame = false;    // packets is not empty
};

// Turns received chunks into packets. Frames may be split across chunks at any
// byte; the state carries over between calls. Packets sent by `pc` are the
// echo of our own requests and are dropped.
class SysFramer
{
public:
    // Largest unescaped frame body (payload and CRC) kept. Device replies are a
    // few dozen bytes; a longer run without an end pair is noise or an echo of
    // a large upload unit, both of which we drop anyway.
    static constexpr qsizetype kMaxBody = 4096;

    SysFramer();

    SysFrameResult addBytes(QByteArrayView chunk);

private:
    void onMarkerPair(quint8 marker, quint8 header, SysFrameResult &result);
    void appendBody(const char *data, qsizetype size);
    void completeFrame(SysFrameResult &result);
    void dropFrame();

    QByteArray m_buffer; // unescaped body of the open frame
    bool m_inFrame = false;
    quint8 m_startByte = 0;
    quint8 m_header = 0; // bit 0 cleared
    bool m_pendingEscape = false;
    int m_pendingMarker = -1; // a marker that ended the previous chunk, or -1
};

// The device's application-type word: category in bits 12..15, the rest feature flags.
class AppType
{
public:
    static constexpr int FEATURE_TELEMETRY = 0x0001;
    static constexpr int FEATURE_GOVERNOR = 0x0002;
    static constexpr int FEATURE_RESCUE = 0x0004;
    static constexpr int FEATURE_TAIL_MOTOR = 0x0008;
    static constexpr int FEATURE_SPECIAL = 0x0040;
    static constexpr int FEATURE_AR9020_FIX = 0x0080;
    // Also the top bit of the category field: every category from 0x8000 up carries it.
    static constexpr int FEATURE_BETA = 0x8000;

    constexpr explicit AppType(int value = 0) : value(value) {}

    QString categoryName() const;
    QStringList featureNames() const; // ascending bit order
    QString toString() const;         // "Helicopter [Telemetry, Governor, Rescue]"
    constexpr bool hasFlag(int bit) const { return (value & bit) != 0; }

    int value;
};
