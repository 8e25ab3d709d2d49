/*
 * Checks the default parameter tables of four device models through their factory functions. Each
 * data function fills a QtTest table, and the test of the same name runs once for every row of it.
 * One test checks the rules inside a whole table, another pins single rows, and the last two
 * compare tables with each other, across models and across calls.
 */
#include "device/models/lirra_data.h"
#include "device/models/tk5110_data.h"
#include "device/models/vnplus_data.h"
#include "device/models/vnultra_data.h"

#include <QtTest>

using TableFactory = std::map<int, QVData> (*)();
// QtTest keeps the values of a data column by their meta type, so the function pointer type has to
// be known to it before it can serve as a column.
Q_DECLARE_METATYPE(TableFactory)

class TestDefaultTables : public QObject
{
    Q_OBJECT

private slots:
    void tableShape_data();
    void tableShape();
    void spotRows_data();
    void spotRows();
    void tablesAgreeOutsideModelRows();
    void callsGiveFreshRecords();
};

namespace {

void addTables()
{
    QTest::addColumn<TableFactory>("factory");
    QTest::newRow("VnPlus") << TableFactory(&VnPlusData::createDefaultDataItems);
    QTest::newRow("VnUltra") << TableFactory(&VnUltraData::createDefaultDataItems);
    QTest::newRow("Lirra") << TableFactory(&LirraData::createDefaultDataItems);
    QTest::newRow("Tk5110") << TableFactory(&Tk5110Data::createDefaultDataItems);
}

// The limits and the default of a record without its current value, so that tables are compared by
// what they allow.
struct Row
{
    int min;
    int max;
    int def;
    bool operator==(const Row &) const = default;
};

// An id absent from the table makes at() throw, so a missing row cannot pass as one full of zeros.
Row rowOf(const std::map<int, QVData> &table, int id)
{
    const QVData &record = table.at(id);
    return {record.min(), record.max(), record.def()};
}

// Rows in which the VnPlus table differs from the three others.
const QList<int> vnPlusRows = {1205, 1206, 1333};

} // namespace

void TestDefaultTables::tableShape_data()
{
    addTables();
}

void TestDefaultTables::tableShape()
{
    QFETCH(TableFactory, factory);
    const auto table = factory();

    QCOMPARE(int(table.size()), 196);
    // The map is ordered by key, so its two ends are the smallest and the largest id.
    QCOMPARE(table.begin()->first, 1000);
    QCOMPARE(table.rbegin()->first, 12850);
    for (const auto &[id, record] : table) {
        QCOMPARE(record.id(), id);
        QVERIFY2(record.min() <= record.def() && record.def() <= record.max(),
                 qPrintable(QString::number(id)));
        QCOMPARE(record.value(), record.def());
    }
    // Banks 1 and 2 repeat bank 0's 38 ids, limited to 0.
    int bank0 = 0;
    // Bank 0 is the ids from 10000 to 10999; 10850, for example, must come back as 11850 and
    // 12850. The count after the loop keeps the test from passing when no such id was found.
    for (const auto &[id, record] : table) {
        if (id < 10000 || id >= 11000)
            continue;
        ++bank0;
        for (const int offset : {1000, 2000}) {
            QVERIFY2(table.count(id + offset), qPrintable(QString::number(id + offset)));
            QCOMPARE(rowOf(table, id + offset), (Row{0, 0, 0}));
        }
    }
    QCOMPARE(bank0, 38);
}

