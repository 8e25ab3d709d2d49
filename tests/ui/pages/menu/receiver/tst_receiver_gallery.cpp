// Renders the receiver pages (overview, receiver type with its scan in each
// of its states, SYS port, telemetry input and their pickers) in both themes
// and both languages to PNG files (TARVIK_TEST_OUTPUT_DIR/pages), and checks
// that every control a pilot can reach has a name for the screen reader.

#include "gallery_dir.h"
#include "ui/kit/grid_picker_dialog.h"
#include "ui/pages/menu/receiver/receiver_overview_page.h"
#include "ui/pages/menu/receiver/receiver_type_page.h"
#include "ui/pages/menu/receiver/sys_port_page.h"
#include "ui/pages/menu/receiver/telemetry_page.h"
#include "ui/pages/menu/scan_panel.h"

#include "menu_page_rig.h"
#include "page_gallery.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Appends the two values as single bytes to a fixed start: typeReport(200, 1) gives 21 01 00 c8
// 01.
QByteArray typeReport(int raw, int flag)
{
    QByteArray report = QByteArray::fromHex("210100");
    report.append(char(raw));
    report.append(char(flag));
    return report;
}

} // namespace

// Two clocks are at work here: the scan runs on the rig's scheduler, which the test advances by
// hand, while the animations need real waiting with qWait().
class TstReceiverGallery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(openPagesGallery(&m_dir)); }

    void gallery_data() { addGalleryRows(); }

    void gallery()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        applyGalleryTheme(dark);
        // Has no leading underscore, unlike the names it is joined to, which end in one:
        // "rx_overview_" and "dark_en".
        const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", language);

        MenuPageRig rig;
        rig.setRecord(2000, 0, 13, 8, 12);
        rig.setRecord(2050, -1500, 1500, 0, -300);
        rig.setRecord(5000, 0, 1056, 0, 0x0208);
        // The value the fake link holds for 2000. The unanswered scan below changes it to 12 and
        // puts it back to 4 for the pickers.
        rig.link.params[2000].value = 4;

        // The factories return the common base, so one loop can lay out, save and check four
        // different page types. The host becomes the parent and deletes the page with itself.
        const QList<std::pair<const char *, std::function<DevicePage *(QWidget *)>>> pages = {
            {"rx_overview", [&](QWidget *h) { return new RxOverview(rig.device.get(), h); }},
            {"rx_type", [&](QWidget *h) { return new RxTypePage(rig.device.get(), h); }},
            {"rx_sysport", [&](QWidget *h) { return new RXSysportPage(rig.device.get(), h); }},
            {"rx_telemetry", [&](QWidget *h) { return new RXTelemPage(rig.device.get(), h); }},
        };
        for (const auto &[name, make] : pages) {
            MenuPageHost host(language);
            DevicePage *page = make(&host);
            save(host, page, QString::fromLatin1(name) + QLatin1Char('_') + suffix);
            checkAccessibleNames(page);
        }

        // The scan, state by state.
        const QList<std::pair<const char *, std::function<void(RxTypePage *)>>> scans = {
            {"searching", [](RxTypePage *) {}},
            {"holding",
             [&](RxTypePage *) {
                 // The value changes after two reports and again after two more, so there is no
                 // long run of equal values such as the nine that lead to the found state.
                 for (int raw : {4, 4, 12, 12, 3})
                     report(rig, typeReport(raw, 1));
             }},
            {"found",
             [&](RxTypePage *) {
                 // Nine equal reports, each followed by 250 ms, make 2.25 s of scheduler time with
                 // a steady value.
                 for (int i = 0; i < 9; ++i)
                     report(rig, typeReport(4, 1));
             }},
            {"no_receiver",
             [&](RxTypePage *) {
                 // A type is seen first and then lost, so the state is reached from a scan that
                 // had already begun to hold a value.
                 report(rig, typeReport(4, 1));
                 report(rig, typeReport(0, 0));
             }},
            {"unsupported",
             [&](RxTypePage *) {
                 // The same steady run as for the found state; the value 200 alone makes the
                 // difference.
                 for (int i = 0; i < 9; ++i)
                     report(rig, typeReport(200, 1));
             }},
        };
        for (const auto &[name, act] : scans) {
            MenuPageHost host(language);
            auto *page = new RxTypePage(rig.device.get(), &host);
            host.show();
            page->startScan();
            // Lets the start of the scan run on the scheduler before the first report is
            // delivered.
            rig.scheduler.advance(30);
            act(page);
            // The rows that came in last have finished coming in.
            QTest::qWait(2 * kScanRowInMs);
            // Guards against a picture of the page with its scan panel closed.
            QVERIFY(page->panelShown());
            checkAccessibleNames(page->panel());
            save(host, page, QStringLiteral("rx_type_scan_%1_").arg(QLatin1String(name)) + suffix);
        }

        // The scan's stick command without an answer: the device took it and
        // scanned; the panel names the type it holds.
        {
            MenuPageHost host(language);
            auto *page = new RxTypePage(rig.device.get(), &host);
            host.show();
            rig.link.drop = [&rig](const FakeDeviceLink::Request &r) {
                // Matches just the menu command whose payload begins with 2; other requests pass,
                // so the page can still read the type afterwards.
                const bool stick = r.cmd == SysCommand::CMDMenuControl && r.payload.startsWith(char(2));
                // The value changes although the request is dropped, which is how a device behaves
                // that acted on a command but whose answer got lost.
                if (stick)
                    rig.link.params[2000].value = 12;
                return stick;
            };
            page->startScan();
            rig.settle();
            // Removed once the scan has failed, so the filter does not touch later requests on
            // this shared link.
            rig.link.drop = nullptr;
            QCOMPARE(page->scanState(), RxTypePage::ScanState::failed);
            QTest::qWait(2 * kScanRowInMs);
            checkAccessibleNames(page->panel());
            save(host, page, QStringLiteral("rx_type_scan_no_answer_") + suffix);
            rig.link.params[2000].value = 4;
        }

        // The pickers.
        for (bool sysPort : {true, false}) {
            MenuPageHost host(language);
            // The cast gives the conditional a common type: pointers to two sibling classes do not
            // convert to each other, but the second converts to the base.
            ProtocolWordPage *page = sysPort ? static_cast<ProtocolWordPage *>(new RXSysportPage(rig.device.get(), &host))
                                             : new RXTelemPage(rig.device.get(), &host);
            host.show();
            page->protocolButton()->click();
            GridPickerDialog *picker = page->openPicker();
            QVERIFY(picker);
            // The tiles animate in real time; the extra 50 ms lets the last frame be drawn before
            // the picture is taken.
            QTest::qWait(GridPickerTile::animationMs + 50);
            checkAccessibleNames(picker);
            saveWidget(*picker, QStringLiteral("%1_picker_").arg(sysPort ? "rx_sysport" : "rx_telemetry") + suffix);
            picker->reject();
        }
    }

private:
    // Hands the decoded report straight to the device, past the link, then advances 250 ms so that
    // the scan sees reports spaced in time.
    void report(MenuPageRig &rig, const QByteArray &payload)
    {
        rig.device->deliverMenuStatus(MenuStatus::decode(payload));
        rig.scheduler.advance(250);
    }

    void save(MenuPageHost &host, DevicePage *page, const QString &name)
    {
        layOutFullHeight(host, page, 560, 600);
        saveWidget(*page, name);
    }

    // The picture's name is the failure message, which tells the many saves of a row apart.
    void saveWidget(QWidget &widget, const QString &name) { QVERIFY2(saveWidgetPng(widget, m_dir, name), qPrintable(name)); }

    void checkAccessibleNames(QWidget *root)
    {
        const QString unnamed = unnamedControl(root);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed));
    }

    // Set once by initTestCase() and used by every row after it; the suffix keeps the rows' files
    // from overwriting each other.
    QDir m_dir;
};

QTEST_MAIN(TstReceiverGallery)
#include "tst_receiver_gallery.moc"
