// The function assignment pages: the channel table, the selection and the
// swap with its two writes (and what follows a refused or unanswered one), and
// the function scan of both models on the manual clock through every way it
// ends.

#include "ui/pages/menu/receiver/function_assignment_page.h"
#include "ui/pages/menu/scan_panel.h"

#include "receiver_page_rig.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

using Scan = RxControlPage::Scan;
using Model = FunctionScanPlan::Model;

// The menu number a status report carries first and each rig entry is compared with. A report with
// another number, such as the 2 and 3 used further down, ends the scan as aborted.
constexpr int kReceiver = 1;
// The channel byte of a report that has no channel yet. It lies outside the 0 to 15 a real channel
// takes, so the page can tell "still asking" from "found".
constexpr int kWaiting = 255;

using Writes = QList<QPair<int, int>>;

// Indexed by function code, holding channels counted from 0, while the texts count from 1. Index 5
// holds 0, so THROTTLE shows on channel 1; index 0 holds 5, so COLLECTIVE shows on channel 6;
// index 7 holds 9, so GOV shows on channel 10. Entry k belongs to parameter 2010 + k.
const QList<int> kTableMap = {5, 1, 2, 3, 4, 0, 6, 9, 8, 7, 10, 11, 12, 13, 14, 15};

// Takes the channel as shown, counted from 1, unlike the map entries and report bytes. The word
// "Kanal" is expected whatever the language, which channelTable checks for both.
QString cell(int channel, const char *function)
{
    return QStringLiteral("Kanal %1: ControlFunction.%2").arg(channel).arg(QLatin1String(function));
}

// The payload of a status report: one byte, the channel counted from 0. The cast keeps the bit
// pattern, so 255 arrives as 0xFF whether char is signed or not.
QByteArray channelByte(int channel)
{
    return QByteArray(1, char(channel));
}

} // namespace

// Lets the enum be a column type of the test tables, whose QFETCH looks values up by meta type.
// The declaration has to stand outside the anonymous namespace, at global scope.
Q_DECLARE_METATYPE(Model)
Q_DECLARE_METATYPE(Scan)

class TstFunctionAssignmentPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so refusals, silent points and the list of entries set up by
    // one row never reach the next.
    void init()
    {
        rig = std::make_unique<ReceiverPageRig>();
        host = std::make_unique<MenuPageHost>();
    }
    // The host goes first, so that pages still living in it end while the device they were given
    // exists. A page that ends mid-scan sends the device a leave command, as removedMidScan shows;
    // the reverse order would take the device from under it.
    void cleanup()
    {
        host.reset();
        rig.reset();
    }

    void channelTable_data()
    {
        QTest::addColumn<QList<int>>("map");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("the model table's map")
            << kTableMap
            << QStringList{cell(1, "THROTTLE"), cell(2, "AILERON"), cell(3, "ELEVATOR"), cell(4, "RUDDER"),
                           cell(5, "GYRO"),     cell(6, "COLLECTIVE"), cell(7, "AUX_1"), cell(8, "AUX_2"),
                           cell(9, "RESCUE"),   cell(10, "GOV"),   cell(11, "AUX_3"), cell(12, "AUX_4"),
                           cell(13, "AUX_5"),   cell(14, "AUX_6"), cell(15, "AUX_7"), cell(16, "AUX_8")};
        // Index 14 (AUX_7) holds 2, the channel ELEVATOR has at index 2. Channel 3 therefore gets
        // two cells, code 2 before code 14, and channel 15, which no function uses, gets none. The
        // table still has 16 cells, one for each function.
        QTest::newRow("two on one channel: side by side, lower code first")
            << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2, 15}
            << QStringList{cell(1, "COLLECTIVE"), cell(2, "AILERON"), cell(3, "ELEVATOR"), cell(3, "AUX_7"),
                           cell(4, "RUDDER"),     cell(5, "GYRO"),    cell(6, "THROTTLE"), cell(7, "AUX_1"),
                           cell(8, "GOV"),        cell(9, "RESCUE"),  cell(10, "AUX_2"),   cell(11, "AUX_3"),
                           cell(12, "AUX_4"),     cell(13, "AUX_5"),  cell(14, "AUX_6"),   cell(16, "AUX_8")};
    }
    void channelTable()
    {
        QFETCH(QList<int>, map);
        QFETCH(QStringList, cells);
        setMap(map);
        // Each language gets a page of its own, built after the language is set. The old one is
        // deleted within the loop so that two pages never share the device.
        for (bool german : {false, true}) {
            host->localization.setLanguageCode(german ? QStringLiteral("de") : QStringLiteral("en"));
            auto *page = makePage(Model::larger);
            QCOMPARE(page->cellTexts(), cells);
            QCOMPARE(page->cells().first()->accessibleName(), cells.first());
            delete page;
        }
    }

    void selection_data()
    {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("selectedCells");
        QTest::addColumn<int>("questions");
        QTest::newRow("one") << QList<int>{3} << QList<int>{3} << 1 << 0;
        QTest::newRow("same cell twice: nothing") << QList<int>{3, 3} << QList<int>{} << 0 << 0;
        // The question comes with the second selected channel, not with the second tap: the row
        // above taps twice and is asked nothing.
        QTest::newRow("two: the swap question") << QList<int>{1, 6} << QList<int>{1, 6} << 2 << 1;
        // The tap on 6 raises the one question, which is declined and leaves 1 and 6 selected. A
        // tap on 9 then drops both and selects 9 alone, so no second question follows.
        QTest::newRow("a third starts afresh") << QList<int>{1, 6, 9} << QList<int>{9} << 1 << 1;
        // After the declined question the second tap on 6 only removes it. One channel remains,
        // which is no pair, and the count of questions stays at one.
        QTest::newRow("one of two taken back") << QList<int>{1, 6, 6} << QList<int>{1} << 1 << 1;
        // Channel 16 carries AUX_7 and AUX_8 here. The selection goes by channel, so one tap marks
        // two cells but counts as one channel and asks nothing.
        QTest::newRow("a shared channel: both cells") << QList<int>{16} << QList<int>{16} << 2 << 0;
        QTest::newRow("shared channel deselected together") << QList<int>{16, 16} << QList<int>{} << 0 << 0;
    }
    void selection()
    {
        QFETCH(QList<int>, taps);
        QFETCH(QList<int>, selected);
        QFETCH(int, selectedCells);
        QFETCH(int, questions);
        QList<int> map = kTableMap;
        map[14] = 15; // AUX_7 joins AUX_8 on channel 16
        setMap(map);
        auto *page = makePage(Model::larger);
        int asked = 0;
        for (int channel : taps) {
            cellOf(page, channel)->click();
            // Declined: the selection stays.
            if (QDialog *dialog = page->swapDialog()) {
                // Counted before the dialog is rejected. The deferred delete that follows is
                // flushed by hand because no event loop runs between the taps; a dialog left over
                // could otherwise be found again after the next tap and be counted twice.
                ++asked;
                dialog->reject();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
        QCOMPARE(page->selectedChannels(), selected);
        const auto cells = page->cells();
        QCOMPARE(int(std::count_if(cells.begin(), cells.end(),
                                   [](ChannelCell *c) { return c->isSelected(); })),
                 selectedCells);
        QCOMPARE(asked, questions);
        // Settling first gives a write that was only queued the time to show up, so the zero below
        // covers delayed writes as well.
        rig->settle();
        QCOMPARE(rig->writes(), 0);
    }

    // The two writes of a swap and what the device and the table end with
    // when the device refuses one of them, or takes one whose answer is
    // lost: a failed write is followed by a read of the map, and the
    // message says what the last read showed.
    void swap_data()
    {
        // Both lists match a parameter together with its value. Refusing {2015, 5} therefore
        // leaves {2015, 0}, the undo of the same parameter, free to succeed.
        QTest::addColumn<Writes>("refused");
        // A lost write does change the device; only its answer is missing. That is why the page
        // has to read the map before it can tell what happened.
        QTest::addColumn<Writes>("lost");
        QTest::addColumn<bool>("readsAnswered");
        // The writes in the order the device saw them, refused ones included. The function of the
        // channel tapped first is written first: THROTTLE (2015) goes to 5, then COLLECTIVE (2010)
        // to 0.
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<QList<int>>("deviceMap");
        QTest::addColumn<QString>("message");
        QList<int> swapped = kTableMap;
        swapped[5] = 5;
        swapped[0] = 0;
        // The state between the two writes: THROTTLE has moved to index 5 while COLLECTIVE is
        // still there, so both share channel 6 and channel 1 has no function. A failed swap must
        // not end here unnoticed.
        QList<int> half = kTableMap;
        half[5] = 5;
        using W = Writes;
        const QString undone
            = QStringLiteral("Error saving parameter : 2015 - the swap was undone, the device holds the assignment shown");
        QTest::newRow("both taken") << W{} << W{} << true << W{{2015, 5}, {2010, 0}} << swapped << QString();
        QTest::newRow("first refused") << W{{2015, 5}} << W{} << true << W{{2015, 5}} << kTableMap
                                       << QStringLiteral("Error saving parameter : 2015");
        // The third write takes 2015 back to 0, its value before the swap. The message names 2010,
        // the parameter that failed, and not the one that was written back.
        QTest::newRow("second refused: the first is undone")
            << W{{2010, 0}} << W{} << true << W{{2015, 5}, {2010, 0}, {2015, 0}} << kTableMap
            << QStringLiteral("Error saving parameter : 2010 - the swap was undone, the device holds the assignment shown");
        // With the undo refused as well there is no further attempt. The table changes to the
        // half-done map, so the shared channel 6 is visible to the user.
        QTest::newRow("second and the undo refused: the table shows the device")
            << W{{2010, 0}, {2015, 0}} << W{} << true << W{{2015, 5}, {2010, 0}, {2015, 0}} << half
            << QStringLiteral("Error saving parameter : 2010 - the swap could not be undone, the table shows what the device holds");
        // The read finds 2015 at 5, so the first write did arrive. The swap isn't carried on from
        // there: 2010 is never written, and 2015 goes back to 0.
        QTest::newRow("first taken, its answer lost: put back")
            << W{} << W{{2015, 5}} << true << W{{2015, 5}, {2015, 0}} << kTableMap << undone;
        // The read finds both values in place, which makes the swap complete in spite of the
        // missing answer. Nothing is undone and no message appears.
        QTest::newRow("second taken, its answer lost: a done swap")
            << W{} << W{{2010, 0}} << true << W{{2015, 5}, {2010, 0}} << swapped << QString();
        QTest::newRow("put back taken, its answer lost: the read tells")
            << W{} << W{{2015, 5}, {2015, 0}} << true << W{{2015, 5}, {2015, 0}} << kTableMap << undone;
        // With reads unanswered too, the page can't know whether 2015 holds 0 or 5. It sends no
        // undo on a guess; the device ends in the half-done map while the table keeps the old one.
        QTest::newRow("answer lost and the map unread: not known")
            << W{} << W{{2015, 5}} << false << W{{2015, 5}} << half
            << QStringLiteral("Error saving parameter : 2015 - the device did not answer, so the assignment it holds "
                              "is not known: two functions may share one channel");
    }
    void swap()
    {
        QFETCH(Writes, refused);
        QFETCH(Writes, lost);
        QFETCH(bool, readsAnswered);
        QFETCH(Writes, writes);
        QFETCH(QList<int>, deviceMap);
        QFETCH(QString, message);
        setMap(kTableMap);
        // The faults are armed after the map is set and before the page exists, so they meet the
        // swap's own traffic.
        rig->refusedWrites = refused;
        rig->lostWrites = lost;
        rig->silentReads = !readsAnswered;
        auto *page = makePage(Model::larger);
        const QStringList before = page->cellTexts();
        cellOf(page, 1)->click();
        cellOf(page, 6)->click();
        PromptDialog *dialog = page->swapDialog();
        QVERIFY(dialog);
        // The question names the functions in the order of the taps, channel 1 before channel 6,
        // which is also the order of the two writes.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("promptText"))->text(),
                 QStringLiteral("Wollen Sie Funktion ControlFunction.THROTTLE (Kanal 1) mit Funktion "
                                "ControlFunction.COLLECTIVE (Kanal 6) tauschen?"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Funktionen tauschen"));
        // Until the device has answered both, the table shows what it had.
        dialog->press(1);
        QCOMPARE(page->cellTexts(), before);
        rig->settle();
        QCOMPARE(rig->writesSeen(), writes);
        QList<int> onDevice;
        // Read from the link's own parameters, the device's side. The application's copies are
        // checked separately further down, because the two differ when the reads stay silent.
        for (int id = 2010; id <= 2025; ++id)
            onDevice.append(rig->link.params[id].value);
        QCOMPARE(onDevice, deviceMap);
        // Without a read the table keeps what it showed.
        const QList<int> shown = readsAnswered ? deviceMap : kTableMap;
        for (int k = 0; k < shown.size(); ++k)
            QCOMPARE(rig->device->parameter(2010 + k)->value(), shown.at(k));
        // The expected texts are built from the plain map by tableOf, so the half-done map with
        // its two cells on channel 6 is covered too.
        QCOMPARE(page->cellTexts(), tableOf(shown));
        QCOMPARE(host->messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Button 0 declines, whereas the swap test accepts with 1. Declining keeps both channels
    // selected and sends nothing.
    void swapCancelled()
    {
        setMap(kTableMap);
        auto *page = makePage(Model::larger);
        cellOf(page, 2)->click();
        cellOf(page, 3)->click();
        PromptDialog *dialog = page->swapDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->button(0)->text(), QStringLiteral("Abbrechen"));
        dialog->button(0)->click();
        rig->settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!page->swapDialog());
        QCOMPARE(rig->writes(), 0);
        QCOMPARE(page->selectedChannels(), (QList<int>{2, 3}));
    }

    // Which points a scan walks and where it offers Skip, by model and
    // feature bits; each step's channel is reported after a waiting report.
    void scanSteps_data()
    {
        QTest::addColumn<Model>("model");
        QTest::addColumn<int>("appType");
        QTest::addColumn<int>("lastPoint");
        QTest::addColumn<QList<int>>("skippable");
        QTest::newRow("larger, no bits") << Model::larger << 0x0 << 7 << QList<int>{7};
        // The governor bit 0x2 adds point 8. Points from 7 on offer Skip in this model; points 1
        // to 6 don't.
        QTest::newRow("larger, governor") << Model::larger << 0x2 << 8 << QList<int>{7, 8};
        // Rescue sits at point 9, and the walk has no gaps: point 8 is still visited without the
        // governor bit, and can be skipped.
        QTest::newRow("larger, rescue") << Model::larger << 0x4 << 9 << QList<int>{7, 8, 9};
        QTest::newRow("larger, both") << Model::larger << 0x7 << 9 << QList<int>{7, 8, 9};
        QTest::newRow("small, no bits") << Model::small << 0x0 << 6 << QList<int>{};
        QTest::newRow("small, governor alone changes nothing") << Model::small << 0x2 << 6 << QList<int>{};
        // The small model puts rescue directly after the six basic functions, at point 7, where
        // the larger one has AUX_1.
        QTest::newRow("small, rescue") << Model::small << 0x4 << 7 << QList<int>{7};
    }
    void scanSteps()
    {
        QFETCH(Model, model);
        QFETCH(int, appType);
        QFETCH(int, lastPoint);
        QFETCH(QList<int>, skippable);
        rig->device->setAppType(AppType(appType));
        auto *page = makePage(model);
        page->startButton()->click();
        // Checked before settling: the panel opens and asks at once, without waiting for the
        // device to answer the enter command.
        QCOMPARE(page->statusText(), QStringLiteral("Move the stick..."));
        QVERIFY(page->panel()->isOpen());
        rig->settle();
        QCOMPARE(page->scan(), Scan::waiting);
        QStringList history;
        QList<int> offered;
        for (int point = 1; point <= lastPoint; ++point) {
            rig->report(ReceiverPageRig::status(kReceiver, point, channelByte(kWaiting)));
            // A point asks for the function with code point - 1, so point 1 asks for COLLECTIVE
            // (code 0). The small model's point 7 breaks the rule: code 6 would give AUX_1, but it
            // asks for RESCUE.
            const QString function = model == Model::small && point == 7
                ? QStringLiteral("ControlFunction.RESCUE")
                : enumName(ControlFunction(point - 1));
            QCOMPARE(page->activeText(), function + QStringLiteral(" move"));
            // Visibility is judged relative to the host, so the result depends on what the page
            // hides and not on the host window being exposed on a screen.
            if (page->skipButton()->isVisibleTo(host.get()))
                offered.append(point);
            // The byte counts from 0 and the text from 1: at point 1 the byte is 4 and the history
            // line says "Channel 5", which is point + 4.
            rig->report(ReceiverPageRig::status(kReceiver, point, channelByte(point + 3)));
            if (model == Model::larger) {
                // The newest step stands first in the history. For the small model the list stays
                // empty, and the same comparison after the loop then proves that it lists nothing.
                history.prepend(function + QStringLiteral(" - Channel ") + QString::number(point + 4));
                // The last step ends the scan, which shows no active row.
                QCOMPARE(page->activeText(), point < lastPoint ? history.first() : QString());
            }
            // The last step's end starts the 4 s close: the clock stays near it.
            point < lastPoint ? rig->settle() : rig->scheduler.advance(50);
        }
        QCOMPARE(page->scan(), Scan::completed);
        QCOMPARE(page->statusText(), QStringLiteral("Assignment completed"));
        QCOMPARE(page->historyTexts(), history);
        QCOMPARE(offered, skippable);
        // A completed scan closes by itself, so Close is disabled and has no text. A failed or
        // aborted scan is different: it waits for the user to press it.
        QVERIFY(!page->closeButton()->isEnabled());
        QVERIFY(page->closeButton()->text().isEmpty());
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QList<QPair<int, int>> entries;
        for (int point = 1; point <= lastPoint; ++point)
            entries.append({kReceiver, point});
        // The leave to point 0 follows the last step at once, not only when the panel closes. The
        // list is compared whole, so a point entered twice or out of order fails.
        entries.append({kReceiver, 0});
        QCOMPARE(rig->entries(), entries);

        // 4 s later the panel closes, the map is read again and the device
        // sits at point A once more.
        const int reloads = rig->reloads();
        // 50 ms have passed since the last step, so this brings the clock to 3950 of the 4000 ms
        // and the panel must still be open. The settle after it runs past the limit.
        rig->scheduler.advance(3900);
        QVERIFY(page->panel()->isOpen());
        rig->settle();
        QVERIFY(!page->panel()->isOpen());
        QCOMPARE(page->scan(), Scan::idle);
        QVERIFY(rig->reloads() > reloads);
        QCOMPARE(rig->entries().last(), (QPair<int, int>{kReceiver, 0}));
        // Closing adds exactly one entry, a second command to point 0 after the one sent when the
        // last step ended.
        QCOMPARE(rig->entries().size(), entries.size() + 1);
    }

    void skipAndRepeatedWaiting()
    {
        // With the rescue bit the scan runs to point 9. Point 7, skipped below, is thus not the
        // last one and the scan goes on after it.
        rig->device->setAppType(AppType(0x4));
        auto *page = makePage(Model::larger);
        page->startButton()->click();
        rig->settle();
        for (int point = 1; point <= 6; ++point) {
            // No waiting report comes first here: a channel reported straight away is enough to
            // end a step and move on to the next point.
            rig->report(ReceiverPageRig::status(kReceiver, point, channelByte(point)));
            rig->settle();
        }
        // A repeated waiting report of the same point draws nothing anew.
        rig->report(ReceiverPageRig::status(kReceiver, 7, channelByte(kWaiting)));
        // Row objects are compared, not texts, since a row rebuilt with the same words would pass
        // a comparison of texts.
        ScanRow *row = page->activeRow();
        rig->report(ReceiverPageRig::status(kReceiver, 7, channelByte(kWaiting)));
        QCOMPARE(page->activeRow(), row);
        // Skip, then the device reports a channel anyway: skipped all the same.
        QVERIFY(page->skipButton()->isVisibleTo(host.get()));
        // Skip is remembered until the step ends. The report with byte 9 would otherwise be listed
        // as channel 10; it only ends the step, which is listed with a dash.
        page->skipButton()->click();
        rig->report(ReceiverPageRig::status(kReceiver, 7, channelByte(9)));
        QCOMPARE(page->historyTexts().first(), QStringLiteral("ControlFunction.AUX_1 - Channel -"));
        rig->settle();
        // Closed while Skip is offered and started again: COLLECTIVE, no Skip.
        page->closeButton()->click();
        rig->settle();
        QCOMPARE(page->scan(), Scan::idle);
        page->startButton()->click();
        rig->settle();
        rig->report(ReceiverPageRig::status(kReceiver, 1, channelByte(kWaiting)));
        QCOMPARE(page->activeText(), QStringLiteral("ControlFunction.COLLECTIVE move"));
        // The restart must clear what the closed scan left behind: the offered Skip, which point 1
        // doesn't have, and the history lines.
        QVERIFY(!page->skipButton()->isVisibleTo(host.get()));
        QVERIFY(page->historyTexts().isEmpty());
    }

    void smallModelListsNothing()
    {
        rig->device->setAppType(AppType(0x4));
        auto *page = makePage(Model::small);
        page->startButton()->click();
        rig->settle();
        rig->report(ReceiverPageRig::status(kReceiver, 1, channelByte(kWaiting)));
        rig->report(ReceiverPageRig::status(kReceiver, 1, channelByte(4)));
        // The row goes on asking for the step that ended until the next point asks.
        QCOMPARE(page->activeText(), QStringLiteral("ControlFunction.COLLECTIVE move"));
        QVERIFY(page->historyTexts().isEmpty());
        rig->settle();
        // A point past the scan has no function; with a channel it ends the scan.
        rig->report(ReceiverPageRig::status(kReceiver, 8, channelByte(3)));
        QCOMPARE(page->scan(), Scan::completed);
        QVERIFY(page->historyTexts().isEmpty());
    }

    // Every way a scan ends: the device and the page in a known state, and
    // "Assignment completed" only for a scan that ran to its end.
    void scanEndings_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<Scan>("scan");
        QTest::addColumn<bool>("panelOpen");
        QTest::addColumn<QString>("status");
        // Stands for two things that go together: point 0 was the last point entered, and the map
        // was read again. Both happen where the device may still be in a scan point, and neither
        // where it refused or had already left.
        QTest::addColumn<bool>("backAtPointA");
        const QString failed = QStringLiteral("Scan failed: the device did not take the menu command");
        const QString aborted = QStringLiteral("Scan aborted: the device left the receiver menu");
        QTest::newRow("cancel") << "cancel" << Scan::idle << false << QStringLiteral("Move the stick...") << true;
        const QString unanswered = QStringLiteral("Scan stopped: the device did not answer the menu command");
        // No answer: the device may be in the scan's point, and is sent out of it.
        QTest::newRow("timeout entering the scan") << "timeout" << Scan::failed << true << unanswered << true;
        QTest::newRow("timeout entering the next point") << "nextTimeout" << Scan::failed << true << unanswered << true;
        // A refusal is an answer: the device did not enter the point, so no leave command follows
        // until Close is pressed. Silence leaves that open, which is why the timeout rows do send
        // one.
        QTest::newRow("refused entering the scan") << "refused" << Scan::failed << true << failed << false;
        QTest::newRow("next point refused") << "nextRefused" << Scan::failed << true << failed << false;
        QTest::newRow("another menu reported") << "otherMenu" << Scan::aborted << true << aborted << false;
        QTest::newRow("short report") << "short" << Scan::aborted << true << aborted << false;
        QTest::newRow("page left") << "left" << Scan::idle << false << QStringLiteral("Move the stick...") << true;
    }
    void scanEndings()
    {
        QFETCH(QString, ending);
        QFETCH(Scan, scan);
        QFETCH(bool, panelOpen);
        QFETCH(QString, status);
        QFETCH(bool, backAtPointA);
        // The faults must be armed before the scan starts. Point 1 fails the very first enter,
        // while point 3 lets the scan reach its second step and fails only when that one ends.
        if (ending == QLatin1String("timeout"))
            rig->silentPoints.insert(1);
        if (ending == QLatin1String("refused"))
            rig->refusedPoints.insert(1);
        if (ending == QLatin1String("nextRefused"))
            rig->refusedPoints.insert(3);
        if (ending == QLatin1String("nextTimeout"))
            rig->silentPoints.insert(3);
        auto *page = makePage(Model::larger);
        const int reloads = rig->reloads();
        // Where the first enter already failed, this still sends the reports of both steps. They
        // reach a scan that has ended and must not change it.
        watchSecondStep(page, 2);
        if (ending == QLatin1String("cancel"))
            page->closeButton()->click();
        // A channel for point 2 ends that step and makes the page enter point 3, the one refused
        // or left silent in both rows whose key begins with "next".
        if (ending.startsWith(QLatin1String("next")))
            rig->report(ReceiverPageRig::status(kReceiver, 2, channelByte(1)));
        if (ending == QLatin1String("otherMenu"))
            rig->report(ReceiverPageRig::status(2, 5, channelByte(kWaiting)));
        // A report of only three bytes must end the scan as aborted; the page may not read a
        // channel from it.
        if (ending == QLatin1String("short"))
            rig->report(QByteArray::fromHex("210102"));
        if (ending == QLatin1String("left"))
            page->onPageExit();
        rig->settle();
        QCOMPARE(page->scan(), scan);
        QCOMPARE(page->panel()->isOpen(), panelOpen);
        QCOMPARE(page->statusText(), status);
        // However the scan ended, its status listener is gone. The late report below would
        // otherwise be taken for another step.
        QVERIFY(!rig->device->hasMenuStatusCallback());
        QCOMPARE(rig->entries().last() == (QPair<int, int>{kReceiver, 0}), backAtPointA);
        QCOMPARE(rig->reloads() > reloads, backAtPointA);
        // Reports that keep coming change nothing.
        rig->report(ReceiverPageRig::status(kReceiver, 2, channelByte(5)));
        QCOMPARE(page->scan(), scan);
        if (!panelOpen)
            return;
        // An ended scan waits for Close, which leads back to point A with the
        // device's map.
        QVERIFY(page->closeButton()->isEnabled());
        QCOMPARE(page->closeButton()->text(), QStringLiteral("Close"));
        page->closeButton()->click();
        rig->settle();
        QCOMPARE(page->scan(), Scan::idle);
        QVERIFY(!page->panel()->isOpen());
        QCOMPARE(rig->entries().last(), (QPair<int, int>{kReceiver, 0}));
        QVERIFY(rig->reloads() > reloads);
    }

    // No answer to the scan's enter nor to the leave after it: the device
    // may still be in the scan, and the panel stays, saying so, until a
    // Close takes the device out.
    void scanLeaveUnanswered()
    {
        // Entering point 1 times out, and so does the leave to point 0 that the page then sends by
        // itself. Those are the two entries expected before Close is pressed.
        rig->silentPoints = {1, 0};
        auto *page = makePage(Model::larger);
        page->startButton()->click();
        rig->settle();
        QCOMPARE(page->scan(), Scan::failed);
        QCOMPARE(page->failure(), RxControlPage::Failure::notLeft);
        QCOMPARE(page->statusText(),
                 QStringLiteral("The device did not answer and may still be in the scan. Press Close to take it out."));
        QCOMPARE(rig->entries(), (QList<QPair<int, int>>{{kReceiver, 1}, {kReceiver, 0}}));
        page->closeButton()->click();
        // While the leave is under way Close is disabled, so a second press can't send another
        // one. When this attempt times out too, the page returns to the same failure and Close
        // works again, as the next press shows.
        QCOMPARE(page->scan(), Scan::leaving);
        QVERIFY(!page->closeButton()->isEnabled());
        rig->settle();
        QCOMPARE(page->failure(), RxControlPage::Failure::notLeft);
        QVERIFY(page->panel()->isOpen());
        rig->silentPoints.clear();
        page->closeButton()->click();
        rig->settle();
        QCOMPARE(page->scan(), Scan::idle);
        QVERIFY(!page->panel()->isOpen());
        // Four in all: the enter, the automatic leave, the Close that got no answer and the Close
        // that did.
        QCOMPARE(rig->entries().size(), 4);
        QCOMPARE(rig->entries().last(), (QPair<int, int>{kReceiver, 0}));
        QVERIFY(host->messages.isEmpty());
    }

    void statusTextsInGerman_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("status");
        QTest::newRow("failed") << "refused" << QStringLiteral("Scan fehlgeschlagen: das Gerät hat den Menübefehl nicht angenommen");
        QTest::newRow("unanswered") << "timeout" << QStringLiteral("Scan beendet: das Gerät hat auf den Menübefehl nicht geantwortet");
        QTest::newRow("aborted") << "otherMenu" << QStringLiteral("Scan abgebrochen: das Gerät hat das Empfängermenü verlassen");
        QTest::newRow("running") << "" << QStringLiteral("Bewege den Stick...");
    }
    void statusTextsInGerman()
    {
        QFETCH(QString, ending);
        QFETCH(QString, status);
        // The language is set before the page is built. A change during a running scan is a case
        // of its own, in scanRowsFollowTheLanguage.
        host->localization.setLanguageCode(QStringLiteral("de"));
        if (ending == QLatin1String("refused"))
            rig->refusedPoints.insert(1);
        if (ending == QLatin1String("timeout"))
            rig->silentPoints.insert(1);
        auto *page = makePage(Model::larger);
        page->startButton()->click();
        rig->settle();
        if (ending == QLatin1String("otherMenu"))
            rig->report(ReceiverPageRig::status(3, 0, channelByte(0)));
        QCOMPARE(page->statusText(), status);
    }

    // A language change mid-scan words the scan anew: the steps already
    // listed as well as the one being watched.
    void scanRowsFollowTheLanguage()
    {
        auto *page = makePage(Model::larger);
        // Byte 4 gives channel 5 in the list, and the second step is left waiting, so a finished
        // row and an active one both exist when the language changes.
        watchSecondStep(page, 4);
        QCOMPARE(page->historyTexts(), QStringList{QStringLiteral("ControlFunction.COLLECTIVE - Channel 5")});
        host->localization.setLanguageCode(QStringLiteral("de"));
        QCOMPARE(page->historyTexts(), QStringList{QStringLiteral("ControlFunction.COLLECTIVE - Kanal 5")});
        QCOMPARE(page->activeText(), enumName(ControlFunction(1)) + QStringLiteral(" bewegen"));
        QCOMPARE(page->statusText(), QStringLiteral("Bewege den Stick..."));
    }

    // The page goes mid-scan: the device leaves the scan's point, its map
    // is read again, and only this page's own slots are emptied.
    void removedMidScan_data()
    {
        QTest::addColumn<bool>("ownsListener");
        QTest::newRow("its own listener") << true;
        QTest::newRow("another page's listener") << false;
    }
    void removedMidScan()
    {
        QFETCH(bool, ownsListener);
        auto *page = makePage(Model::larger);
        page->startButton()->click();
        rig->settle();
        QVERIFY(rig->device->hasMenuStatusCallback());
        // Serves as the owner of the replacement callbacks. It lives until the function returns,
        // so after the page's deletion only the page itself could have emptied the slots.
        QObject other;
        if (!ownsListener) {
            // Both slots now belong to someone else. The page must see this when it goes and leave
            // them alone, yet still take the device out of the scan.
            rig->device->setMenuStatusCallback([](const MenuStatus &) {}, &other);
            rig->device->registerHelpCallback([] {}, &other);
        }
        const int reloads = rig->reloads();
        delete page;
        rig->settle();
        QCOMPARE(rig->device->hasMenuStatusCallback(), !ownsListener);
        QCOMPARE(rig->device->hasHelpCallback(), !ownsListener);
        QCOMPARE(rig->entries().last(), (QPair<int, int>{kReceiver, 0}));
        QVERIFY(rig->reloads() > reloads);
    }

    void deviceLostMidScan()
    {
        auto *page = makePage(Model::larger);
        page->startButton()->click();
        rig->settle();
        rig->report(ReceiverPageRig::status(kReceiver, 1, channelByte(kWaiting)));
        rig->link.silent = true;
        // The page outlives its device here, though it was built with a plain pointer to it. It
        // has to notice the loss, end the scan and close the panel without a command.
        rig->device.reset();
        rig->settle();
        QCOMPARE(page->scan(), Scan::idle);
        QVERIFY(!page->panel()->isOpen());
        // Nothing left to start or to swap with: a start fails and says so,
        // a swap changes nothing.
        const QStringList table = page->cellTexts();
        page->startButton()->click();
        rig->settle();
        QCOMPARE(page->scan(), Scan::failed);
        QCOMPARE(page->statusText(), QStringLiteral("Scan failed: the device did not take the menu command"));
        QVERIFY(page->panel()->isOpen());
        page->closeButton()->click();
        cellOf(page, 1)->click();
        cellOf(page, 2)->click();
        // The question still appears, since the selection needs only the cells. Accepting it must
        // change nothing and show no error.
        QVERIFY(page->swapDialog());
        page->swapDialog()->press(1);
        rig->settle();
        QCOMPARE(page->cellTexts(), table);
        QVERIFY(host->messages.isEmpty());
        // Deleted by hand so that the page's end without a device is part of this test and doesn't
        // first happen in cleanup.
        delete page;
    }

    // Enter and exit together give one entry: opening the page sends the device to point 0, and
    // leaving it without a scan adds no second command.
    void pageEnterHoldsPointA()
    {
        auto *page = makePage(Model::small);
        page->onPageEnter();
        page->onPageExit();
        rig->settle();
        QCOMPARE(rig->entries(), (QList<QPair<int, int>>{{kReceiver, 0}}));
    }

private:
    RxControlPage *makePage(Model model)
    {
        RxControlPage *page = model == Model::small ? new RxControlSmallPage(rig->device.get(), host.get())
                                                     : new RxControlPage(rig->device.get(), host.get());
        page->resize(host->size());
        // Showing the host after the page is created brings up the first page with it.
        host->show();
        return page;
    }
    // A scan started, its first step taken on channel (counted from 0) and
    // the second being watched.
    void watchSecondStep(RxControlPage *page, int channel)
    {
        page->startButton()->click();
        rig->settle();
        rig->report(ReceiverPageRig::status(kReceiver, 1, channelByte(kWaiting)));
        rig->report(ReceiverPageRig::status(kReceiver, 1, channelByte(channel)));
        rig->settle();
        rig->report(ReceiverPageRig::status(kReceiver, 2, channelByte(kWaiting)));
    }
    // Called before the page is built in each test that uses it, so the first table already shows
    // this map.
    void setMap(const QList<int> &map)
    {
        for (int k = 0; k < map.size(); ++k)
            rig->setRecord(2010 + k, 0, 15, k, map.at(k));
    }
    // Works out the expected table from a map without asking the page. Functions with no distinct
    // channel get separate lines, and a channel without a function gets none.
    static QStringList tableOf(const QList<int> &map)
    {
        QList<QPair<int, int>> pairs;
        for (int k = 0; k < map.size(); ++k)
            pairs.append({map.at(k), k});
        // Only channels are compared; the stable sort keeps functions on one channel in code
        // order. In the half-done map both 0 and 5 have channel 5, so COLLECTIVE comes before
        // THROTTLE.
        std::stable_sort(pairs.begin(), pairs.end(), [](auto a, auto b) { return a.first < b.first; });
        QStringList out;
        for (const auto &[channel, k] : pairs)
            out.append(QStringLiteral("Kanal %1: %2").arg(channel + 1).arg(enumName(ControlFunction(k))));
        return out;
    }
    // Takes the channel as shown, counted from 1, and returns the first cell on it; on a shared
    // channel one cell is enough, since a tap selects them all. The callers click the result
    // unchecked, so the channel must have a function.
    static ChannelCell *cellOf(RxControlPage *page, int channel)
    {
        for (ChannelCell *c : page->cells()) {
            if (c->property("channel").toInt() == channel)
                return c;
        }
        return nullptr;
    }

    // Declared before the host because members are destroyed in reverse order: the host goes first
    // here too, as in cleanup.
    std::unique_ptr<ReceiverPageRig> rig;
    std::unique_ptr<MenuPageHost> host;
};

// Supplies main with an application object, which the widgets need. The moc output is included
// after it because the test class is defined in this source and not in a header.
QTEST_MAIN(TstFunctionAssignmentPage)
#include "tst_function_assignment_page.moc"
