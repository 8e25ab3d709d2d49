/*
 * Tests what the device model classes decide from the facts they are given: firmware version,
 * connect code and application type. Data-driven tests cover the firmware window, the detection of
 * the bootloader, the hardware and filter of each model, and the sections and pages it offers. The
 * others cover the callback slots for help and menu status, the facts kept from a parsed firmware
 * image, and parameters added to a device that already holds some.
 */
#include "manual_scheduler.h"

#include "device/models/dummy_device.h"
#include "device/models/lirra.h"
#include "protocol/sys_protocol.h"
#include "device/models/tk5110.h"
#include "device/models/vnplus.h"
#include "device/models/vnultra.h"

#include <QtTest>

#include <memory>

// Which model class a row makes.
enum class Model { VnPlus, VnUltra, Lirra, Tk5110, Dummy };

// A slot ending in _data fills the table for the slot named without that ending, which QtTest then
// runs once per row. One instance serves the whole run, so the tests share m_scheduler, while each
// of them makes its own device.
class TestModelClasses : public QObject
{
    Q_OBJECT

private slots:
    void firmwareWindow_data();
    void firmwareWindow();
    void bootloaderRule_data();
    void bootloaderRule();
    void bootloaderProbe_data();
    void bootloaderProbe();
    void hardwareRowAndFilter_data();
    void hardwareRowAndFilter();

    void helpSlotKeepsSuccessor();
    void helpSlotSkipsDestroyedOwner();
    void menuStatusSlot();
    void sections_data();
    void sections();
    void parsingAnImageReplacesFacts();
    void addParametersKeepsHeldRecords();

private:
    // The default connect code is not 0 because version 0.0.0 together with code 0 marks a device
    // in its bootloader; a test that wants that state has to pass 0 itself.
    std::unique_ptr<QvDevice> make(Model model, QVVersion firmware, int connectCode = 0x1234);

    // Devices get its address. They are locals of the tests, so this member outlives them.
    ManualScheduler m_scheduler;
};

// DummyDevice has to be told its hardware, here TK5100, while the other classes take none. The
// switch has no default, so a compiler can warn when a Model is added without a case; the null at
// the end is reached only by a value outside the enum.
std::unique_ptr<QvDevice> TestModelClasses::make(Model model, QVVersion firmware, int connectCode)
{
    const QString dataVersion = QStringLiteral("2.0");
    const QString serial = QStringLiteral("0c0b0a090807060504030201");
    switch (model) {
    case Model::VnPlus:
        return std::make_unique<VnPlus>(firmware, dataVersion, serial, connectCode, nullptr, &m_scheduler);
    case Model::VnUltra:
        return std::make_unique<VnUltra>(firmware, dataVersion, serial, connectCode, nullptr, &m_scheduler);
    case Model::Lirra:
        return std::make_unique<Lirra>(firmware, dataVersion, serial, connectCode, nullptr, &m_scheduler);
    case Model::Tk5110:
        return std::make_unique<Tk5110>(firmware, dataVersion, serial, connectCode, nullptr, &m_scheduler);
    case Model::Dummy:
        return std::make_unique<DummyDevice>(Hardware::TK5100, firmware, dataVersion, serial, connectCode, nullptr,
                                             &m_scheduler);
    }
    return nullptr;
}

