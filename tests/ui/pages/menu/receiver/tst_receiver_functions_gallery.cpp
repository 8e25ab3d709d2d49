// Renders the function assignment pages (the table, a swap selection, the
// scan running, completed and failed, the small model's scan) and the
// failsafe page (idle, capturing, and the capture's end refused) in both themes and both languages to
// PNG files (TARVIK_TEST_OUTPUT_DIR/pages), and checks that every control
// has a name for the screen reader.

#include "gallery_dir.h"
#include "page_gallery.h"
#include "ui/pages/menu/receiver/failsafe_page.h"
#include "ui/pages/menu/receiver/function_assignment_page.h"
#include "ui/pages/menu/scan_panel.h"

#include "receiver_page_rig.h"

#include <QDialog>
#include <QPushButton>

#include <functional>
#include <string_view>

namespace {

// Goes into each status report this test builds, for the scan and the failsafe capture alike.
constexpr int kReceiver = 1;

// The channel travels as a single byte, so 255 is sent as ff and channel 3 as 03.
QByteArray scanReport(int point, int channel)
{
    return ReceiverPageRig::status(kReceiver, point, QByteArray(1, char(channel)));
}

} // namespace

// One data row renders the whole set of pictures in one theme and language; the rows share nothing
// but the output directory.
class TstReceiverFunctionsGallery : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first row. If the directory cannot be opened, Qt Test skips the rows, so no
    // picture is written to an unset path.
    void initTestCase() { QVERIFY(openPagesGallery(&m_dir)); }

    void gallery_data() { addGalleryRows(); }

    // A single rig serves all the pages of a row, so a block that makes it refuse or stay silent
    // has to undo that before the next page uses it.
    void gallery()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        applyGalleryTheme(dark);
        // Starts with the underscore, so it is appended straight to a state's name: "rx_control"
        // becomes "rx_control_dark_en".
        const QString suffix = QStringLiteral("_%1_%2").arg(dark ? "dark" : "light", language);

        ReceiverPageRig rig;
        rig.device->setAppType(AppType(0x7));
        rig.setRecord(2050, -2000, 2000, 0, -850);

        // Each entry pairs a picture's name with the steps that bring a fresh page into that
        // state. The lambdas hold the rig by reference, so the list must not outlive it.
        const QList<std::pair<const char *, std::function<void(RxControlPage *)>>> controlStates = {
            {"rx_control", [](RxControlPage *) {}},
            {"rx_control_selected", [](RxControlPage *p) { p->onChannelTap(4); }},
            {"rx_control_scanning",
             [&](RxControlPage *p) {
                 p->startScan();
                 rig.settle();
                 // Points 1 to 6 report channels 3 to 8, all different. The settle after each
                 // report lets the page move to the next point before that point's report comes.
                 for (int point = 1; point <= 6; ++point) {
                     rig.report(scanReport(point, point + 2));
                     rig.settle();
                 }
                 // The scan is left at the seventh point, so the picture shows six finished steps
                 // and one under way.
                 rig.report(scanReport(7, 255));
             }},
            {"rx_control_completed",
             [&](RxControlPage *p) {
                 p->startScan();
                 rig.settle();
                 // Nine points report 0 to 8, which takes the scan through to its end.
                 for (int point = 1; point <= 9; ++point) {
                     rig.report(scanReport(point, point - 1));
                     rig.settle(); // inside the 4 s the panel stays
                 }
             }},
            {"rx_control_aborted",
             [&](RxControlPage *p) {
                 p->startScan();
                 rig.settle();
                 rig.report(scanReport(1, 255));
                 // A bare three-byte report, written out here because scanReport() adds a channel
                 // byte.
                 rig.report(QByteArray::fromHex("210301"));
             }},
            {"rx_control_failed",
             [&](RxControlPage *p) {
                 // The device does not move on to the second point.
                 rig.refusedPoints.insert(2);
                 p->startScan();
                 rig.settle();
                 rig.report(scanReport(1, 255));
                 // Channel 3 on point 1 makes the page ask for point 2, which the rig now refuses.
                 rig.report(scanReport(1, 3));
                 rig.settle();
                 // The later states use the same rig and would be refused at point 2 too.
                 rig.refusedPoints.clear();
             }},
            {"rx_control_no_answer",
             [&](RxControlPage *p) {
                 // The scan's enter gets no answer; the device leaves the point after it.
                 rig.silentPoints.insert(1);
                 p->startScan();
                 rig.settle();
                 rig.silentPoints.clear();
             }},
            {"rx_control_still_in_scan",
             [&](RxControlPage *p) {
                 // Nor does the leave after it.
                 rig.silentPoints = {1, 0};
                 p->startScan();
                 rig.settle();
                 rig.silentPoints.clear();
             }},
        };
        for (const auto &[name, drive] : controlStates) {
            MenuPageHost host(language);
            auto *page = new RxControlPage(rig.device.get(), &host);
            // Laid out before the state is driven, so the scan starts on a page that already has
            // its size. The named save below lays it out again with the scan's rows in it.
            save(host, page);
            drive(page);
            // The rows that came in last have finished coming in.
            QTest::qWait(2 * kScanRowInMs);
            save(host, page, QString::fromLatin1(name) + suffix);
            checkAccessibleNames(page);
            // Deleted while its host and the rig still exist. The settle after it lets the work
            // this page left behind finish before the next state starts.
            delete page;
            rig.settle();
        }
        {
            MenuPageHost host(language);
            auto *page = new RxControlSmallPage(rig.device.get(), &host);
            save(host, page);
            page->startScan();
            rig.settle();
            rig.report(scanReport(1, 255));
            save(host, page, QStringLiteral("rx_control_small_scanning") + suffix);
            checkAccessibleNames(page);
        }
        {
            MenuPageHost host(language);
            auto *page = new RxControlPage(rig.device.get(), &host);
            host.show();
            // The first tap selects a channel, as in the "rx_control_selected" picture; the
            // second, on another channel, brings up the swap dialog.
            page->onChannelTap(1);
            page->onChannelTap(6);
            QDialog *dialog = page->swapDialog();
            QVERIFY(dialog);
            checkAccessibleNames(dialog);
            saveWidget(*dialog, QStringLiteral("rx_control_swap_dialog") + suffix);
            // Closes the dialog before the page and host under it go out of scope.
            dialog->reject();
        }
        for (const char *name : {"rx_failsafe", "rx_failsafe_capturing", "rx_failsafe_leave_failed"}) {
            // The string_view makes this a comparison of text; two const char pointers would be
            // compared by address. The flags build on each other: the refused case is also a
            // capturing one.
            const bool capturing = name != std::string_view("rx_failsafe");
            const bool refused = name == std::string_view("rx_failsafe_leave_failed");
            MenuPageHost host(language);
            auto *page = new RXFailsafePage(rig.device.get(), &host);
            save(host, page);
            if (capturing) {
                page->startCapture();
                rig.settle();
                // The bytes fc18, read as a signed 16-bit number with the high byte first, are
                // -1000.
                rig.report(ReceiverPageRig::status(kReceiver, 13, QByteArray::fromHex("fc18")));
            }
            if (refused) {
                // The device does not take the Close.
                rig.refusedPoints.insert(0);
                page->cancelCapture();
                rig.settle();
                // Stops the row here if the refusal did not arrive, so the picture cannot show
                // another state under this name.
                QCOMPARE(page->capture(), RXFailsafePage::Capture::leaveFailed);
                QTest::qWait(2 * kScanRowInMs);
                // Lifted before the closing cancelCapture() below, which has to get through this
                // time.
                rig.refusedPoints.clear();
            }
            save(host, page, QLatin1String(name) + suffix);
            checkAccessibleNames(page);
            if (capturing)
                page->cancelCapture();
            // Still inside the loop body, so the end of the capture is dealt with while the page
            // exists and before the next one uses the rig.
            rig.settle();
        }
    }

private:
    // The whole page; unnamed, only laid out.
    void save(MenuPageHost &host, DevicePage *page, const QString &name = {})
    {
        layOutFullHeight(host, page);
        if (!name.isEmpty())
            saveWidget(*page, name);
    }
    void saveWidget(QWidget &widget, const QString &name)
    {
        QVERIFY2(saveWidgetPng(widget, m_dir, name), qPrintable(name));
    }
    void checkAccessibleNames(QWidget *root)
    {
        const QString unnamed = unnamedControl(root);
        // An empty result means that every control checked has a name; otherwise the message gives
        // the control and the class of the widget searched.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed + QStringLiteral(" in ") + QLatin1String(root->metaObject()->className())));
    }

    QDir m_dir;
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstReceiverFunctionsGallery)
#include "tst_receiver_functions_gallery.moc"
