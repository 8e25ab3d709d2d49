/*
 * Tests a list of firmware images on disk and two lookups by device hardware, one for whether an
 * image's target number fits and one for the portal's type number. The list tests put real files,
 * folders and links into a temporary directory, hand them to a fresh LocalImageList by folder scan
 * or by path, and compare the returned count, the paths and the selected index. Scanning and
 * adding differ on purpose: a scan that finds files selects the first, while adding leaves the
 * selection empty. The lookups are table driven, with a row for each input and its expected
 * result.
 */
#include "ui/pages/firmware/local_images.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the file, or empties an existing one, and puts two bytes in it. A failed open or a short
// write gives false, so the QVERIFY around each call stops a test whose setup is incomplete.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("00") == 2;
}

// Cuts each path to its last section and sorts, so a comparison depends neither on the temporary
// directory nor on the order of the scan. Upper case sorts first, hence "A.UPD" before "b.upd".
QStringList names(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << p.section(QLatin1Char('/'), -1);
    out.sort();
    return out;
}

} // namespace

// The local view's list: which files it takes, the selection as files come
// and go, and the hardware check of an image against the device.
class TestLocalImages : public QObject
{
    Q_OBJECT

private slots:
    // Three of the entries count: A.UPD, b.upd and link.upd, which leads to a regular file. The
    // text file fails on its suffix, x.upd and folderlink.upd are folders despite theirs,
    // inner.upd lies one level down, and dangling.upd leads nowhere.
    void folderScanTakesImageFilesOnly()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir d(dir.path());
        QVERIFY(touch(d.filePath("A.UPD")));
        QVERIFY(touch(d.filePath("b.upd")));
        QVERIFY(touch(d.filePath("notes.txt")));
        QVERIFY(d.mkdir("x.upd"));
        QVERIFY(touch(d.filePath("x.upd/inner.upd")));
        QVERIFY(QFile::link(d.filePath("b.upd"), d.filePath("link.upd")));
        QVERIFY(QFile::link(d.filePath("x.upd"), d.filePath("folderlink.upd")));
        QVERIFY(QFile::link(d.filePath("missing.upd"), d.filePath("dangling.upd")));