void TestModelClasses::firmwareWindow_data()
{
    QTest::addColumn<Model>("model");
    QTest::addColumn<QVVersion>("firmware");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("tooOld");
    QTest::addColumn<bool>("tooNew");
    QTest::addColumn<bool>("bootloaderOnly");

    const std::pair<Model, const char *> classifying[] = {
        {Model::VnPlus, "VnPlus"}, {Model::VnUltra, "VnUltra"}, {Model::Lirra, "Lirra"}};
    // These three models share their boundaries. The rows put 5.2.0 and 5.9.999 at the ends of the
    // supported window, and 2.0.1 is too old while 2.0.0 is bootloader only and not too old.
    // 5.10.0 is too new because the parts compare as numbers; compared as text it would sort
    // before 5.9.
    for (const auto &[model, name] : classifying) {
        // newRow copies the name, so the temporary behind qPrintable has to live only for the
        // call. The returned reference stays valid because the test table owns the row.
        const auto row = [name](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1StringView(name), QLatin1StringView(what))));
        };
        row("5.2.0 lowest") << model << QVVersion{5, 2, 0} << true << false << false << false;
        row("5.9.999 highest") << model << QVVersion{5, 9, 999} << true << false << false << false;
        row("5.1.9") << model << QVVersion{5, 1, 9} << false << true << false << false;
        row("2.0.1") << model << QVVersion{2, 0, 1} << false << true << false << false;
        row("2.0.0") << model << QVVersion{2, 0, 0} << false << false << false << true;
        row("1.5.0") << model << QVVersion{1, 5, 0} << false << false << false << true;
        row("5.10.0") << model << QVVersion{5, 10, 0} << false << false << true << false;
        row("6.0.0") << model << QVVersion{6, 0, 0} << false << false << true << false;
    }
    // Tk5110 answers differently: outside the window it is bootloader only and also too old or too
    // new, both at once. 2.0.0 is therefore too old here, which it is not for the other three.
    QTest::newRow("Tk5110 5.2.0") << Model::Tk5110 << QVVersion{5, 2, 0} << true << false << false << false;
    QTest::newRow("Tk5110 5.9.999") << Model::Tk5110 << QVVersion{5, 9, 999} << true << false << false << false;
    QTest::newRow("Tk5110 5.1.0") << Model::Tk5110 << QVVersion{5, 1, 0} << false << true << false << true;
    QTest::newRow("Tk5110 2.0.0") << Model::Tk5110 << QVVersion{2, 0, 0} << false << true << false << true;
    QTest::newRow("Tk5110 6.0.0") << Model::Tk5110 << QVVersion{6, 0, 0} << false << false << true << true;
}

void TestModelClasses::firmwareWindow()
{
    QFETCH(Model, model);
    QFETCH(QVVersion, firmware);
    QFETCH(bool, supported);
    QFETCH(bool, tooOld);
    QFETCH(bool, tooNew);
    QFETCH(bool, bootloaderOnly);

    const auto device = make(model, firmware);
    QCOMPARE(device->firmwareTooOld(), tooOld);
    QCOMPARE(device->firmwareTooNew(), tooNew);
    QCOMPARE(device->bootloaderOnly(), bootloaderOnly);
    QCOMPARE(device->unsupportedDevice(), false);
    QCOMPARE(device->firmwareUsable(), supported);
    // Parameters and ping follow the same verdict as firmwareUsable(): a device outside the window
    // starts with an empty parameter list and no ping, a usable one with all 196 default records.
    QCOMPARE(int(device->parameters().size()), supported ? 196 : 0);
    QCOMPARE(device->pingFunction(), supported ? PingFunction::menuStatus : PingFunction::none);
}

// Both conditions are needed, version 0.0.0 and connect code 0. The second row breaks the one and
// the third row the other, so a rule that looked at a single condition would fail.
void TestModelClasses::bootloaderRule_data()
{
    QTest::addColumn<QVVersion>("firmware");
    QTest::addColumn<int>("connectCode");
    QTest::addColumn<bool>("bootloaderOnly");

    QTest::newRow("0.0.0 without code") << QVVersion{} << 0 << true;
    QTest::newRow("0.0.0 with code") << QVVersion{} << 1 << false;
    QTest::newRow("0.0.1 without code") << QVVersion{0, 0, 1} << 0 << false;
}

void TestModelClasses::bootloaderRule()
{
    QFETCH(QVVersion, firmware);
    QFETCH(int, connectCode);
    QFETCH(bool, bootloaderOnly);

    // Built from the base class directly, so that no model's own firmware window takes part in the
    // answer.
    const QvDevice device(Hardware::VARNO, firmware, QStringLiteral("0.0"), QString(), connectCode,
                          nullptr, &m_scheduler);
    QCOMPARE(device.bootloaderOnly(), bootloaderOnly);
}