void TestDefaultTables::spotRows_data()
{
    QTest::addColumn<TableFactory>("factory");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("def");

    const TableFactory vnPlus = &VnPlusData::createDefaultDataItems;
    const TableFactory vnUltra = &VnUltraData::createDefaultDataItems;
    const TableFactory lirra = &LirraData::createDefaultDataItems;
    QTest::newRow("1000") << vnUltra << 1000 << 0 << 7 << 7;
    QTest::newRow("1101") << vnUltra << 1101 << 760 << 1600 << 1520;
    QTest::newRow("1113") << vnUltra << 1113 << -1 << 1 << -1;
    QTest::newRow("1172") << lirra << 1172 << 0 << 359 << 240;
    // Ids 1205 and 1333 appear for two models because their ranges differ: 1205 goes down to -1220
    // on VnPlus but stops at 0 on Lirra.
    QTest::newRow("1205 VnPlus") << vnPlus << 1205 << -1220 << 1220 << 800;
    QTest::newRow("1205 Lirra") << lirra << 1205 << 0 << 1220 << 800;
    QTest::newRow("1206 VnPlus") << vnPlus << 1206 << -1220 << 1220 << 800;
    QTest::newRow("1333 VnPlus") << vnPlus << 1333 << -1200 << 1200 << 0;
    QTest::newRow("1333 VnUltra") << vnUltra << 1333 << -800 << 800 << 0;
    QTest::newRow("2000") << vnPlus << 2000 << 0 << 13 << 8;
    QTest::newRow("2010 first channel") << vnPlus << 2010 << 0 << 15 << 5;
    QTest::newRow("2015 sixth channel") << vnPlus << 2015 << 0 << 15 << 0;
    QTest::newRow("2017 eighth channel") << vnPlus << 2017 << 0 << 15 << 9;
    QTest::newRow("2025 last channel") << vnPlus << 2025 << 0 << 15 << 15;
    QTest::newRow("3002") << lirra << 3002 << 100 << 1495 << 950;
    QTest::newRow("4020") << lirra << 4020 << -300 << 300 << 40;
    QTest::newRow("5010") << lirra << 5010 << 1 << 400 << 100;
    QTest::newRow("10000") << vnPlus << 10000 << 40 << 161 << 100;
    QTest::newRow("10413") << vnPlus << 10413 << 0 << 5000 << 0;
    // 10808 is held at 0 in bank 0 already, while 10850 runs to 40 there and its copy 11850 is
    // held at 0.
    QTest::newRow("10808") << vnPlus << 10808 << 0 << 0 << 0;
    QTest::newRow("10850") << vnPlus << 10850 << 0 << 40 << 0;
    QTest::newRow("11850") << vnPlus << 11850 << 0 << 0 << 0;
}

void TestDefaultTables::spotRows()
{
    QFETCH(TableFactory, factory);
    QFETCH(int, id);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, def);

    QCOMPARE(rowOf(factory(), id), (Row{min, max, def}));
}

void TestDefaultTables::tablesAgreeOutsideModelRows()
{
    const auto vnPlus = VnPlusData::createDefaultDataItems();
    const auto vnUltra = VnUltraData::createDefaultDataItems();
    const auto lirra = LirraData::createDefaultDataItems();
    const auto tk5110 = Tk5110Data::createDefaultDataItems();
    // The ids come from VnUltra alone. That is enough because tableShape finds 196 rows in each
    // table and at() throws for an id that another table lacks.
    for (const auto &[id, record] : vnUltra) {
        QCOMPARE(rowOf(lirra, id), rowOf(vnUltra, id));
        QCOMPARE(rowOf(tk5110, id), rowOf(vnUltra, id));
        // The listed rows must really differ, so an id whose rows become equal has to leave
        // vnPlusRows.
        if (!vnPlusRows.contains(id))
            QCOMPARE(rowOf(vnPlus, id), rowOf(vnUltra, id));
        else
            QVERIFY(!(rowOf(vnPlus, id) == rowOf(vnUltra, id)));
    }
}

void TestDefaultTables::callsGiveFreshRecords()
{
    auto first = VnPlusData::createDefaultDataItems();
    const auto second = VnPlusData::createDefaultDataItems();
    // 3 lies within 0 to 7 and is not the default 7, so a record shared between the two maps would
    // show up in the next check.
    QVERIFY(first.at(1000).setValue(3));
    QCOMPARE(second.at(1000).value(), 7);
}

QTEST_GUILESS_MAIN(TestDefaultTables)
#include "tst_default_tables.moc"
