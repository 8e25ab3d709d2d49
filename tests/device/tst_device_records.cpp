/*
 * Checks the small value types of the device layer: ranged parameter records, version numbers,
 * enumeration codes and names, 16-bit decoding and the masked serial. Most tests are tables: a
 * slot ending in _data declares columns and rows, and the slot of the same name without that
 * ending runs once for each row, reading the columns by name with QFETCH. The tests share no state
 * and build their values locally, so they can run singly or in another order. Expected values are
 * written out as literals, so a changed code, limit or text fails here instead of following the
 * code under test.
 */
#include "device/device_types.h"
#include "device/qv_version.h"
#include "device/qvdata.h"
#include "device/qvdevice.h"

#include <QtTest>

class TestDeviceRecords : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the table by the slot's name plus _data, so both names must change together.
    // The string and type given to QFETCH must also match the addColumn call, as a mismatch shows
    // only at run time.
    void qvdataRange_data();
    void qvdataRange();
    void qvdataRangeMessage();
    void qvdataNewLimits();

    void versionOrdering_data();
    void versionOrdering();
    void versionParse_data();
    void versionParse();
    void versionHashAndText();

    void enumerationCodes();
    void fromCode_data();
    void fromCode();
    void menuPointFromIndex_data();
    void menuPointFromIndex();
    void enumerationNames_data();
    void enumerationNames();

    void i16_data();
    void i16();

    void displaySerial_data();
    void displaySerial();
    void displaySerialIgnoresLetterCase();
};

void TestDeviceRecords::qvdataRange_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("candidate");
    QTest::addColumn<bool>("accepted");

    // Both limits belong to the range: -800 and 800 are accepted, while -801 and 801, one step
    // outside, are refused.
    QTest::newRow("at min") << -800 << 800 << -800 << true;
    QTest::newRow("at max") << -800 << 800 << 800 << true;
    QTest::newRow("inside") << -800 << 800 << 17 << true;
    QTest::newRow("below min") << -800 << 800 << -801 << false;
    QTest::newRow("above max") << -800 << 800 << 801 << false;
    QTest::newRow("single value kept") << 0 << 0 << 0 << true;
    QTest::newRow("single value refuses other") << 0 << 0 << 1 << false;
    // A check written as max - candidate would overflow here, since 10 minus the smallest int does
    // not fit an int. Direct comparisons with the limits avoid that.
    QTest::newRow("int extremes") << 0 << 10 << std::numeric_limits<int>::min() << false;
}

void TestDeviceRecords::qvdataRange()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, candidate);
    QFETCH(bool, accepted);

    // The last argument is the starting value. 0 lies inside the range of every row, so a refused
    // candidate can be told from a stored one.
    QVData record(1120, min, max, 0, 0);
    QCOMPARE(record.accepts(candidate), accepted);
    QCOMPARE(record.setValue(candidate), accepted);
    // A refused setValue must leave the old value in place: 801 against -800 to 800 returns false
    // and the record still holds 0, not the nearest limit 800.
    QCOMPARE(record.value(), accepted ? candidate : 0);
}

void TestDeviceRecords::qvdataRangeMessage()
{
    QVData record(1101, 760, 1600, 1520, 1520);
    // The text is compared whole, with the two blanks after the id. The refused candidate is
    // passed in because the record never stores it.
    QCOMPARE(record.rangeError(759), QStringLiteral("Value 759 for id:1101  is out of range (760 to 1600)"));
}

void TestDeviceRecords::qvdataNewLimits()
{
    // Creation takes the fields as given, without a range check.
    QVData record(10000, 40, 161, 100, 500);
    QCOMPARE(record.value(), 500);
    // New limits replace min, max and default but leave the value alone: 500 stays 500 and is not
    // reset to the new default 300.
    record.setLimits(0, 1000, 300);
    QCOMPARE(record.min(), 0);
    QCOMPARE(record.max(), 1000);
    QCOMPARE(record.def(), 300);
    QCOMPARE(record.value(), 500);
    // 1000 lies above the old maximum of 161, so its acceptance shows that the range check uses
    // the new limits at once.
    QVERIFY(record.setValue(1000));
}