void TestModelClasses::bootloaderProbe_data()
{
    QTest::addColumn<Model>("model");

    QTest::newRow("VnPlus") << Model::VnPlus;
    QTest::newRow("VnUltra") << Model::VnUltra;
    QTest::newRow("Lirra") << Model::Lirra;
    QTest::newRow("Tk5110") << Model::Tk5110;
}

void TestModelClasses::bootloaderProbe()
{
    QFETCH(Model, model);

    // 0.0.0 lies below every window, yet together with code 0 it must not count as too old. This
    // holds for Tk5110 as well, although that model reports 2.0.0 as too old and bootloader only
    // at once.
    const auto device = make(model, QVVersion{}, 0);
    QVERIFY(device->bootloaderOnly());
    QVERIFY(!device->firmwareTooOld());
    QVERIFY(!device->firmwareTooNew());
    QVERIFY(device->parameters().isEmpty());
    QCOMPARE(device->pingFunction(), PingFunction::none);
}

void TestModelClasses::hardwareRowAndFilter_data()
{
    QTest::addColumn<Model>("model");
    QTest::addColumn<Hardware>("hardware");
    QTest::addColumn<QList<int>>("filterBits");

    const QList<int> standard = {0x1, 0x2, 0x4, 0x8};
    QTest::newRow("VnPlus") << Model::VnPlus << Hardware::VNPLUS << standard;
    QTest::newRow("VnUltra") << Model::VnUltra << Hardware::VNULTRA << standard;
    // Lirra has neither 0x1 nor 0x2 and begins with 0x40. The lists are compared element by
    // element, so the order of the bits counts too.
    QTest::newRow("Lirra") << Model::Lirra << Hardware::LIRRA << QList<int>{0x40, 0x4, 0x8};
    QTest::newRow("Tk5110") << Model::Tk5110 << Hardware::TK5110 << standard;
}

void TestModelClasses::hardwareRowAndFilter()
{
    QFETCH(Model, model);
    QFETCH(Hardware, hardware);
    QFETCH(QList<int>, filterBits);

    const auto device = make(model, {5, 9, 0});
    QCOMPARE(device->hardware, hardware);
    const auto filter = device->getFilterStrategy();
    QCOMPARE(filter->flagBits(), filterBits);
    // A new filter starts with nothing ticked. The tick that follows uses 0x4 because that bit is
    // in both expected lists.
    QCOMPARE(filter->activeFeatureMask(), 0);
    // Each call gives a new filter: ticks do not carry over.
    filter->setChecked(0x4, true);
    QCOMPARE(device->getFilterStrategy()->activeFeatureMask(), 0);
}

// The slot holds one callback together with its owner. Page B registers before page A lets go, as
// can happen when one page replaces another, so the late call from A must leave B's callback
// alone.
void TestModelClasses::helpSlotKeepsSuccessor()
{
    const auto device = make(Model::VnPlus, {5, 9, 0});
    QObject pageA;
    QObject pageB;
    QStringList opened;
    device->registerHelpCallback([&opened] { opened << QStringLiteral("A"); }, &pageA);
    device->registerHelpCallback([&opened] { opened << QStringLiteral("B"); }, &pageB);
    device->unregisterHelpCallback(&pageA);
    device->openHelp();
    QCOMPARE(opened, QStringList{QStringLiteral("B")});

    device->unregisterHelpCallback(&pageB);
    QVERIFY(!device->hasHelpCallback());
    // With the slot empty this must call nothing, so the list keeps its single entry.
    device->openHelp();
    QCOMPARE(opened.size(), 1);
}

