/*
 * Checks that filter kinds turn feature bits into label text, pick the version out of a
 * description and keep a mask of checked bits. Rows carry a factory function and not a filter
 * object, so each run starts with a fresh filter and no bit checked by an earlier row. The same
 * three test bodies serve the standard and the lirra kind, and decodeFeatures also runs on a kind
 * defined here.
 */
#include "portal/firmware_filter.h"

#include "firmware_filter_kinds.h"

#include <QtTest>

#include <memory>

namespace {

// A kind that names a bit beyond the low 32.
class WideFilter final : public FirmwareFilterStrategy
{
public:
    // The cast comes before the shift because shifting a plain int by 40 is undefined.
    static constexpr qint64 wide = qint64(1) << 40;
    // The wide bit is listed first on purpose of the last decode row, which expects "Low, Wide":
    // the text follows bit value, not table order.
    WideFilter() : FirmwareFilterStrategy({}, {{wide, "Wide"}, {0x1, "Low"}}) {}
};

// Returns the base class pointer so that the function's type matches the FilterFactory column,
// just as the two shared factories do.
std::unique_ptr<FirmwareFilterStrategy> wideFilter()
{
    return std::make_unique<WideFilter>();
}

} // namespace

class TestFirmwareFilter : public QObject
{
    Q_OBJECT

private slots:
    void decodeFeatures_data();
    void decodeFeatures();
    void formatVersionDisplay_data();
    void formatVersionDisplay();
    void flags_data();
    void flags();
};

void TestFirmwareFilter::decodeFeatures_data()
{
    QTest::addColumn<FilterFactory>("factory");
    QTest::addColumn<qint64>("features");
    QTest::addColumn<QString>("expected");

    QTest::newRow("standard none") << &standardFilter << qint64(0) << "";
    QTest::newRow("standard all") << &standardFilter << qint64(0xF) << "Tele, Gov, Rescue, Tailmotor";
    // 0xA is 0x2 | 0x8, so exactly the second and fourth names appear.
    QTest::newRow("standard ascending") << &standardFilter << qint64(0xA) << "Gov, Tailmotor";
    QTest::newRow("standard ignores others") << &standardFilter << qint64(0x40) << "";
    // -1 has all 64 bits set, sign bit included. The named bits are listed and the rest add
    // nothing to the text.
    QTest::newRow("standard negative word") << &standardFilter << qint64(-1) << "Tele, Gov, Rescue, Tailmotor";
    QTest::newRow("lirra none") << &lirraFilter << qint64(0) << "";
    QTest::newRow("lirra all") << &lirraFilter << qint64(0x4C) << "Rescue, Tailmotor, VorlinV4";
    QTest::newRow("lirra ignores standard bits") << &lirraFilter << qint64(0x3) << "";
    // 0x41 is 0x40 | 0x1. The standard kind names 0x1 but this one does not, so only 0x40 shows.
    QTest::newRow("lirra special only") << &lirraFilter << qint64(0x41) << "VorlinV4";
    QTest::newRow("bit above 32 alone") << &wideFilter << WideFilter::wide << "Wide";
    QTest::newRow("bit above 32 with a low one") << &wideFilter << (WideFilter::wide | 0x1) << "Low, Wide";
}

void TestFirmwareFilter::decodeFeatures()
{
    QFETCH(FilterFactory, factory);
    QFETCH(qint64, features);
    QFETCH(QString, expected);
    QCOMPARE(factory()->decodeFeatures(features), expected);
}

void TestFirmwareFilter::formatVersionDisplay_data()
{
    QTest::addColumn<FilterFactory>("factory");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");

    QTest::newRow("standard version") << &standardFilter << "Release v5.9.2 stable" << "V5.9.2";
    // The patch stays "01", so the text is taken over as written and not rebuilt from parsed
    // numbers.
    QTest::newRow("standard upper case") << &standardFilter << "V5.10.01 beta" << "V5.10.01";
    QTest::newRow("standard first match") << &standardFilter << "v5.8.0 after v5.9.0" << "V5.8.0";
    // Two parts are no version, and then the whole description is returned unchanged.
    QTest::newRow("standard two parts") << &standardFilter << "v5.9 build" << "v5.9 build";
    QTest::newRow("standard empty") << &standardFilter << "" << "";
    QTest::newRow("lirra unchanged") << &lirraFilter << "Release v5.9.2" << "Release v5.9.2";
}

void TestFirmwareFilter::formatVersionDisplay()
{
    QFETCH(FilterFactory, factory);
    QFETCH(QString, description);
    QFETCH(QString, expected);
    QCOMPARE(factory()->formatVersionDisplay(description), expected);
}

// screenOrder is the order of flagBits(), which need not ascend: lirra starts with 0x40.
// foreignBit belongs to the other kind.
void TestFirmwareFilter::flags_data()
{
    QTest::addColumn<FilterFactory>("factory");
    QTest::addColumn<QList<int>>("screenOrder");
    QTest::addColumn<int>("foreignBit");

    QTest::newRow("standard") << &standardFilter << QList<int>{0x1, 0x2, 0x4, 0x8} << 0x40;
    QTest::newRow("lirra") << &lirraFilter << QList<int>{0x40, 0x4, 0x8} << 0x1;
}

void TestFirmwareFilter::flags()
{
    QFETCH(FilterFactory, factory);
    QFETCH(QList<int>, screenOrder);
    QFETCH(int, foreignBit);

    // One filter is kept for the whole function, since every step builds on the bits checked
    // before it.
    const auto filter = factory();
    QCOMPARE(filter->flagBits(), screenOrder);
    QCOMPARE(filter->activeFeatureMask(), 0);

    int all = 0;
    for (const int bit : screenOrder) {
        filter->setChecked(bit, true);
        QVERIFY(filter->isChecked(bit));
        all |= bit;
    }
    QCOMPARE(filter->activeFeatureMask(), all);

    // Checking a bit the kind does not have must leave the mask as it is.
    filter->setChecked(foreignBit, true);
    QCOMPARE(filter->activeFeatureMask(), all);

    filter->setChecked(screenOrder.first(), false);
    QVERIFY(!filter->isChecked(screenOrder.first()));
    // Clearing one bit keeps the others: 0xF becomes 0xE for standard, and 0x4C becomes 0xC for
    // lirra.
    QCOMPARE(filter->activeFeatureMask(), all & ~screenOrder.first());
}

QTEST_GUILESS_MAIN(TestFirmwareFilter)
#include "tst_firmware_filter.moc"