        LocalImageList list;
        QCOMPARE(list.scanFolder(dir.path()), 3);
        QCOMPARE(names(list.paths()), (QStringList{"A.UPD", "b.upd", "link.upd"}));
        QCOMPARE(list.selected(), std::optional<int>(0));
        // Scanning again lists nothing twice.
        QCOMPARE(list.scanFolder(dir.path()), 0);
        QCOMPARE(list.paths().size(), 3);
    }

    void missingFolderListsNothing()
    {
        LocalImageList list;
        QCOMPARE(list.scanFolder(QStringLiteral("/nonexistent/firmware")), 0);
        QVERIFY(list.paths().isEmpty());
        QCOMPARE(list.selected(), std::nullopt);
    }

    void addedFilesKeepTheSelection()
    {
        QTemporaryDir dir;
        const QDir d(dir.path());
        QVERIFY(touch(d.filePath("one.upd")));
        QVERIFY(touch(d.filePath("two.Upd")));
        QVERIFY(touch(d.filePath("image.bin")));
        QVERIFY(d.mkdir("folder.upd"));

        LocalImageList list;
        // Two of these six paths are new images. The second one.upd is a duplicate, image.bin has
        // the wrong suffix, folder.upd is a directory and gone.upd does not exist.
        const QStringList dropped{d.filePath("one.upd"), d.filePath("image.bin"), d.filePath("folder.upd"),
                                  d.filePath("one.upd"), d.filePath("two.Upd"), d.filePath("gone.upd")};
        QCOMPARE(list.add(dropped), 2);
        QCOMPARE(list.paths(), (QStringList{d.filePath("one.upd"), d.filePath("two.Upd")}));
        // A picked or dropped file must be chosen before it can be installed.
        QCOMPARE(list.selected(), std::nullopt);
        QCOMPARE(list.add({d.filePath("one.upd")}), 0);
    }

    // The indexes refer to the three files a, b and c. Removing 0 while 2 is selected moves the
    // selection to 1, so it still means c.upd; index 7 is past the end and must change nothing.
    void removingFollowsTheSelection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("expected"); // -1: none
        QTest::newRow("the selected one") << 1 << 1 << -1;
        QTest::newRow("one above") << 2 << 0 << 1;
        QTest::newRow("one below") << 0 << 2 << 0;
        QTest::newRow("outside the list") << 1 << 7 << 1;
    }

    void removingFollowsTheSelection()
    {
        QFETCH(int, selected);
        QFETCH(int, removed);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QDir d(dir.path());
        QStringList files;
        for (const char *name : {"a.upd", "b.upd", "c.upd"}) {
            QVERIFY(touch(d.filePath(name)));
            files << d.filePath(name);
        }
        LocalImageList list;
        list.add(files);
        list.select(selected);
        // Read before the removal, because the same index may mean another file afterwards.
        const QString kept = list.paths().at(selected);
        list.remove(removed);
        QCOMPARE(list.selected(), expected < 0 ? std::nullopt : std::optional<int>(expected));
        if (expected >= 0)
            QCOMPARE(*list.selectedPath(), kept);
        // The file itself stays on disk.
        if (removed < files.size())
            QVERIFY(QFile::exists(files.at(removed)));
    }

    // The digits before the dot count as one number: "12.x" must match neither 1 nor 2, and "21.x"
    // must not match 2. A leading zero is accepted, a sign or a blank is not.
    void hardwareCheckComparesTheWholeNumber_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Hardware>("hardware");
        QTest::addColumn<bool>("fits");
        QTest::newRow("2.x on VNPLUS") << "2.x" << Hardware::VNPLUS << true;
        QTest::newRow("2.1 on VNPLUS") << "2.1" << Hardware::VNPLUS << true;
        QTest::newRow("3.x on VNPLUS") << "3.x" << Hardware::VNPLUS << false;
        QTest::newRow("3.x on LIRRA") << "3.x" << Hardware::LIRRA << true;
        QTest::newRow("12.x on hardware 1") << "12.x" << Hardware::VARNO << false;
        QTest::newRow("12.x on VNPLUS") << "12.x" << Hardware::VNPLUS << false;
        QTest::newRow("21.x on VNPLUS") << "21.x" << Hardware::VNPLUS << false;
        QTest::newRow("9.x on TK5110") << "9.x" << Hardware::TK5110 << true;
        QTest::newRow("02.x on VNPLUS") << "02.x" << Hardware::VNPLUS << true;
        QTest::newRow("signed") << "+2.x" << Hardware::VNPLUS << false;
        QTest::newRow("blank before") << " 2.x" << Hardware::VNPLUS << false;
        // An empty target fits nothing, not even unknown hardware.
        QTest::newRow("empty") << "" << Hardware::unknown << false;
    }

    void hardwareCheckComparesTheWholeNumber()
    {
        QFETCH(QString, target);
        QFETCH(Hardware, hardware);
        QFETCH(bool, fits);
        QCOMPARE(targetHardwareFits(target, hardware), fits);
    }

    // These numbers are separate from the ones in an image's target: LIRRA takes "3.x" images but
    // has type 7. VARNO shares 0 with unknown hardware, so 0 does not identify a device.
    void portalDeviceTypes_data()
    {
        QTest::addColumn<Hardware>("hardware");
        QTest::addColumn<int>("type");
        QTest::newRow("VNPLUS") << Hardware::VNPLUS << 4;
        QTest::newRow("LIRRA") << Hardware::LIRRA << 7;
        QTest::newRow("VNULTRA") << Hardware::VNULTRA << 8;
        QTest::newRow("TK5100") << Hardware::TK5100 << 2;
        QTest::newRow("TK5110") << Hardware::TK5110 << 5;
        QTest::newRow("VARNO") << Hardware::VARNO << 0;
        QTest::newRow("unknown") << Hardware::unknown << 0;
    }

    void portalDeviceTypes()
    {
        QFETCH(Hardware, hardware);
        QFETCH(int, type);
        QCOMPARE(portalDeviceType(hardware), type);
    }
};

QTEST_GUILESS_MAIN(TestLocalImages)
#include "tst_local_images.moc"