void TestModelClasses::helpSlotSkipsDestroyedOwner()
{
    const auto device = make(Model::VnPlus, {5, 9, 0});
    int opened = 0;
    {
        // The page dies at the end of the block without unregistering. The slot has to notice that
        // by itself, since a callback kept beyond its owner could reach into a page that no longer
        // exists.
        QObject page;
        device->registerHelpCallback([&opened] { ++opened; }, &page);
        QVERIFY(device->hasHelpCallback());
    }
    QVERIFY(!device->hasHelpCallback());
    device->openHelp();
    QCOMPARE(opened, 0);
}

// Applies the ownership rules of the help slot to the menu status slot and adds a case of its own:
// a listener that clears the slot from inside its own call.
void TestModelClasses::menuStatusSlot()
{
    const auto device = make(Model::VnPlus, {5, 9, 0});
    QObject oldPage;
    QObject page;
    QList<int> received;
    device->setMenuStatusCallback([](const MenuStatus &) { QFAIL("replaced listener called"); }, &oldPage);
    device->setMenuStatusCallback([&received](const MenuStatus &status) { received << status.menuTypeIndex; }, &page);
    // The old page no longer owns the slot, so clearing in its name must leave the new listener in
    // place. The delivery below proves it by reaching that listener.
    device->clearMenuStatusCallback(&oldPage);

    const MenuStatus status = MenuStatus::decode(QByteArray("\x21\x05\x07", 3));
    device->deliverMenuStatus(status);
    QCOMPARE(received, QList<int>{5});

    // A listener that empties the slot while it runs is not cut short.
    device->setMenuStatusCallback(
        [&received, &device](const MenuStatus &s) {
            // Clearing drops the stored function while it is still running. The next line uses its
            // captures again, so the delivery has to keep the function alive until the call
            // returns.
            device->clearMenuStatusCallback();
            received << s.menuTypeIndex;
        },
        &page);
    device->deliverMenuStatus(status);
    QCOMPARE(received.size(), 2);
    QVERIFY(!device->hasMenuStatusCallback());

    {
        QObject shortLived;
        device->setMenuStatusCallback([&received](const MenuStatus &s) { received << s.menuTypeIndex; }, &shortLived);
    }
    // The listener went with its owner at the end of the block, so the count stays at 2.
    device->deliverMenuStatus(status);
    QCOMPARE(received.size(), 2);
}

namespace {

using K = PageKey;
// Expected receiver pages: rcFull for VnPlus and VnUltra with telemetry, rcPlain for the same two
// without it, rcSmall for Lirra and rcTransmitter for Tk5110.
const QList<PageKey> rcFull{K::rxOverview, K::rxType, K::rxControl, K::rxSysport, K::rxTelemetry, K::rxFailsafe};
const QList<PageKey> rcPlain{K::rxOverview, K::rxType, K::rxControl, K::rxFailsafe};
const QList<PageKey> rcSmall{K::rxOverview, K::rxType, K::rxControlSmall, K::rxFailsafe};
const QList<PageKey> rcTransmitter{K::rxControl, K::rxFailsafe};
// The steps that end both setup sequences; what differs comes before them.
const QList<PageKey> setupTail{K::setupSwashplateMixing, K::setupServoReverse, K::setupCyclicDirection,
                               K::setupServoTrim, K::setupCyclicThrow, K::setupPitchThrow, K::setupCyclicLimit};
// The sequence without a tail motor, 7 pages and the 7 of setupTail. The orientation page is a
// parameter because Lirra shows a smaller variant of it.
QList<PageKey> setupStandard(PageKey orientation)
{
    return QList<PageKey>{K::setupWelcome, orientation, K::setupSwashplate, K::setupRudderCenter, K::setupRudder,
                          K::setupRudderThrow, K::setupRudderDirection} + setupTail;
}
// With a tail motor the centre, throw and direction pages of the rudder drop out and one motor
// page comes in, which makes 12 pages instead of 14.
QList<PageKey> setupTailMotor(PageKey orientation)
{
    return QList<PageKey>{K::setupWelcome, orientation, K::setupSwashplate, K::setupRudder, K::setupTailMotor} +
           setupTail;
}

// "Title" for an enabled section, "Title (off)" for one that does not open.
QStringList titles(const QList<DeviceSection> &sections)
{
    QStringList out;
    for (const DeviceSection &s : sections)
        out << (s.enabled ? s.title : s.title + QStringLiteral(" (off)"));
    return out;
}

// The result points into the list passed in, so that list has to outlive it. It is null when no
// section has the title, and callers must check for that.
const DeviceSection *find(const QList<DeviceSection> &sections, const QString &title)
{
    for (const DeviceSection &s : sections) {
        if (s.title == title)
            return &s;
    }
    return nullptr;
}

} // namespace

