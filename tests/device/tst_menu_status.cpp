/*
 * Checks how a raw status payload is split into fields, matched against an expected menu step and
 * read byte by byte. A function ending in _data fills a table, and the function of the same name
 * runs once per row and fetches the columns by name. The rows show the layout: state, type, point
 * and flags take one byte each, then come two signed 16-bit values, high byte first. State codes
 * are checked without a table.
 */
#include "device/menu_status.h"

#include <QTest>

class TstMenuStatus : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QList<int>>("fields"); // state, type, point, flags, value1, value2, length
        QTest::addColumn<bool>("menuOpen");

        // 0x0640 is 1600 and 0x00c8 is 200, so the eight bytes fill both values.
        QTest::newRow("setup K, both values")
            << QByteArray::fromHex("21020a01064000c8") << QList<int>{0x21, 2, 10, 1, 1600, 200, 8} << true;
        QTest::newRow("negative values, high byte first")
            << QByteArray::fromHex("21020500f9c0ff38") << QList<int>{0x21, 2, 5, 0, -1600, -200, 8} << true;
        QTest::newRow("extremes") << QByteArray::fromHex("210208007fff8000")
                                  << QList<int>{0x21, 2, 8, 0, 32767, -32768, 8} << true;
        // Bytes 4 and 5 give 0x0040, but byte 6 alone makes no pair, so value2 is 0 and not 0x0f
        // or 0x0f00. The length still reports the 7 bytes received.
        QTest::newRow("second value cut short: 0")
            << QByteArray::fromHex("2102050000400f") << QList<int>{0x21, 2, 5, 0, 0x40, 0, 7} << true;
        QTest::newRow("first value half there: 0")
            << QByteArray::fromHex("2102050006") << QList<int>{0x21, 2, 5, 0, 0, 0, 5} << true;
        QTest::newRow("state only") << QByteArray::fromHex("21") << QList<int>{0x21, 0, 0, 0, 0, 0, 1} << true;
        QTest::newRow("empty") << QByteArray() << QList<int>{0, 0, 0, 0, 0, 0, 0} << false;
        // Type and point are unsigned, so 0xff stays 255. State 0x20 keeps the menu closed
        // although the other fields are filled.
        QTest::newRow("running, menu closed")
            << QByteArray::fromHex("20ff9c012c02") << QList<int>{0x20, 0xff, 0x9c, 1, 0x2c02, 0, 6} << false;
        QTest::newRow("longer payload: the rest is the page's")
            << QByteArray::fromHex("21030100000100020304") << QList<int>{0x21, 3, 1, 0, 1, 2, 10} << true;
    }
    void decode()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QList<int>, fields);
        QFETCH(bool, menuOpen);
        const MenuStatus s = MenuStatus::decode(payload);
        QCOMPARE((QList<int>{s.stateCode, s.menuTypeIndex, s.menuPointIndex, s.flags, s.value1, s.value2, s.length}),
                 fields);
        QCOMPARE(s.menuOpen(), menuOpen);
    }

    void isFor_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<bool>("accepted");
        // State 0x21, type 2, point 8. The rows below shorten this payload or change one index, so
        // each refusal has a single cause.
        const QByteArray setupI = QByteArray::fromHex("2102080000400020");
        QTest::newRow("its own step") << setupI << 6 << true;
        QTest::newRow("exactly long enough") << setupI.left(6) << 6 << true;
        QTest::newRow("one byte short") << setupI.left(5) << 6 << false;
        QTest::newRow("another step") << QByteArray::fromHex("2102070000400020") << 6 << false;
        QTest::newRow("another menu") << QByteArray::fromHex("2103080000400020") << 6 << false;
    }
    void isFor()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, minLength);
        QFETCH(bool, accepted);
        QCOMPARE(MenuStatus::decode(payload).isFor(MenuType::SETUP_MENU, MenuPoint::POINT_I, minLength), accepted);
    }

    // Points whose live data starts at byte 3 (a throttle value in bytes 3
    // and 4, a type byte with a flag after it) read the payload bytewise.
    void bytesAt_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("byte3");
        QTest::addColumn<int>("byte4");
        QTest::addColumn<int>("pair3");
        QTest::newRow("minus 1000") << QByteArray::fromHex("21010dfc18") << 0xfc << 0x18 << -1000;
        QTest::newRow("1000") << QByteArray::fromHex("21010d03e8") << 0x03 << 0xe8 << 1000;
        QTest::newRow("lowest") << QByteArray::fromHex("21010d8000") << 0x80 << 0 << -32768;
        QTest::newRow("more after the pair") << QByteArray::fromHex("21010d7fff0102") << 0x7f << 0xff << 32767;
        // Byte 3 is there and still reads 0xfc, while the pair needs both bytes and becomes 0 as a
        // whole, not 0xfc00.
        QTest::newRow("pair cut short: 0") << QByteArray::fromHex("21010dfc") << 0xfc << 0 << 0;
        QTest::newRow("type byte and flag") << QByteArray::fromHex("2101000c01") << 12 << 1 << 0x0c01;
    }
    void bytesAt()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, byte3);
        QFETCH(int, byte4);
        QFETCH(int, pair3);
        const MenuStatus s = MenuStatus::decode(payload);
        QCOMPARE(s.byteAt(3), byte3);
        QCOMPARE(s.byteAt(4), byte4);
        QCOMPARE(s.signed16At(3), pair3);
        // An index before the start gives 0, like one past the end.
        QCOMPARE(s.byteAt(-1), 0);
        QCOMPARE(s.bytes, payload);
    }

    void state()
    {
        QCOMPARE(MenuStatus::decode(QByteArray::fromHex("c1")).state(), std::optional(SystemState::ERROR_RADIO));
        // A code that maps to no SystemState gives an empty optional, so a caller has to test the
        // result before reading it.
        QCOMPARE(MenuStatus::decode(QByteArray::fromHex("55")).state(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TstMenuStatus)
#include "tst_menu_status.moc"
