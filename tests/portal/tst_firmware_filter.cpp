#include "portal/firmware_filter.h"

#include <QtTest>

#include <memory>

using FilterFactory = std::unique_ptr<FirmwareFilterStrategy> (*)();
Q_DECLARE_METATYPE(FilterFactory)

namespace {
std::unique_ptr<FirmwareFilterStrategy> standard()
{
    return std::make_unique<StandardFirmwareFilter>();
}
std::unique_ptr<FirmwareFilterStrategy> lirra()
{
    return std::make_unique<LirraFirmwareFilter>();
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
    QTest::addColumn<int>("features");
    QTest::addColumn<QString>("expected");

    QTest::newRow("standard none") << &standard << 0 << "";
    QTest::newRow("standard all") << &standard << 0xF << "Tele, Gov, Rescue, Tailmotor";
    QTest::newRow("standard ascending") << &standard << 0xA << "Gov, Tailmotor";
    QTest::newRow("standard ignores others") << &standard << 0x40 << "";
    QTest::newRow("standard negative word") << &standard << -1 << "Tele, Gov, Rescue, Tailmotor";
    QTest::newRow("lirra none") << &lirra << 0 << "";
    QTest::newRow("lirra all") << &lirra << 0x4C << "Rescue, Tailmotor, VorlinV4";
    QTest::newRow("lirra ignores standard bits") << &lirra << 0x3 << "";
    QTest::newRow("lirra special only") << &lirra << 0x41 << "VorlinV4";
}

void TestFirmwareFilter::decodeFeatures()
{
    QFETCH(FilterFactory, factory);
    QFETCH(int, features);
    QFETCH(QString, expected);
    QCOMPARE(factory()->decodeFeatures(features), expected);
}

void TestFirmwareFilter::formatVersionDisplay_data()
{
    QTest::addColumn<FilterFactory>("factory");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");

    QTest::newRow("standard version") << &standard << "Release v5.9.2 stable" << "V5.9.2";
    QTest::newRow("standard upper case") << &standard << "V5.10.01 beta" << "V5.10.01";
    QTest::newRow("standard first match") << &standard << "v5.8.0 after v5.9.0" << "V5.8.0";
    QTest::newRow("standard two parts") << &standard << "v5.9 build" << "v5.9 build";
    QTest::newRow("standard empty") << &standard << "" << "";
    QTest::newRow("lirra unchanged") << &lirra << "Release v5.9.2" << "Release v5.9.2";
}

void TestFirmwareFilter::formatVersionDisplay()
{
    QFETCH(FilterFactory, factory);
    QFETCH(QString, description);
    QFETCH(QString, expected);
    QCOMPARE(factory()->formatVersionDisplay(description), expected);
}

void TestFirmwareFilter::flags_data()
{
    QTest::addColumn<FilterFactory>("factory");
    QTest::addColumn<QList<int>>("screenOrder");
    QTest::addColumn<int>("foreignBit");

    QTest::newRow("standard") << &standard << QList<int>{0x1, 0x2, 0x4, 0x8} << 0x40;
    QTest::newRow("lirra") << &lirra << QList<int>{0x40, 0x4, 0x8} << 0x1;
}

void TestFirmwareFilter::flags()
{
    QFETCH(FilterFactory, factory);
    QFETCH(QList<int>, screenOrder);
    QFETCH(int, foreignBit);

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

    filter->setChecked(foreignBit, true);
    QCOMPARE(filter->activeFeatureMask(), all);

    filter->setChecked(screenOrder.first(), false);
    QVERIFY(!filter->isChecked(screenOrder.first()));
    QCOMPARE(filter->activeFeatureMask(), all & ~screenOrder.first());
}

QTEST_GUILESS_MAIN(TestFirmwareFilter)
#include "tst_firmware_filter.moc"