void TestModelClasses::sections_data()
{
    QTest::addColumn<Model>("model");
    QTest::addColumn<QVVersion>("firmware");
    QTest::addColumn<int>("connectCode");
    QTest::addColumn<int>("appType");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<PageKey>>("rcPages");
    QTest::addColumn<QList<PageKey>>("setupPages");
    QTest::addColumn<PageKey>("backupPage");

    const QString rc = QStringLiteral("Fernsteuerung"), setup = QStringLiteral("Grundeinstellung"),
                  gov = QStringLiteral("Governor"), resc = QStringLiteral("Rescue"),
                  param = QStringLiteral("Parameter"), backup = QStringLiteral("Backup & Restore"),
                  fw = QStringLiteral("Firmware Update");
    // Must match the suffix that titles() adds, since the expected lists are compared with its
    // output as text.
    const QString off = QStringLiteral(" (off)");
    const QStringList sevenOff{rc, setup, gov + off, resc + off, param, backup, fw};
    const QStringList sevenOn{rc, setup, gov, resc, param, backup, fw};
    const QList<PageKey> none;
    const auto std = setupStandard(K::setupOrientation);
    const auto tail = setupTailMotor(K::setupOrientation);
    const QVVersion inside{5, 5, 0};
    const int code = 0x1234;

    // In these rows bit 0x1 of the application type stands for telemetry, 0x2 for the governor,
    // 0x4 for rescue and 0x8 for the tail motor. 7 thus opens governor and rescue and adds the
    // telemetry pages, while 0x9 leaves both sections off and swaps the rudder pages for the motor
    // page.
    QTest::newRow("VnPlus demo bits 7") << Model::VnPlus << inside << code << 7 << sevenOn << rcFull << std << K::backupRestore;
    QTest::newRow("VnPlus 0x9: telemetry, tail motor") << Model::VnPlus << inside << code << 0x9 << sevenOff << rcFull << tail << K::backupRestore;
    QTest::newRow("VnPlus before the load (0)") << Model::VnPlus << inside << code << 0 << sevenOff << rcPlain << std << K::backupRestore;
    QTest::newRow("VnPlus 5.2.0 lowest") << Model::VnPlus << QVVersion{5, 2, 0} << code << 0 << sevenOff << rcPlain << std << K::backupRestore;
    QTest::newRow("VnPlus 5.9.999 highest") << Model::VnPlus << QVVersion{5, 9, 999} << code << 0 << sevenOff << rcPlain << std << K::backupRestore;
    // All four bits are set, yet the setup pages stay the standard ones: a bit has an effect only
    // on a model that heeds it.
    QTest::newRow("VnUltra ignores tail motor") << Model::VnUltra << inside << code << 0xF << sevenOn << rcFull << std << K::backupRestore;
    QTest::newRow("VnUltra governor only") << Model::VnUltra << inside << code << 0x2 << QStringList{rc, setup, gov, resc + off, param, backup, fw} << rcPlain << std << K::backupRestore;
    // Lirra lacks the governor section altogether, which is not the same as having it switched
    // off. Bit 0x1 is set as well, but its receiver pages stay the small list.
    QTest::newRow("Lirra: no governor, ignores telemetry") << Model::Lirra << inside << code << 0x7 << QStringList{rc, setup, resc, param, backup, fw} << rcSmall << setupStandard(K::setupOrientationSmall) << K::backupRestore;
    QTest::newRow("Lirra tail motor") << Model::Lirra << inside << code << 0x8 << QStringList{rc, setup, resc + off, param, backup, fw} << rcSmall << setupTailMotor(K::setupOrientationSmall) << K::backupRestore;
    // The backup section is present here too, but it leads to the work in progress page.
    QTest::newRow("Tk5110 ignores telemetry and tail motor") << Model::Tk5110 << inside << code << 0xF << sevenOn << rcTransmitter << std << K::workInProgress;
    // Outside the firmware window only the update section is left, even though application type 7
    // would open everything. The last column then names the page of that section.
    QTest::newRow("VnPlus too old") << Model::VnPlus << QVVersion{5, 1, 9} << code << 7 << QStringList{fw} << none << none << K::firmwareUpdate;
    QTest::newRow("VnUltra too new") << Model::VnUltra << QVVersion{6, 0, 0} << code << 7 << QStringList{fw} << none << none << K::firmwareUpdate;
    QTest::newRow("Lirra 2.0.0 bootloader only") << Model::Lirra << QVVersion{2, 0, 0} << code << 7 << QStringList{fw} << none << none << K::firmwareUpdate;
    QTest::newRow("Tk5110 too old") << Model::Tk5110 << QVVersion{5, 1, 0} << code << 7 << QStringList{fw} << none << none << K::firmwareUpdate;
    for (Model model : {Model::VnPlus, Model::VnUltra, Model::Lirra, Model::Tk5110}) {
        // The model's number in the name keeps the four rows apart in the test output.
        QTest::addRow("bootloader probe %d", int(model)) << model << QVVersion{} << 0 << 7 << QStringList{fw} << none << none << K::firmwareUpdate;
    }
    const QStringList info{QStringLiteral("Device Information")};
    // Dummy keeps its information section in both rows. Even with version 0.0.0 and code 0, where
    // the four models above offer the firmware update, it does not.
    QTest::newRow("unsupported row") << Model::Dummy << inside << code << 7 << info << none << none << K::unsupportedDevice;
    QTest::newRow("unsupported row in its bootloader") << Model::Dummy << QVVersion{} << 0 << 0 << info << none << none << K::unsupportedDevice;
}

