/*
 * Tests the building blocks of the packet protocol against fixed bytes and texts: the CRC, byte
 * stuffing, whole frames, the mapping of codes to commands and subscribers, printed names and the
 * decoding of the application type. SysPacket::build() joins the first two, as it appends the CRC,
 * escapes the body and puts a marker pair on either side. The tests share no state and can run in
 * any order; random data comes from fixed seeds, so a failure repeats.
 */
#include "protocol/sys_protocol.h"
#include "sys_packet_testing.h"

#include <QRandomGenerator>
#include <QTest>

using S = SysSubscriber;
using C = SysCommand;

class TestSysProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crcCheckValues_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("crc");
        // Empty input gives 0000, which is also the CRC a frame without payload carries. Zero
        // bytes leave that value as it is, so the CRC alone cannot tell a run of them from no
        // data.
        QTest::newRow("empty") << QByteArray() << 0x0000;
        QTest::newRow("01") << hex("01") << 0x0413;
        QTest::newRow("abc") << QByteArray("abc") << 0x18E3;
        QTest::newRow("09") << hex("09") << 0x248B;
        QTest::newRow("four zeros") << hex("00000000") << 0x0000;
        QTest::newRow("0F") << hex("0F") << 0x3CE1;
    }
    void crcCheckValues()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, crc);
        QCOMPARE(int(crc16(data)), crc);
    }

    // Firmware headers are checked by running the CRC over data and its own CRC.
    void crcOverDataAndItsCrcIsZero()
    {
        QRandomGenerator rng(7);
        for (int len = 0; len < 64; ++len) {
            QByteArray data(len, Qt::Uninitialized);
            for (auto &c : data)
                c = char(rng.bounded(256));
            const quint16 crc = crc16(data);
            // High byte first: with the bytes swapped the remainder would in general not be zero.
            // For len 0 the check runs over 00 00.
            data.append(char(crc >> 8)).append(char(crc & 0xFF));
            QCOMPARE(int(crc16(data)), 0);
        }
    }

    void escape_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // Each byte from E0 to E7 becomes E7 followed by its distance from E0. E7 has to be
        // escaped too, or a receiver would take a plain E7 for an escape.
        QTest::newRow("E0..E7") << hex("E0E1E2E3E4E5E6E7")
                                << hex("E700 E701 E702 E703 E704 E705 E706 E707");
        QTest::newRow("neighbours pass") << hex("DF E8 FF 00 7F") << hex("DF E8 FF 00 7F");
        QTest::newRow("mixed") << hex("01 E7 02 E0") << hex("01 E707 02 E700");
    }
    void escape()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        QCOMPARE(escapeE7(in), out);
    }

    void build_data()
    {
        QTest::addColumn<SysPacket>("packet");
        QTest::addColumn<QByteArray>("frame");
        // These frames open with E1, which is E0 plus the application's code 1. In 7C the 7 is the
        // command and C is twice the pc's code 6; the closing 7D has the lowest bit set.
        const auto request = [](C cmd, QByteArray payload, bool crc = true) {
            return SysPacket(S::primaryApplication, S::pc, cmd, payload, crc);
        };
        QTest::newRow("menu control") << request(C::CMDMenuControl, hex("01")) << hex("E1 7C 01 0413 E1 7D");
        QTest::newRow("no crc, empty") << request(C::CMDGetSystemInfo, {}, false) << hex("E1 1C E1 1D");
        QTest::newRow("crc, empty") << request(C::CMDGetSystemInfo, {}) << hex("E1 1C 0000 E1 1D");
        QTest::newRow("E8 not escaped") << request(C::CMDGetEEPAddrbyID, hex("03 E8 0A"))
                                        << hex("E1 2C 03 E8 0A EA12 E1 2D");
        // The CRC 3CE1 is escaped after it is computed, so its low byte E1 goes out as E701 and
        // cannot pass for a marker.
        QTest::newRow("crc low byte escaped") << request(C::CMDMenuControl, hex("0F"))
                                              << hex("E1 7C 0F 3C E701 E1 7D");
        QTest::newRow("payload E0 and E7") << request(C::CMDWriteEEP, hex("E0 E7"), false)
                                           << hex("E1 4C E700 E707 E1 4D");
        QTest::newRow("reply to pc") << SysPacket(S::pc, S::primaryApplication, C::CMDMenuControl, hex("01"))
                                     << hex("E6 72 01 0413 E6 73");
        QTest::newRow("bootloader upload unit")
            << SysPacket(S::primaryBootloader, S::pc, C::CMDWriteEEP, hex("0002 AABB"), false)
            << hex("E0 4C 0002AABB E0 4D");
        // The frame has four bits for the command, so invalid goes out as F, the code that
        // fromCode() reads as CMDSentError.
        QTest::newRow("invalid framed as 0xF") << request(C::invalid, {}, false) << hex("E1 FC E1 FD");
    }
    void build()
    {
        QFETCH(SysPacket, packet);
        QFETCH(QByteArray, frame);
        QCOMPARE(packet.build().toHex(' '), frame.toHex(' '));
    }

    // Markers may appear only as the frame's start and end pair, whatever the payload or CRC.
    void builtFramesHoldNoMarkerInside()
    {
        QRandomGenerator rng(11);
        for (int i = 0; i < 500; ++i) {
            QByteArray payload(rng.bounded(12), Qt::Uninitialized);
            for (auto &c : payload)
                c = char(0xD8 + rng.bounded(40)); // around the stuffed range
            const QByteArray frame = SysPacket(S::pc, S::primaryApplication, C::CMDReadEEP, payload).build();
            // Cuts off the start pair and the end pair, two bytes each, which do hold a marker.
            const QByteArray inner = frame.mid(2, frame.size() - 4);
            for (int k = 0; k < inner.size(); ++k) {
                const auto b = quint8(inner[k]);
                // E7 is let through, as it is the escape byte; E0 to E6 would pass only right
                // behind one.
                QVERIFY2(b < 0xE0 || b > 0xE6 || (k > 0 && quint8(inner[k - 1]) == 0xE7),
                         frame.toHex(' ').constData());
            }
        }
    }

    void packetKeepsItsOwnPayload()
    {
        QByteArray payload = hex("01 02");
        const SysPacket packet(S::primaryApplication, S::pc, C::CMDWriteEEP, payload);
        const QByteArray frame = packet.build();
        // Changes the caller's array after the packet was made: a packet that only referred to it
        // would now report other bytes and build another frame.
        payload[0] = char(0x55);
        payload.append(char(0x66));
        QCOMPARE(packet.payload(), hex("01 02"));
        QCOMPARE(packet.build(), frame);
    }

    void defaultsToCrc()
    {
        QVERIFY(SysPacket(S::primaryApplication, S::pc, C::CMDReset, {}).appendCrc());
    }

    void commandFromCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("command");
        // The position in the list is the expected code, so the order must stay as it is: CMDReset
        // is 0, CMDPcConnect 11.
        const QList<C::Value> named{C::CMDReset, C::CMDGetSystemInfo, C::CMDGetEEPAddrbyID, C::CMDReadEEP,
                                    C::CMDWriteEEP, C::CMDSetEEPRam, C::CMDCopyEEP2Ram, C::CMDMenuControl,
                                    C::CMDGetFFTData, C::CMDGetLogData, C::CMDDebug, C::CMDPcConnect};
        for (int i = 0; i < named.size(); ++i)
            QTest::addRow("%d", i) << i << int(named[i]);
        // Codes are not cut down to four bits: 16 would then become 0, CMDReset, and -1 would
        // become 15, CMDSentError.
        for (int code : {12, 13, 14, -1, 16, -2})
            QTest::addRow("%d unknown", code) << code << int(C::invalid);
        QTest::newRow("15") << 15 << int(C::CMDSentError);
    }
    void commandFromCode()
    {
        QFETCH(int, code);
        QFETCH(int, command);
        QCOMPARE(int(C::fromCode(code)), command);
    }

    void subscriberFromCode()
    {
        for (int code = 0; code <= 6; ++code)
            QCOMPARE(S::fromCode(code).code(), code);
        // Nor are these cut to three bits: 8 would become 0 and -7 would become 1, both valid
        // subscribers.
        for (int code : {7, -1, 8, -7})
            QCOMPARE(S::fromCode(code).code(), int(S::undefined));
        QCOMPARE(int(S::fromCode(6)), int(S::pc));
    }

    void printedForms_data()
    {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("command") << C(C::CMDWriteEEP).toString() << "SysCommand.CMDWriteEEP";
        QTest::newRow("command, free function") << toString(C(C::CMDPcConnect)) << "SysCommand.CMDPcConnect";
        QTest::newRow("command name") << C(C::CMDGetEEPAddrbyID).name() << "CMDGetEEPAddrbyID";
        QTest::newRow("invalid") << C().toString() << "SysCommand.invalid";
        QTest::newRow("subscriber") << toString(S(S::pc)) << "SysSubscriber.pc";
        QTest::newRow("subscriber name") << S(S::secondaryApplication).name() << "secondaryApplication";
        QTest::newRow("undefined") << S::fromCode(7).toString() << "SysSubscriber.undefined";
        // The payload count leaves out the CRC: this packet appends two CRC bytes and still prints
        // 1B.
        QTest::newRow("packet") << SysPacket(S::primaryApplication, S::pc, C::CMDMenuControl, hex("01")).toString()
                                << "SYS[to=primaryApplication(1), from=pc(6), cmd=CMDMenuControl(7), payload=1B]";
        // The command code is printed in hexadecimal, so CMDPcConnect, code 11, shows as b.
        QTest::newRow("packet, hex command")
            << SysPacket(S::pc, S::primaryBootloader, C::CMDPcConnect, hex("0000"), false).toString()
            << "SYS[to=pc(6), from=primaryBootloader(0), cmd=CMDPcConnect(b), payload=2B]";
    }
    void printedForms()
    {
        QFETCH(QString, printed);
        QFETCH(QString, expected);
        QCOMPARE(printed, expected);
    }

    void appType_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("features");
        QTest::addColumn<QString>("printed");
        QTest::newRow("plain helicopter") << 0 << "Helicopter" << QStringList() << "Helicopter";
        QTest::newRow("three features") << 0x0007 << "Helicopter" << QStringList{"Telemetry", "Governor", "Rescue"}
                                        << "Helicopter [Telemetry, Governor, Rescue]";
        // Set bits without a name are left out of the list, and the category comes from the top
        // four bits alone, here 0.
        QTest::newRow("unnamed bits ignored")
            << 0x0FFF << "Helicopter"
            << QStringList{"Telemetry", "Governor", "Rescue", "TailMotor", "Special", "AR9020Fix"}
            << "Helicopter [Telemetry, Governor, Rescue, TailMotor, Special, AR9020Fix]";
        QTest::newRow("multirotor") << 0x1008 << "Multirotor" << QStringList{"TailMotor"} << "Multirotor [TailMotor]";
        QTest::newRow("fixed wing") << 0x2000 << "FixedWing" << QStringList() << "FixedWing";
        QTest::newRow("ground vehicle") << 0x3030 << "GroundVehicle" << QStringList() << "GroundVehicle";
        QTest::newRow("unknown category") << 0x4000 << "Unknown(0x4000)" << QStringList() << "Unknown(0x4000)";
        // Bit 8000 counts twice, as BETA and as part of the category: A001 keeps a000 as its
        // category and lists BETA along with bit 1, Telemetry.
        QTest::newRow("unknown with beta") << 0xA001 << "Unknown(0xa000)" << QStringList{"Telemetry", "BETA"}
                                           << "Unknown(0xa000) [Telemetry, BETA]";
        QTest::newRow("test app is beta") << 0xF000 << "TestCalApp" << QStringList{"BETA"} << "TestCalApp [BETA]";
    }
    void appType()
    {
        QFETCH(int, value);
        QFETCH(QString, category);
        QFETCH(QStringList, features);
        QFETCH(QString, printed);
        const AppType type(value);
        QCOMPARE(type.categoryName(), category);
        QCOMPARE(type.featureNames(), features);
        QCOMPARE(type.toString(), printed);
    }

    void appTypeFlags()
    {
        const AppType type(0x0005);
        QVERIFY(type.hasFlag(AppType::FEATURE_TELEMETRY));
        QVERIFY(!type.hasFlag(AppType::FEATURE_GOVERNOR));
        QVERIFY(type.hasFlag(AppType::FEATURE_RESCUE));
        // One shared bit is enough: 0005 and the mask 0006 have only 0004 in common, the rescue
        // bit, and the answer is still true. A caller that needs both features has to ask for
        // each.
        QVERIFY(type.hasFlag(AppType::FEATURE_GOVERNOR | AppType::FEATURE_RESCUE));
        QVERIFY(AppType(0xF000).hasFlag(AppType::FEATURE_BETA));
    }
};

QTEST_GUILESS_MAIN(TestSysProtocol)
#include "tst_sys_protocol.moc"