void TestDeviceRecords::versionOrdering_data()
{
    QTest::addColumn<QVVersion>("a");
    QTest::addColumn<QVVersion>("b");
    // Compared for equality below, so compareTo has to return exactly -1, 0 or 1 and not just a
    // number of the right sign.
    QTest::addColumn<int>("expected");

    QTest::newRow("equal") << QVVersion{5, 2, 0} << QVVersion{5, 2, 0} << 0;
    // As text "10" sorts before "9", but as numbers 10 is greater. The minor part settles it, so
    // the patch of 999 no longer counts.
    QTest::newRow("minor numeric, not textual") << QVVersion{5, 10, 0} << QVVersion{5, 9, 999} << 1;
    QTest::newRow("major decides") << QVVersion{4, 99, 99} << QVVersion{5, 0, 0} << -1;
    QTest::newRow("patch decides") << QVVersion{5, 9, 1} << QVVersion{5, 9, 0} << 1;
    QTest::newRow("zero below one patch") << QVVersion{0, 0, 0} << QVVersion{0, 0, 1} << -1;
}

void TestDeviceRecords::versionOrdering()
{
    QFETCH(QVVersion, a);
    QFETCH(QVVersion, b);
    QFETCH(int, expected);

    QCOMPARE(a.compareTo(b), expected);
    // Swapping the sides must flip the sign, so each row covers both directions. The operators
    // below are then held to the same result.
    QCOMPARE(b.compareTo(a), -expected);
    QCOMPARE(a > b, expected > 0);
    QCOMPARE(a < b, expected < 0);
    QCOMPARE(a >= b, expected >= 0);
    QCOMPARE(a <= b, expected <= 0);
    QCOMPARE(a == b, expected == 0);
}

void TestDeviceRecords::versionParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QVVersion>("expected");

    QTest::newRow("three parts") << "5.9.2" << true << QVVersion{5, 9, 2};
    // A missing patch counts as 0, but a missing minor part is refused, as the row "5" shows.
    QTest::newRow("two parts") << "5.9" << true << QVVersion{5, 9, 0};
    QTest::newRow("blanks around") << " 5.10.0\n" << true << QVVersion{5, 10, 0};
    QTest::newRow("largest part") << "65535.0.0" << true << QVVersion{65535, 0, 0};
    // The largest part is 65535, the top of 16 bits. One more must be refused, since cut to 16
    // bits it would turn into 0.
    QTest::newRow("part too large") << "65536.0.0" << false << QVVersion{};
    QTest::newRow("empty") << "" << false << QVVersion{};
    QTest::newRow("one part") << "5" << false << QVVersion{};
    QTest::newRow("four parts") << "5.9.2.1" << false << QVVersion{};
    QTest::newRow("letters") << "v5.9.2" << false << QVVersion{};
    QTest::newRow("negative") << "5.-1.0" << false << QVVersion{};
    QTest::newRow("empty part") << "5..2" << false << QVVersion{};
}

void TestDeviceRecords::versionParse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QVVersion, expected);

    const auto parsed = QVVersion::parse(text);
    QCOMPARE(parsed.has_value(), valid);
    // Rows with invalid text carry a default version only to fill the column. Reading through an
    // empty optional would be undefined, so the comparison is made for valid rows alone.
    if (valid)
        QCOMPARE(*parsed, expected);
}

void TestDeviceRecords::versionHashAndText()
{
    // The extra parentheses are needed: the preprocessor splits macro arguments at commas inside
    // braces, but not at those inside parentheses.
    QCOMPARE((QVVersion{5, 9, 0}).toString(), QStringLiteral("5.9.0"));
    QCOMPARE(qHash(QVVersion{5, 9, 0}), qHash(QVVersion{5, 9, 0}));
    // The repeated 5.9.0 collapses into one entry, while 5.0.9, with the same numbers in another
    // order, stays apart. That leaves two.
    QSet<QVVersion> versions{{5, 9, 0}, {5, 9, 0}, {5, 0, 9}};
    QCOMPARE(versions.size(), 2);
}