void TestModelClasses::sections()
{
    QFETCH(Model, model);
    QFETCH(QVVersion, firmware);
    QFETCH(int, connectCode);
    QFETCH(int, appType);
    QFETCH(QStringList, titles);
    QFETCH(QList<PageKey>, rcPages);
    QFETCH(QList<PageKey>, setupPages);
    QFETCH(PageKey, backupPage);

    const auto device = make(model, firmware, connectCode);
    // Has to come before sections(), because the list depends on these bits.
    device->setAppType(AppType(appType));
    const QList<DeviceSection> sections = device->sections();
    // The leading colons reach the function, which the variable of the same name made by QFETCH
    // hides here.
    QCOMPARE(::titles(sections), titles);

    const DeviceSection *rc = find(sections, QStringLiteral("Fernsteuerung"));
    // A missing section counts as an empty page list, which is what the rows with none expect.
    QCOMPARE(rc ? rc->pages : QList<PageKey>{}, rcPages);
    const DeviceSection *setup = find(sections, QStringLiteral("Grundeinstellung"));
    QCOMPARE(setup ? setup->pages : QList<PageKey>{}, setupPages);
    // The last section's page: the backup page of a usable model, else the
    // firmware update or the unsupported-device page alone.
    const DeviceSection *backup = find(sections, QStringLiteral("Backup & Restore"));
    QCOMPARE(backup ? backup->pages : sections.last().pages, QList<PageKey>{backupPage});

    // The pages of this section and the next are the same for each model that has them, so they
    // are checked here and need no column.
    if (const DeviceSection *gov = find(sections, QStringLiteral("Governor")))
        QCOMPARE(gov->pages, (QList<PageKey>{K::govIntro, K::govTest, K::govSettings, K::govStart, K::govGain, K::govBanks}));
    if (const DeviceSection *param = find(sections, QStringLiteral("Parameter")))
        QCOMPARE(param->pages, (QList<PageKey>{K::paramStyle, K::paramTrim, K::paramSwash, K::paramTail, K::paramGains}));
    // Only the unsupported device's section has no translated title.
    for (const DeviceSection &s : sections)
        QCOMPARE(s.localizedTitle == nullptr, model == Model::Dummy);
}

