/*
 * Tests how a byte stream from the link is cut back into packets, whatever chunks it arrives in.
 * Rows pair wire bytes with the expected packets; decode() runs the chunks through a new framer
 * and gathers what comes out, and the split helpers repeat that with other cuts of the same bytes.
 * The framer keeps an unfinished frame between calls, so chunks must be fed in order to one
 * instance. Frames sent by the pc itself are expected to vanish, since they are echoes.
 */
#include "protocol/sys_protocol.h"
#include "sys_packet_testing.h"

#include <QRandomGenerator>
#include <QTest>

using S = SysSubscriber;
using C = SysCommand;
using Chunks = QList<QByteArray>;
using Packets = QList<SysPacket>;

namespace {

// Packet addressed to the pc by the application. With crc false it stands for a frame whose body
// did not end in a matching CRC, so the whole body is the payload.
SysPacket reply(C cmd, const QByteArray &payload, bool crc = true)
{
    return SysPacket(S::pc, S::primaryApplication, cmd, payload, crc);
}

Packets decode(const Chunks &chunks)
{
    // One framer for the whole list, so a frame begun in one chunk can end in a later one; a new
    // one per call, so nothing is left over from the row before.
    SysFramer framer;
    Packets packets;
    for (const QByteArray &chunk : chunks)
        packets += framer.addBytes(chunk).packets;
    return packets;
}

Chunks splitAt(const QByteArray &stream, qsizetype pos)
{
    return {stream.left(pos), stream.mid(pos)};
}

Chunks byteByByte(const QByteArray &stream)
{
    Chunks chunks;
    for (char c : stream)
        chunks << QByteArray(1, c);
    return chunks;
}

// Chunk lengths run from 1 to maxChunk; mid() shortens the last one to what remains. The same seed
// repeats the same cuts, so a failure can be replayed.
Chunks splitRandomly(const QByteArray &stream, quint32 seed, int maxChunk)
{
    QRandomGenerator rng(seed);
    Chunks chunks;
    for (qsizetype pos = 0; pos < stream.size();) {
        const int len = 1 + rng.bounded(maxChunk);
        chunks << stream.mid(pos, len);
        pos += len;
    }
    return chunks;
}

QByteArray randomBytes(QRandomGenerator &rng, int len)
{
    QByteArray bytes(len, Qt::Uninitialized);
    for (auto &c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

} // namespace

class TestSysFramer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is also decoded whole, byte by byte and split in two at every position.
    void decodes_data()
    {
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<Packets>("expected");
        // The first byte is E0 plus the recipient. The second holds the command in the high
        // nibble, the sender times two below it, and 1 in the lowest bit at the end: 72 is command
        // 7 from 1, 73 its end, and 7C the same command from 6, the pc. 0413 is the CRC of 01.
        const QByteArray menuReply = hex("E6 72 01 0413 E6 73");
        const QByteArray echo = hex("E1 7C 01 0413 E1 7D");
        const SysPacket menuPacket = reply(C::CMDMenuControl, hex("01"));

        QTest::newRow("reply") << Chunks{menuReply} << Packets{menuPacket};
        QTest::newRow("two frames in one chunk")
            << Chunks{menuReply + hex("E6 42 00 0000 E6 43")}
            << Packets{menuPacket, reply(C::CMDWriteEEP, hex("00"))};
        // A failed CRC does not lose the packet: it is delivered with the two CRC bytes in the
        // payload and the flag cleared.
        QTest::newRow("wrong crc kept in payload")
            << Chunks{hex("E6 72 01 0414 E6 73")} << Packets{reply(C::CMDMenuControl, hex("01 0414"), false)};
        QTest::newRow("no crc") << Chunks{hex("E6 12 AA BB E6 13")}
                                << Packets{reply(C::CMDGetSystemInfo, hex("AA BB"), false)};
        // The wire has no mark for a CRC; a body whose last two bytes match is taken to have one,
        // whatever the sender meant.
        QTest::newRow("no crc, tail looks like one")
            << Chunks{hex("E6 12 01 0413 E6 13")} << Packets{reply(C::CMDGetSystemInfo, hex("01"))};
        QTest::newRow("empty body") << Chunks{hex("E6 12 E6 13")} << Packets{reply(C::CMDGetSystemInfo, {}, false)};
        QTest::newRow("one-byte body") << Chunks{hex("E6 12 05 E6 13")}
                                       << Packets{reply(C::CMDGetSystemInfo, hex("05"), false)};
        QTest::newRow("escape with high nibble")
            << Chunks{hex("E6 72 E70F E6 73")} << Packets{reply(C::CMDMenuControl, hex("EF"), false)};
        // Bytes are unescaped before the CRC check: E701 becomes E1, the body 0F 3C E1, and 3CE1
        // is the CRC of 0F.
        QTest::newRow("escaped crc") << Chunks{hex("E6 72 0F 3C E701 E6 73")}
                                     << Packets{reply(C::CMDMenuControl, hex("0F"))};
        QTest::newRow("escaped payload") << Chunks{hex("E6 32 E700 E707 E705 E6 33")}
                                         << Packets{reply(C::CMDReadEEP, hex("E0 E7 E5"), false)};
        QTest::newRow("frame to the bootloader")
            << Chunks{hex("E0 32 01 0413 E0 33")}
            << Packets{SysPacket(S::primaryBootloader, S::primaryApplication, C::CMDReadEEP, hex("01"))};
        QTest::newRow("frame to the application from another sender")
            << Chunks{hex("E1 72 01 0413 E1 73")}
            << Packets{SysPacket(S::primaryApplication, S::primaryApplication, C::CMDMenuControl, hex("01"))};
        QTest::newRow("own echo dropped") << Chunks{echo} << Packets{};
        QTest::newRow("own echo to the bootloader dropped") << Chunks{hex("E0 4C 0002 AABB E0 4D")} << Packets{};
        QTest::newRow("own echo then reply") << Chunks{echo + menuReply} << Packets{menuPacket};
        QTest::newRow("own echo split, reply right behind it")
            << Chunks{hex("E1 7C 01 04"), hex("13 E1 7D") + menuReply} << Packets{menuPacket};
        // The marker E1 is the last byte of the first chunk, so its meaning has to wait for the 7D
        // in the next.
        QTest::newRow("own echo split at its end pair")
            << Chunks{hex("E1 7C 01 0413 E1"), hex("7D") + menuReply} << Packets{menuPacket};
        // A bare marker cannot be body data, because the sender escapes it; a new start pair
        // therefore drops the open frame and begins another.
        QTest::newRow("other recipient restarts the frame")
            << Chunks{hex("E6 72 01 02 E0 32 01 0413 E0 33")}
            << Packets{SysPacket(S::primaryBootloader, S::primaryApplication, C::CMDReadEEP, hex("01"))};
        QTest::newRow("other header restarts the frame")
            << Chunks{hex("E6 72 01 02 E6 42 00 0000 E6 43")} << Packets{reply(C::CMDWriteEEP, hex("00"))};
        QTest::newRow("repeated start pair restarts the frame")
            << Chunks{hex("E6 72 05 06 07") + menuReply} << Packets{menuPacket};
        QTest::newRow("E1 pair restarts the frame")
            << Chunks{hex("E6 72 01 02 E1 32 01 0413 E1 33")}
            << Packets{SysPacket(S::primaryApplication, S::primaryApplication, C::CMDReadEEP, hex("01"))};
        QTest::newRow("text lines between frames")
            << Chunks{QByteArray("OK+PIN\r\n") + menuReply + "ERROR\r\nAT+NAME?\r\n"} << Packets{menuPacket};
        QTest::newRow("stray end pair before a reply") << Chunks{hex("E6 73") + menuReply} << Packets{menuPacket};
        // Outside a frame E7 has no effect; if it escaped the next byte, the E6 that opens the
        // reply would be lost.
        QTest::newRow("escape byte outside a frame") << Chunks{hex("E7") + menuReply} << Packets{menuPacket};
        QTest::newRow("unfinished frame") << Chunks{hex("E6 72 01 04")} << Packets{};
    }
    void decodes()
    {
        QFETCH(Chunks, chunks);
        QFETCH(Packets, expected);
        QCOMPARE(decode(chunks), expected);

        const QByteArray stream = chunks.join();
        QCOMPARE(decode({stream}), expected);
        QCOMPARE(decode(byteByByte(stream)), expected);
        for (qsizetype pos = 0; pos <= stream.size(); ++pos)
            QCOMPARE(decode(splitAt(stream, pos)), expected);
    }

    void anyFrameTellsWhetherPacketsCame()
    {
        SysFramer framer;
        QVERIFY(!framer.addBytes({}).anyFrame);
        QVERIFY(!framer.addBytes(hex("E1 7C 01 0413 E1 7D")).anyFrame);
        QVERIFY(!framer.addBytes(hex("E6 72 01")).anyFrame);
        // Completes the frame begun in the call before, so only this call reports it.
        const SysFrameResult done = framer.addBytes(hex("0413 E6 73"));
        QVERIFY(done.anyFrame);
        QCOMPARE(done.packets.size(), 1);
    }

    // The same stream gives the same packets however the link cuts it.
    void streamIsSplitInvariant_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<Packets>("expected");

        // A probe, a parameter load and a write as they come over the adapter.
        QByteArray stream;
        Packets expected;
        // Puts request and answer on the stream, but expects the answer alone, as the request
        // comes from the pc and is dropped as an echo.
        const auto add = [&](const SysPacket &sent, const SysPacket &answer) {
            stream += sent.build() + answer.build();
            expected << answer;
        };
        stream += "OK+UNLOCK\r\n";
        add(SysPacket(S::primaryApplication, S::pc, C::CMDGetSystemInfo, {}, false),
            reply(C::CMDGetSystemInfo, hex("0302 0005 0003 0017 E4E7 1234 0000 0007")));
        for (int id = 0; id < 40; ++id) {
            // The low byte runs through E0 to E7, so each ID holds a byte that has to be escaped
            // on the wire; the high byte is 0 for these IDs.
            const QByteArray idBytes{char(id >> 8), char(0xE0 + id % 8)};
            add(SysPacket(S::primaryApplication, S::pc, C::CMDGetEEPAddrbyID, idBytes),
                reply(C::CMDGetEEPAddrbyID, idBytes + hex("0000 00FF E6E0 0010 03")));
        }
        stream += hex("E6 42 00 0001 E6 43") + "\r\nAT\r\n"; // bad CRC
        expected << reply(C::CMDWriteEEP, hex("00 0001"), false);
        add(SysPacket(S::primaryApplication, S::pc, C::CMDWriteEEP, hex("00 0102 E7E7")),
            reply(C::CMDWriteEEP, hex("00")));
        QTest::newRow("probe, load and write") << stream << expected;

        QRandomGenerator rng(2024);
        for (int round = 0; round < 3; ++round) {
            QByteArray randomStream;
            Packets randomExpected;
            for (int k = 0; k < 60; ++k) {
                // C++ leaves the order of these draws open, so the packets can differ between
                // compilers; the expected list is filled from the same packets and still fits.
                // Code 7 for the sender gives undefined, which has to survive the round trip.
                const SysPacket packet(S::fromCode(rng.bounded(7)),
                                       S::fromCode(rng.bounded(8)),
                                       C::fromCode(rng.bounded(12)),
                                       randomBytes(rng, rng.bounded(30)));
                randomStream += packet.build();
                if (packet.from() != S::pc)
                    randomExpected << packet;
                if (rng.bounded(4) == 0)
                    randomStream += "noise\r\n";
            }
            QTest::addRow("random packets %d", round) << randomStream << randomExpected;
        }
    }
    void streamIsSplitInvariant()
    {
        QFETCH(QByteArray, stream);
        QFETCH(Packets, expected);
        QCOMPARE(decode({stream}), expected);
        QCOMPARE(decode(byteByByte(stream)), expected);
        for (quint32 seed = 1; seed <= 200; ++seed)
            QCOMPARE(decode(splitRandomly(stream, seed, seed % 2 ? 20 : 120)), expected);
    }