void TestDeviceRecords::enumerationCodes()
{
    // Inserting or reordering an enumerator without an explicit number shifts the codes after it.
    // Late entries such as AUX_8 at 15 and CRSF at 17 reveal such a shift.
    QCOMPARE(code(Hardware::VNPLUS), 2);
    QCOMPARE(code(Hardware::TK5110), 9);
    QCOMPARE(code(SystemState::RUNNING_MENUOPEN), 0x21);
    QCOMPARE(code(SystemState::WARNING_WARMBOOT), 0xA0);
    QCOMPARE(code(SystemState::ERROR_RADIO), 0xC1);
    QCOMPARE(code(MenuType::PARAMETER_MENU), 3);
    QCOMPARE(code(MenuPoint::POINT_G), 6);
    QCOMPARE(code(MenuPoint::POINT_GA), 14);
    QCOMPARE(code(MenuPoint::POINT_B_FM2), 0x16);
    QCOMPARE(code(MenuPoint::POINT_M_FM3), 27);
    QCOMPARE(code(RxType::SBUS), 4);
    QCOMPARE(code(RxType::CRSF), 17);
    QCOMPARE(code(ControlFunction::THROTTLE), 5);
    QCOMPARE(code(ControlFunction::AUX_8), 15);
}

namespace {

// Lets one table drive four lookups whose results have different enumeration types. codeOf reduces
// each result to an optional int that a single test can compare.
enum class Lookup { hardware, systemState, rxType, controlFunction };

// The code of the value that a code names, none when it names none.
template<typename E>
std::optional<int> codeOf(std::optional<E> value)
{
    // The type is spelled out because a plain int and std::nullopt have no common type for the
    // conditional operator.
    return value ? std::optional<int>(code(*value)) : std::nullopt;
}

std::optional<int> lookUp(Lookup lookup, int value)
{
    switch (lookup) {
    case Lookup::hardware:
        return codeOf(hardwareFromCode(value));
    case Lookup::systemState:
        return codeOf(systemStateFromCode(value));
    case Lookup::rxType:
        return codeOf(QvDevice::getRxType(value));
    case Lookup::controlFunction:
        return codeOf(controlFunctionFromCode(value));
    }
    // Reached only by a value outside the enumerators. Without it the function could end without
    // returning, which is undefined.
    return std::nullopt;
}

} // namespace

void TestDeviceRecords::fromCode_data()
{
    QTest::addColumn<Lookup>("lookup");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("known");

    QTest::newRow("hardware unknown row") << Lookup::hardware << 0 << true;
    QTest::newRow("hardware last row") << Lookup::hardware << 9 << true;
    QTest::newRow("hardware no row 10") << Lookup::hardware << 10 << false;
    QTest::newRow("hardware no row 15") << Lookup::hardware << 15 << false;
    QTest::newRow("hardware negative") << Lookup::hardware << -1 << false;
    QTest::newRow("state powerup") << Lookup::systemState << 0x00 << true;
    QTest::newRow("state menu open") << Lookup::systemState << 0x21 << true;
    QTest::newRow("state sensor error") << Lookup::systemState << 0xC0 << true;
    // The state codes have gaps, so a check of the lowest and highest code is not enough: 0x03 and
    // 0x55 lie between the known 0x00 and 0xC0 and still name no state.
    QTest::newRow("state gap") << Lookup::systemState << 0x03 << false;
    QTest::newRow("state unlisted") << Lookup::systemState << 0x55 << false;
    QTest::newRow("rx sbus") << Lookup::rxType << 4 << true;
    QTest::newRow("rx crsf") << Lookup::rxType << 17 << true;
    QTest::newRow("rx past the end") << Lookup::rxType << 18 << false;
    QTest::newRow("rx negative") << Lookup::rxType << -1 << false;
    QTest::newRow("function aux 8") << Lookup::controlFunction << 15 << true;
    QTest::newRow("function past the end") << Lookup::controlFunction << 16 << false;
}

void TestDeviceRecords::fromCode()
{
    QFETCH(Lookup, lookup);
    QFETCH(int, value);
    QFETCH(bool, known);

    const std::optional<int> found = lookUp(lookup, value);
    QCOMPARE(found.has_value(), known);
    // Finding something is not enough. The value found must lead back to the number that was
    // looked up, so a lookup returning a neighbouring enumerator fails.
    if (known)
        QCOMPARE(*found, value);
}

void TestDeviceRecords::menuPointFromIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("valid");

    QTest::newRow("first") << 0 << true;
    QTest::newRow("last") << 27 << true;
    QTest::newRow("past the end") << 28 << false;
    QTest::newRow("negative") << -1 << false;
}