void TestModelClasses::parsingAnImageReplacesFacts()
{
    const auto device = make(Model::VnPlus, {5, 9, 0});
    // No image has been parsed yet, so the fact is unset; a value found further down must come
    // from the parse.
    QVERIFY(!device->fwVersion());

    // Format 1 header: hardware 2.1, firmware 5.9.2, data 2.0, CRC in its last two bytes.
    QByteArray header(20, '\0');
    // Bytes that are not set stay 0 and supply the rest, such as the second part of data version
    // 2.0.
    header[1] = 1;
    header[5] = 22;
    header[6] = 2;
    header[7] = 1;
    header[9] = 5;
    header[11] = 9;
    header[13] = 2;
    header[15] = 2;
    // Taken over the 20 bytes before the checksum itself is appended, high byte first. A header
    // byte changed after this line would no longer match it.
    const quint16 crc = crc16(header);
    header.append(char(crc >> 8)).append(char(crc & 0xFF));
    // The length has to be given because the literal begins with a zero byte, where a QByteArray
    // made from the pointer alone would end at once.
    const QByteArray image = header + QByteArray("\x00\x01\xAA", 3);

    const FirmwareImage parsed = device->parseFirmwareFile(image);
    QVERIFY(parsed.ok());
    QCOMPARE(device->fwTargetHardware(), std::optional<QString>(QStringLiteral("2.1")));
    QCOMPARE(device->fwVersion(), std::optional<QString>(QStringLiteral("5.9.2")));
    QCOMPARE(device->fwDataVersion(), std::optional<QString>(QStringLiteral("2.0")));
    // Notes are optional: the image is accepted and its other facts are set while this one stays
    // empty.
    QVERIFY(!device->fwNotes());

    // A refused image leaves no facts of the earlier one behind.
    QVERIFY(!device->parseFirmwareFile(QByteArray(600, '\x01')).ok());
    QVERIFY(!device->fwTargetHardware());
    QVERIFY(!device->fwVersion());
    QVERIFY(!device->fwDataVersion());
}

void TestModelClasses::addParametersKeepsHeldRecords()
{
    const auto device = make(Model::VnPlus, {5, 9, 0});
    Parameter *record = device->parameter(1000);
    QVERIFY(record);
    // The value 3 differs from the default 7, so the check at the end can tell a kept record from
    // one replaced by a fresh default.
    QVERIFY(record->merge(0, 7, 7, 3));
    std::map<int, QVData> more;
    // The device already holds id 1000 and not 9999, so a single call covers both the kept and the
    // added record.
    more.emplace(1000, QVData::withDefault(1000, 0, 7, 7));
    more.emplace(9999, QVData::withDefault(9999, 0, 1, 1));
    device->addParameters(std::move(more));
    // Compares addresses, not contents: code that holds a Parameter pointer must be able to go on
    // using it after more parameters arrive.
    QCOMPARE(device->parameter(1000), record);
    QCOMPARE(record->value(), 3);
    QVERIFY(device->parameter(9999));
    // An id that was in neither set gives null, so the two checks above cannot pass by records
    // being made on request.
    QVERIFY(!device->parameter(4242));
}

QTEST_GUILESS_MAIN(TestModelClasses)
#include "tst_model_classes.moc"