    void bodyIsCapped_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("bigDelivered");
        const auto big = [](qsizetype payloadSize) {
            // Stuffed bytes: the cap counts the unescaped body, not the wire bytes.
            return reply(C::CMDGetLogData, QByteArray(payloadSize, char(0xE3))).build();
        };
        // The two CRC bytes count as body, so a payload of kMaxBody - 2 just fits, and with one
        // byte more the packet is dropped.
        QTest::newRow("body at the cap") << big(SysFramer::kMaxBody - 2) << true;
        QTest::newRow("body one over the cap") << big(SysFramer::kMaxBody - 1) << false;
        QTest::newRow("own large upload echo")
            << SysPacket(S::primaryBootloader, S::pc, C::CMDWriteEEP, QByteArray(20000, char(0x5A)), false).build()
            << false;
        QTest::newRow("no end pair at all") << hex("E6 92") + QByteArray(1 << 20, char(0x11)) << false;
    }
    void bodyIsCapped()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, bigDelivered);
        // A small frame behind each big one: it must come through, which shows that an oversized
        // or endless body does not block the framer.
        const QByteArray next = hex("E6 40 00 0000 E6 41");
        const SysPacket nextPacket(S::pc, S::primaryBootloader, C::CMDWriteEEP, hex("00"));

        for (const Chunks &chunks : {Chunks{stream + next}, splitRandomly(stream + next, 5, 4096)}) {
            const Packets packets = decode(chunks);
            QCOMPARE(packets.size(), bigDelivered ? 2 : 1);
            QCOMPARE(packets.last(), nextPacket);
            if (bigDelivered)
                QCOMPARE(packets.first().payload().size(), SysFramer::kMaxBody - 2);
        }
    }
};

QTEST_GUILESS_MAIN(TestSysFramer)
#include "tst_sys_framer.moc"
