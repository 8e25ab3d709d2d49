// The SYS frame decoder on arbitrary received bytes.
//
// Input: byte 0 seeds how the rest is cut into chunks (as a serial read or a
// BLE notification would cut it); byte 1 picks sender and command of a frame
// built around the rest.
// Checks: decoding the stream whole, in the seeded chunks and (for short
// streams) byte by byte gives the same packets; every packet is within the decoder's limits; a
// frame the application builds decodes to exactly its packet.

#include "fuzz_target.h"

#include "protocol/sys_protocol.h"

namespace {

QList<SysPacket> decode(const QByteArray &stream, const QList<qsizetype> &cuts)
{
    SysFramer framer;
    QList<SysPacket> packets;
    qsizetype at = 0;
    for (qsizetype cut : cuts) {
        const SysFrameResult r = framer.addBytes(QByteArrayView(stream).sliced(at, cut - at));
        FUZZ_CHECK(r.anyFrame == !r.packets.isEmpty());
        packets += r.packets;
        at = cut;
    }
    const SysFrameResult rest = framer.addBytes(QByteArrayView(stream).sliced(at));
    return packets + rest.packets;
}

QList<qsizetype> seededCuts(qsizetype size, uint8_t seed)
{
    QList<qsizetype> cuts;
    uint32_t state = seed * 2654435761u + 1;
    for (qsizetype at = 0;;) {
        state = state * 1103515245u + 12345u;
        at += 1 + (state >> 16) % 23;
        if (at >= size)
            return cuts;
        cuts << at;
    }
}

QList<qsizetype> everyByte(qsizetype size)
{
    QList<qsizetype> cuts;
    for (qsizetype at = 1; at < size; ++at)
        cuts << at;
    return cuts;
}

// Senders and commands a reply can carry (never pc: those are our own echoes).
constexpr SysSubscriber::Value kSenders[] = {SysSubscriber::primaryBootloader, SysSubscriber::primaryApplication,
                                             SysSubscriber::secondaryBootloader, SysSubscriber::secondaryApplication,
                                             SysSubscriber::undefinedBootloader, SysSubscriber::undefinedApplication};
constexpr SysCommand::Value kCommands[] = {
    SysCommand::CMDReset,       SysCommand::CMDGetSystemInfo, SysCommand::CMDGetEEPAddrbyID, SysCommand::CMDReadEEP,
    SysCommand::CMDWriteEEP,    SysCommand::CMDSetEEPRam,     SysCommand::CMDCopyEEP2Ram,    SysCommand::CMDMenuControl,
    SysCommand::CMDGetFFTData,  SysCommand::CMDGetLogData,    SysCommand::CMDDebug,          SysCommand::CMDPcConnect,
    SysCommand::CMDSentError};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray stream(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));

    const QList<SysPacket> whole = decode(stream, {});
    FUZZ_CHECK(decode(stream, seededCuts(stream.size(), data[0])) == whole);
    // Byte by byte only where it stays cheap; the seeded cuts cover the rest.
    if (stream.size() <= 512)
        FUZZ_CHECK(decode(stream, everyByte(stream.size())) == whole);
    for (const SysPacket &p : whole) {
        FUZZ_CHECK(p.from() != SysSubscriber::pc);
        FUZZ_CHECK(p.payload().size() <= SysFramer::kMaxBody);
    }

    if (stream.size() + 2 <= SysFramer::kMaxBody) {
        const SysPacket sent(SysSubscriber::pc, kSenders[data[1] % std::size(kSenders)],
                             kCommands[(data[1] >> 3) % std::size(kCommands)], stream, true);
        const QByteArray frame = sent.build();
        const QList<SysPacket> back = decode(frame, seededCuts(frame.size(), data[0]));
        FUZZ_CHECK(back.size() == 1 && back.first() == sent);
    }
    return 0;
}
