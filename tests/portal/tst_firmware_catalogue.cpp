/*
 * Checks how JSON becomes QVFirmware entries and how FirmwareCatalogue then filters, sorts and
 * titles them. The parsing tests start from JSON text, while the later ones build entries directly
 * with entry() and compare lists by description. Absent values stay std::nullopt all the way
 * through, because an absent value and a zero or empty one lead to different results. The test
 * functions share no state, so they can run alone or in any order.
 */
#include "portal/firmware_catalogue.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

// QTest looks up the type of a data column by its metatype, and the tables below have
// std::optional columns. The macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Text that is malformed or not an object gives an empty QJsonObject and no error, so a typo in a
// row's JSON behaves like the row "absent".
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// A null pointer leaves the field unset, while "" sets it to an empty text. rowTitles() depends on
// that difference.
QVFirmware entry(std::optional<qint64> features, const char *description = nullptr, const char *created = nullptr)
{
    QVFirmware firmware;
    firmware.features = features;
    if (description)
        firmware.description = QString::fromUtf8(description);
    if (created)
        firmware.created = QString::fromUtf8(created);
    return firmware;
}

QStringList descriptions(const QList<QVFirmware> &entries)
{
    QStringList list;
    // A missing description becomes "-" and is not left out, so positions in the result match
    // positions in the entry list.
    for (const QVFirmware &e : entries)
        list << e.description.value_or(QStringLiteral("-"));
    return list;
}

} // namespace

class TestFirmwareCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // In rows with kept set to false, the id, features and description columns are not compared,
    // since fromJson() returns before it reaches them.
    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<std::optional<qint64>>("features");
        QTest::addColumn<std::optional<QString>>("description");

        // Named variables give the empty optionals their full type. A bare std::nullopt has a type
        // of its own and would not match the column.
        const std::optional<qint64> noFeatures;
        const std::optional<QString> noText;
        const auto f = [](qint64 v) { return std::optional<qint64>(v); };
        QTest::newRow("numbers") << QByteArray(R"({"id":3,"features":5,"description":"v1.2.3"})") << true << qint64(3)
                                 << f(5) << std::optional<QString>("v1.2.3");
        QTest::newRow("decimal texts") << QByteArray(R"({"id":"17","features":"5"})") << true << qint64(17) << f(5)
                                       << noText;
        // An empty object is still an entry. The missing id becomes 0, but missing features stay
        // absent, so "no features" and "not stated" can be told apart.
        QTest::newRow("absent") << QByteArray("{}") << true << qint64(0) << noFeatures << noText;
        QTest::newRow("letters") << QByteArray(R"({"id":"x1","features":"abc"})") << true << qint64(0) << noFeatures
                                 << noText;
        // A fraction counts as unreadable and the entry is kept with id 0 and no features. This
        // differs from a number out of range, which drops the whole entry.
        QTest::newRow("fraction is no integer") << QByteArray(R"({"id":2.5,"features":1.5})") << true << qint64(0)
                                                << noFeatures << noText;
        QTest::newRow("null description") << QByteArray(R"({"description":null})") << true << qint64(0) << noFeatures
                                          << noText;
        QTest::newRow("number description") << QByteArray(R"({"description":42})") << true << qint64(0) << noFeatures
                                            << std::optional<QString>("42");
        // These are 2^32 + 1 and 2^32. Cut to 32 bits they would read 1 and 0, so the row notices
        // an int anywhere on the way.
        QTest::newRow("features beyond 32 bits are features") << QByteArray(R"({"id":4294967297,"features":4294967296})")
                                                              << true << qint64(4294967297) << f(4294967296) << noText;
        QTest::newRow("largest 64-bit text") << QByteArray(R"({"id":"9223372036854775807"})") << true
                                             << std::numeric_limits<qint64>::max() << noFeatures << noText;
        QTest::newRow("features beyond 64 bits: no entry") << QByteArray(R"({"id":1,"features":1e300})") << false
                                                           << qint64(0) << noFeatures << noText;
        // This is 2^64, which would wrap to 0 in 64 bits. An out-of-range value drops the entry
        // whether it comes as text or as a number.
        QTest::newRow("features text beyond 64 bits: no entry")
            << QByteArray(R"({"id":1,"features":"18446744073709551616"})") << false << qint64(0) << noFeatures << noText;
        // The largest qint64 is about 9.22e18, so 9.3e18 lies just beyond it.
        QTest::newRow("id beyond 64 bits: no entry") << QByteArray(R"({"id":9.3e18})") << false << qint64(0)
                                                     << noFeatures << noText;
        // Doubles are 256 apart at this size and this id is not a multiple of 256, so reading it
        // through a double would change it.
        QTest::newRow("id above 2^53 exactly") << QByteArray(R"({"id":1244444444444444444})") << true
                                               << qint64(1244444444444444444) << noFeatures << noText;
        // 2^53 + 1 is the first whole number a double cannot hold; by way of a double it would
        // come out as 9007199254740992.
        QTest::newRow("id 2^53 + 1 exactly") << QByteArray(R"({"id":9007199254740993,"features":9007199254740993})")
                                             << true << qint64(9007199254740993) << f(9007199254740993) << noText;
        // As a double this rounds up to 2^63, which no longer fits qint64, so the limit is reached
        // only by integer parsing.
        QTest::newRow("largest 64-bit number") << QByteArray(R"({"id":9223372036854775807})") << true
                                               << std::numeric_limits<qint64>::max() << noFeatures << noText;
        // Only the value counts, not the notation: 12.0 is whole and gives 12, where 2.5 above
        // gives 0.
        QTest::newRow("whole number in fraction form") << QByteArray(R"({"id":12.0})") << true << qint64(12)
                                                       << noFeatures << noText;
    }

    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, kept);
        const std::optional<QVFirmware> firmware = QVFirmware::fromJson(object(json.constData()));
        QCOMPARE(firmware.has_value(), kept);
        // QCOMPARE has already returned on a mismatch, so after this line firmware holds a value
        // and may be dereferenced.
        if (!kept)
            return;
        QTEST(firmware->id, "id");
        QTEST(firmware->features, "features");
        QTEST(firmware->description, "description");
    }

    // Seven elements go in and two come out. Four are not objects, and the one with id 1e300 is an
    // object but out of range, so it is dropped as in fromJson(). The order of the rest is kept.
    void listSkipsNonObjects()
    {
        const QJsonArray list = QJsonDocument::fromJson(
            R"([{"id":1,"status":"done","created":"2024-03-01"}, 7, "x", null, [], {"id":1e300}, {"id":2}])").array();
        const QList<QVFirmware> entries = QVFirmware::listFromJson(list);
        // Checked first because the index accesses below need both entries.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].id, qint64(1));
        QCOMPARE(entries[0].status, std::optional<QString>("done"));
        QCOMPARE(entries[0].created, std::optional<QString>("2024-03-01"));
        QCOMPARE(entries[1].id, qint64(2));
        QCOMPARE(entries[1].status, std::optional<QString>());
    }

    // With mask 0, an entry passes when the device has every bit the entry asks for. With a mask
    // set, the features must equal the mask exactly and the device must have those bits too.
    void filter_data()
    {
        QTest::addColumn<qint64>("mask");
        QTest::addColumn<qint64>("device");
        QTest::addColumn<std::optional<qint64>>("features");
        QTest::addColumn<bool>("passes");

        const auto f = [](qint64 v) { return std::optional<qint64>(v); };
        QTest::newRow("no mask, none") << qint64(0) << qint64(0x3) << std::optional<qint64>() << true;
        QTest::newRow("no mask, 0") << qint64(0) << qint64(0x3) << f(0) << true;
        QTest::newRow("no mask, 0x1") << qint64(0) << qint64(0x3) << f(0x1) << true;
        QTest::newRow("no mask, 0x2") << qint64(0) << qint64(0x3) << f(0x2) << true;
        QTest::newRow("no mask, 0x3") << qint64(0) << qint64(0x3) << f(0x3) << true;
        QTest::newRow("no mask, 0x4") << qint64(0) << qint64(0x3) << f(0x4) << false;
        // 0x5 shares bit 0x1 with the device word 0x3 but also needs 0x4, and one lacking bit is
        // enough to refuse.
        QTest::newRow("no mask, 0x5") << qint64(0) << qint64(0x3) << f(0x5) << false;
        QTest::newRow("no mask, none on a bare device") << qint64(0) << qint64(0) << std::optional<qint64>() << true;
        QTest::newRow("Tele, exactly 0x1") << qint64(0x1) << qint64(0x3) << f(0x1) << true;
        QTest::newRow("Tele, 0x3 is more") << qint64(0x1) << qint64(0x3) << f(0x3) << false;
        // Absent features pass without a mask but match no mask, so choosing a filter hides such
        // entries.
        QTest::newRow("Tele, none") << qint64(0x1) << qint64(0x3) << std::optional<qint64>() << false;
        QTest::newRow("Tele+Gov, device lacks Gov") << qint64(0x3) << qint64(0x1) << f(0x3) << false;
        // The low 32 bits of this value are all zero. Narrowed to int it would look like "needs
        // nothing" and pass.
        QTest::newRow("no mask, a feature beyond 32 bits the device lacks")
            << qint64(0) << qint64(0x3) << f(qint64(1) << 32) << false;
        QTest::newRow("Tele+Gov, device has both") << qint64(0x3) << qint64(0x3) << f(0x3) << true;
    }

    void filter()
    {
        QFETCH(qint64, mask);
        QFETCH(qint64, device);
        QFETCH(std::optional<qint64>, features);
        QTEST(FirmwareCatalogue::passesFilter(entry(features), mask, device), "passes");
    }

    void filteredListIsSortedAndLeavesTheSourceAlone()
    {
        const QList<QVFirmware> entries{entry(0x4, "v1.0.0 rescue"), entry(0, "Firmware v5.9.12"),
                                        entry(std::nullopt, "Firmware V5.10.0"), entry(0x1, "v5.9.2 tele")};
        // The rescue entry needs 0x4, which device 0x3 lacks. The others are ordered by number, so
        // 5.10.0 comes before 5.9.12, although as text "5.9" would rank higher than "5.10".
        QCOMPARE(descriptions(FirmwareCatalogue::filtered(entries, 0, 0x3)),
                 QStringList({"Firmware V5.10.0", "Firmware v5.9.12", "v5.9.2 tele"}));
        // The entry that was filtered out still leads the source list, so filtering and sorting
        // worked on another list.
        QCOMPARE(descriptions(entries).first(), QStringLiteral("v1.0.0 rescue"));
        // No entry has features of exactly 0x3, and the device would lack 0x2 as well.
        QVERIFY(FirmwareCatalogue::filtered(entries, 0x3, 0x1).isEmpty());
    }

    void sortOrder()
    {
        const QList<QVFirmware> entries{
            entry(0, "beta", "not a date"), entry(0, "march", "2024-03-01"), entry(0, "v1.0.0 old", "2020-01-01"),
            entry(0, "may", "2024-05-01T08:00:00Z"), entry(0, "none"), entry(0, "v2.0.0", "2019-01-01"),
            entry(0, "spaced", "2024-04-01 10:00:00")};
        // A device word of 0 lets all seven entries through, since each has features 0. Only the
        // order is under test here: v2.0.0 leads although it has the earliest date.
        const QList<QVFirmware> sorted = FirmwareCatalogue::filtered(entries, 0, 0);
        const QStringList order = descriptions(sorted);
        // Versions first (numerically), then dates (latest first), then the unparsable ones.
        QCOMPARE(order.mid(0, 5), QStringList({"v2.0.0", "v1.0.0 old", "may", "spaced", "march"}));
        // One has a date that cannot be parsed and the other has none. Their order between
        // themselves is not fixed, so they are compared as a set.
        QCOMPARE(QSet<QString>(order.begin() + 5, order.end()), QSet<QString>({"beta", "none"}));
    }

    void versionParts_data()
    {
        QTest::addColumn<std::optional<QString>>("description");
        QTest::addColumn<QList<int>>("parts");
        QTest::newRow("none") << std::optional<QString>() << QList<int>();
        QTest::newRow("no match") << std::optional<QString>("release 5.9") << QList<int>();
        QTest::newRow("first match, any case") << std::optional<QString>("x V5.10.0 then v6.0.0")
                                               << QList<int>({5, 10, 0});
        // The first number does not fit an int and counts as 0, while the other two are kept. An
        // overflow is therefore still a match and not "no version".
        QTest::newRow("overflowing number") << std::optional<QString>("v99999999999.1.2") << QList<int>({0, 1, 2});
    }

    void versionParts()
    {
        QFETCH(std::optional<QString>, description);
        QFETCH(QList<int>, parts);
        const auto found = FirmwareCatalogue::versionParts(description);
        // No match is mapped to an empty list, which cannot be confused with a found version
        // because that gives three numbers.
        QCOMPARE(found ? QList<int>({(*found)[0], (*found)[1], (*found)[2]}) : QList<int>(), parts);
    }

    void rowTitles()
    {
        const StandardFirmwareFilter standard;
        const LirraFirmwareFilter lirra;
        QVFirmware e = entry(0, "Firmware v5.9.2 (beta)");
        QCOMPARE(FirmwareCatalogue::rowTitle(standard, e), QStringLiteral("V5.9.2"));
        QCOMPARE(FirmwareCatalogue::rowTitle(lirra, e), QStringLiteral("Firmware v5.9.2 (beta)"));
        e = entry(0, "");
        e.id = 12;
        QCOMPARE(FirmwareCatalogue::versionTitle(standard, e.description), std::optional<QString>());
        // An empty description is still a description: the title stays empty and the id 12 is not
        // used, even though versionTitle() finds nothing.
        QCOMPARE(FirmwareCatalogue::rowTitle(standard, e), QString());
        e.description.reset();
        // Only a description that is absent makes the title fall back to the id.
        QCOMPARE(FirmwareCatalogue::rowTitle(lirra, e), QStringLiteral("Update 12"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestFirmwareCatalogue)
#include "tst_firmware_catalogue.moc"