void TestDeviceRecords::menuPointFromIndex()
{
    QFETCH(int, index);
    QFETCH(bool, valid);

    QString error;
    // The message goes out through the pointer: it stays empty on success, and on failure it names
    // the refused index, for example -1.
    const auto point = MenuPointExtension::fromIndex(index, &error);
    QCOMPARE(point.has_value(), valid);
    if (valid) {
        QCOMPARE(code(*point), index);
        QVERIFY(error.isEmpty());
    } else {
        QCOMPARE(error, QStringLiteral("Invalid MenuPoint index: %1").arg(index));
    }
}

void TestDeviceRecords::enumerationNames_data()
{
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("expected");

    // The name is made while the table is built, so the column holds plain text and one test
    // serves enumerations of different types.
    QTest::newRow("menu type") << enumName(MenuType::SETUP_MENU) << "MenuType.SETUP_MENU";
    QTest::newRow("menu point") << enumName(MenuPoint::POINT_F_FM3) << "MenuPoint.POINT_F_FM3";
    QTest::newRow("hardware") << enumName(Hardware::free6) << "Hardware.free6";
    QTest::newRow("state") << enumName(SystemState::WARNING_WARMBOOT) << "SystemState.WARNING_WARMBOOT";
    QTest::newRow("rx type") << enumName(RxType::EXBUS_TN) << "RxType.EXBUS_TN";
    QTest::newRow("function") << enumName(ControlFunction::RESCUE) << "ControlFunction.RESCUE";
    QTest::newRow("pane") << enumName(LinkPaneMode::settings) << "LinkPaneMode.settings";
}

void TestDeviceRecords::enumerationNames()
{
    QFETCH(QString, printed);
    QFETCH(QString, expected);
    QCOMPARE(printed, expected);
}

void TestDeviceRecords::i16_data()
{
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("expected");

    QTest::newRow("largest") << 0x7F << 0xFF << 32767;
    QTest::newRow("smallest") << 0x80 << 0x00 << -32768;
    // 0xFF and 0xFE join to 0xFFFE, which is 65534 unsigned. With the top bit as the sign, 65536
    // is taken off, giving -2.
    QTest::newRow("minus two") << 0xFF << 0xFE << -2;
    // Bits above the low eight are dropped before joining: 0x1FF becomes 0xFF and 0x3FE becomes
    // 0xFE, so the result matches the row before.
    QTest::newRow("only low bits count") << 0x1FF << 0x3FE << -2;
    QTest::newRow("plain") << 0x06 << 0x40 << 1600;
}

void TestDeviceRecords::i16()
{
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(int, expected);
    // The leading colons pick the free function. Without them the name would find this slot, which
    // takes no arguments.
    QCOMPARE(::i16(high, low), expected);
}

void TestDeviceRecords::displaySerial_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("shown");

    QTest::newRow("24 digits") << "0c0b0a090807060504030201" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("23 digits") << "0c0b0a09080706050403020" << false;
    QTest::newRow("26 digits") << "0c0b0a0908070605040302010d" << false;
    QTest::newRow("pair zz") << "zz0b0a090807060504030201" << false;
    // A number parser such as QString::toInt accepts a sign or a leading blank, so "+c" and " c"
    // would both read as 12. These rows demand that each character be a hex digit.
    QTest::newRow("signed pair") << "+c0b0a090807060504030201" << false;
    QTest::newRow("blank in pair") << " c0b0a090807060504030201" << false;
}

void TestDeviceRecords::displaySerial()
{
    QFETCH(QString, serial);
    QFETCH(bool, shown);

    const QString display = QvDevice::transformSerial(serial);
    // An empty result is how transformSerial refuses a serial, so the checks of length and case
    // apply only to shown ones.
    QCOMPARE(!display.isEmpty(), shown);
    if (shown) {
        QCOMPARE(display.size(), 24);
        QCOMPARE(display, display.toLower());
        // The mask hides the raw serial.
        QVERIFY(display != serial);
    }
}

void TestDeviceRecords::displaySerialIgnoresLetterCase()
{
    QCOMPARE(QvDevice::transformSerial(QStringLiteral("ABCDEF0123456789ABCDEF01")),
             QvDevice::transformSerial(QStringLiteral("abcdef0123456789abcdef01")));
}

QTEST_GUILESS_MAIN(TestDeviceRecords)
#include "tst_device_records.moc"
