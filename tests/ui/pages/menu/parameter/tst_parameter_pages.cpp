// The pages of the Parameter section: what each binds per bank, its texts,
// and where a page goes beyond the menu-page conventions (bank switching,
// rotor direction picture, rudder trim and the tail motor, control style
// presets and the stick-parameter editor).

#include "ui/pages/menu/parameter/control_style_page.h"
#include "ui/pages/menu/parameter/flight_characteristics_page.h"
#include "ui/pages/menu/parameter/flight_trimming_page.h"
#include "ui/pages/menu/parameter/gyro_gains_page.h"
#include "ui/pages/menu/parameter/stick_parameter_editor.h"
#include "ui/pages/menu/parameter/tail_gyro_page.h"
#include "ui/kit/grid_picker_dialog.h"

#include "coro_test.h"
#include "menu_page_rig.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

using Answer = FakeQvDevice::Answer;

// Lets a data row name a page by value, so that one test body can run over several page classes.
enum class Page { gains, characteristics, tail, trim, style };

// The new page becomes a child of the parent given, so a test's host deletes it. The return after
// the switch is reached only by a value that is none of the enumerators.
DevicePage *makePage(Page page, QvDevice *device, QWidget *parent)
{
    switch (page) {
    case Page::gains: return new ParameterGainsPage(device, parent);
    case Page::characteristics: return new ParameterSwashPage(device, parent);
    case Page::tail: return new ParameterTailPage(device, parent);
    case Page::trim: return new ParameterTrimPage(device, parent);
    case Page::style: return new ParamStyle(device, parent);
    }
    return nullptr;
}

// The menu data a controller holds per menu point, answered to reads and
// taken by stores (refused for the points in refuse and the values in
// refuseValues); reads of the points in unreadable get an empty reply.
struct MenuData {
    // Keyed by menu point. A point without an entry reads as 0, so a test lists only the points it
    // cares about.
    QMap<int, int> values;
    QSet<int> refuse;
    QSet<int> refuseValues = {};
    QSet<int> unreadable = {};
    // The handler keeps a pointer to this object, so the object must stay alive and in place while
    // the link is in use. In return, a field changed after install(), such as a cleared unreadable
    // set, counts from the next request on.
    void install(FakeDeviceLink &link)
    {
        link.answer = [this](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
            // Byte 0 tells a read (3) from a store (4), byte 2 is the menu point and byte 3 the
            // value to store. Other commands and shorter payloads get no answer from this handler.
            if (r.cmd != SysCommand::CMDMenuControl || r.payload.size() < 3)
                return std::nullopt;
            // The cast to uchar keeps points above 127 positive where char is signed, so they
            // match the int keys of the map and the sets.
            const int point = uchar(r.payload[2]);
            // An unreadable point still gets a reply, only one without data. That is a different
            // case from nullopt, which means this handler gives no reply at all.
            if (r.payload[0] == 3)
                return unreadable.contains(point) ? QByteArray() : QByteArray(1, char(values.value(point, 0)));
            if (r.payload[0] == 4 && r.payload.size() == 4) {
                // A refusal answers with status 1 and leaves the held value as it was, so a later
                // read still gives the old one. Either the point or the value can be the cause.
                if (refuse.contains(point) || refuseValues.contains(uchar(r.payload[3])))
                    return QByteArray(1, 1);
                // Taken values are kept, so a read after a store returns what was stored. The
                // payload 04 03 16 03 puts 3 at point 22 and is answered with 0.
                values[point] = uchar(r.payload[3]);
                return QByteArray(1, 0);
            }
            return std::nullopt;
        };
    }
};

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// Makes the enum usable in QVariant, which the test data columns rely on. The macro has to stand
// at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Page)

class TstParameterPages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, so no records, writes or menu commands carry over
    // from one row to the next. Tests then overwrite single records of the filled banks.
    void init()
    {
        rig = std::make_unique<MenuPageRig>();
        rig->fillBanks();
    }
    // The host and its page are locals of the test function and are already gone here, so no page
    // outlives the device it points to.
    void cleanup() { rig.reset(); }

    void titlesFollowTheLanguage_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        QTest::newRow("gains") << Page::gains << "Gyro gains" << "Gyro Verstärkung";
        QTest::newRow("characteristics") << Page::characteristics << "Flight characteristics" << "Flugcharakteristik";
        QTest::newRow("tail") << Page::tail << "Tail gyro parameters" << "Heckgyro Parameter";
        QTest::newRow("trim") << Page::trim << "Flight trimming" << "Flugtrimmung";
        // The title is the same in both languages, so this row shows only that a language change
        // leaves it intact.
        QTest::newRow("style") << Page::style << "Control style" << "Control style";
    }
    void titlesFollowTheLanguage()
    {
        QFETCH(Page, page);
        QFETCH(QString, english);
        QFETCH(QString, german);
        MenuPageHost host;
        DevicePage *p = makePage(page, rig->device.get(), &host);
        host.show();
        QCOMPARE(p->pageTitle(*AppLocalizations::of(&host)), english);
        QVERIFY(showsText(p, english));
        // The page is already on screen at this point. Both the title it returns and the text it
        // displays have to change without the page being built again.
        host.localization.setLanguageCode(QStringLiteral("de"));
        QCOMPARE(p->pageTitle(*AppLocalizations::of(&host)), german);
        QVERIFY(showsText(p, german));
    }

    // Each slider of each page, in each bank it has: pressing plus writes
    // its own id, one step above the shown value.
    void slidersWriteTheirIdPerBank_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("id");
        // True for ids that repeat every 1000 per bank, such as 10000, 11000 and 12000. False for
        // a single id shared by all banks, which has just one slider.
        QTest::addColumn<bool>("perBank");
        QTest::newRow("swashplate gain") << Page::gains << "Swashplate gain" << 10000 << true;
        QTest::newRow("cyclic feedforward") << Page::gains << "Cyclic feedforward" << 10004 << true;
        QTest::newRow("tail gyro gain") << Page::gains << "Tail gyro gain" << 10100 << true;
        QTest::newRow("tail dynamic binds the rescue gain") << Page::gains << "Tail dynamic" << 10400 << true;
        QTest::newRow("stick deadzone") << Page::characteristics << "Stick deadzone" << 1301 << false;
        QTest::newRow("speedflight dampening") << Page::characteristics << "Speedflight dampening" << 10005 << true;
        QTest::newRow("pitch boost") << Page::characteristics << "Pitch boost" << 10820 << true;
        QTest::newRow("cyclic acceleration") << Page::characteristics << "Cyclic acceleration" << 10821 << true;
        QTest::newRow("rudder consistency") << Page::tail << "Rudder consistency" << 10102 << true;
        QTest::newRow("pitch feedforward") << Page::tail << "Pitch feedforward" << 10110 << true;
        QTest::newRow("tail cyclic feedforward") << Page::tail << "Cyclic feedforward" << 10111 << true;
        QTest::newRow("roll trim") << Page::trim << "Roll" << 1331 << false;
        QTest::newRow("pitch trim") << Page::trim << "Pitch" << 1332 << false;
        QTest::newRow("collective trim") << Page::trim << "Collective" << 1330 << false;
        QTest::newRow("rudder trim") << Page::trim << "Rudder" << 1333 << false;
    }
    void slidersWriteTheirIdPerBank()
    {
        QFETCH(Page, page);
        QFETCH(QString, caption);
        QFETCH(int, id);
        QFETCH(bool, perBank);
        rig->setRecord(id, -5, 120, 0, 7); // room on both sides in every model
        // Each bank holds a different value, so a slider bound to the wrong bank is noticed. For
        // id 10004 the third bank's record is 12004, which shows 9 and is written as 10.
        for (int bank = 1; perBank && bank < 3; ++bank)
            rig->setRecord(id + 1000 * bank, -5, 120, 0, 7 + bank);
        // Turns bank switching on before the page is made, so that all three blocks are there to
        // be searched.
        rig->setRecord(2500, 0, 255, 0, 4);
        MenuPageHost host;
        DevicePage *p = makePage(page, rig->device.get(), &host);
        host.show();
        QList<QPair<int, int>> expected;
        for (int bank = 0; bank < (perBank ? 3 : 1); ++bank) {
            // The last argument picks among sliders with the same caption, counted from 0 in the
            // order of the banks.
            QVSlider *slider = sliderNamed(p, caption, bank);
            QVERIFY2(slider, qPrintable(caption));
            QCOMPARE(slider->valueText(), QString::number(7 + bank));
            QCOMPARE(slider->accessibleName(), caption);
            slider->plusButton()->click();
            expected.append({id + 1000 * bank, 8 + bank});
        }
        // Asking for one slider more than expected must find nothing, which rules out an extra
        // block or a shared value shown once per bank.
        QVERIFY(!sliderNamed(p, caption, perBank ? 3 : 1));
        rig->settle();
        // The whole list is compared, so a write to another id, a doubled write or a changed order
        // fails as well.
        QCOMPARE(rig->writesSeen(), expected);
    }

    // With one bank in use a page makes the first bank block only; bank
    // switching makes the others as it shows them, bound to their own bank.
    void bankBlocksAreMadeWhenFirstShown_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("id");
        QTest::newRow("gains") << Page::gains << "Swashplate gain" << 10000;
        QTest::newRow("characteristics") << Page::characteristics << "Pitch boost" << 10820;
        QTest::newRow("tail") << Page::tail << "Rudder consistency" << 10102;
    }
    void bankBlocksAreMadeWhenFirstShown()
    {
        QFETCH(Page, page);
        QFETCH(QString, caption);
        QFETCH(int, id);
        for (int bank = 0; bank < 3; ++bank)
            rig->setRecord(id + 1000 * bank, -5, 120, 0, 7 + bank);
        // With the switching bit clear the page starts with one block, although the records of the
        // other banks are already filled.
        rig->setRecord(2500, 0, 255, 0, 0);
        MenuPageHost host;
        DevicePage *p = makePage(page, rig->device.get(), &host);
        host.show();
        QVERIFY(sliderNamed(p, caption, 0));
        // A null result means that the second block was not made at all. A block that was merely
        // hidden would still be found, as the end of this test shows.
        QVERIFY(!sliderNamed(p, caption, 1));
        QVERIFY(!showsText(p, QStringLiteral("Bank 2")));

        // The record changes while the page is open, so the page has to follow the device without
        // being shown again.
        rig->setRecord(2500, 0, 255, 0, 4);
        for (int bank = 1; bank < 3; ++bank) {
            QVSlider *slider = sliderNamed(p, caption, bank);
            QVERIFY(slider);
            QVERIFY(slider->isVisibleTo(&host));
            QCOMPARE(slider->valueText(), QString::number(7 + bank));
            slider->plusButton()->click();
        }
        QVERIFY(showsText(p, QStringLiteral("Bank 3")));
        rig->settle();
        // The first bank's slider was not pressed and must not appear. For the gains row the
        // writes are 11000 with 9 and 12000 with 10, one above the 8 and 9 shown.
        QCOMPARE(rig->writesSeen(), (QList<QPair<int, int>>{{id + 1000, 9}, {id + 2000, 10}}));

        // Back to one bank: the blocks made stay, hidden.
        rig->setRecord(2500, 0, 255, 0, 0);
        // The slider is used without a null check because the block must still exist; only its
        // visibility is in question.
        QVERIFY(!sliderNamed(p, caption, 1)->isVisibleTo(&host));
        QVERIFY(!showsText(p, QStringLiteral("Bank 2")));
    }

    // The written word is the old one with the bit of value 4 flipped and the others kept: 7
    // becomes 3, 3 becomes 7 and 251 becomes 255. Writing plain 0 or 4 would pass the first two
    // rows and fail the rest.
    void bankSwitching_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("written");
        QTest::newRow("4: disable") << 4 << true << 0;
        QTest::newRow("0: enable") << 0 << false << 4;
        QTest::newRow("7: only bit 4 goes") << 7 << true << 3;
        QTest::newRow("3: only bit 4 comes") << 3 << false << 7;
        QTest::newRow("251: all bits but 4") << 251 << false << 255;
    }
    void bankSwitching()
    {
        QFETCH(int, word);
        QFETCH(bool, active);
        QFETCH(int, written);
        rig->setRecord(2500, 0, 255, 0, word);
        MenuPageHost host;
        auto *page = new ParameterGainsPage(rig->device.get(), &host);
        host.show();
        RadioButtonBox *toggle = page->bankSwitchToggle();
        // The toggle knows two values, 1 for the positive segment and -1 for the negative one,
        // whatever the other bits of the word are.
        QCOMPARE(toggle->value(), active ? 1 : -1);
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Bank switching"));
        QCOMPARE(toggle->negativeSegment()->text(), QStringLiteral("Disabled"));
        QCOMPARE(toggle->positiveSegment()->text(), QStringLiteral("Active"));
        (active ? toggle->negativeSegment() : toggle->positiveSegment())->click();
        rig->settle();
        QCOMPARE(rig->writesSeen(), (QList<QPair<int, int>>{{2500, written}}));
        QCOMPARE(toggle->value(), active ? -1 : 1);
        // Bank 3 is visible exactly when switching is on, so its caption tells whether the blocks
        // followed the write.
        QCOMPARE(showsText(page, QStringLiteral("Bank 3")), !active);

        // Refused: the toggle and the blocks stay with the device.
        rig->setAnswer(Answer::refuse);
        (active ? toggle->positiveSegment() : toggle->negativeSegment())->click();
        // This click asks for the state the row began with. Because the device refuses, toggle and
        // blocks must still show the state after the first, accepted click.
        rig->settle();
        QCOMPARE(toggle->value(), active ? -1 : 1);
        QCOMPARE(showsText(page, QStringLiteral("Bank 3")), !active);
        // The list holds this one message only, so the accepted write before it reported nothing.
        QCOMPARE(host.messages, QStringList{QStringLiteral("Error saving parameter : 2500")});
    }

    void rotorDirectionPicture_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("clockwise");
        QTest::newRow("1: clockwise") << 1 << true;
        QTest::newRow("-1: counter-clockwise") << -1 << false;
        QTest::newRow("0 is counter-clockwise too") << 0 << false;
    }
    void rotorDirectionPicture()
    {
        QFETCH(int, value);
        QFETCH(bool, clockwise);
        rig->setRecord(1002, -1, 1, 1, value);
        MenuPageHost host;
        auto *page = new ParameterTailPage(rig->device.get(), &host);
        host.show();
        auto *toggle = page->findChild<RadioButtonBox *>();
        // Only the value 1 means clockwise. For 0 the check asks just that the toggle is not at 1,
        // and the picture below must be the counter-clockwise one.
        QCOMPARE(toggle->value() == 1, clockwise);
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Rotor direction"));
        // Reads the property anew on each call, so the same lambda serves before and after the
        // writes.
        const auto picture = [page] { return page->picture()->property("asset").toString(); };
        QCOMPARE(picture(), ParameterTailPage::rotorPicture(clockwise ? 1 : -1));
        // The asset name alone would not show that an image was found and loaded under it.
        QVERIFY(!page->picture()->pixmap().isNull());

        // A refused write keeps the picture; a taken one turns it.
        rig->setAnswer(Answer::refuse);
        (clockwise ? toggle->negativeSegment() : toggle->positiveSegment())->click();
        rig->settle();
        QCOMPARE(picture(), ParameterTailPage::rotorPicture(clockwise ? 1 : -1));
        rig->setAnswer(Answer::accept);
        (clockwise ? toggle->negativeSegment() : toggle->positiveSegment())->click();
        rig->settle();
        // Looks at the last write only, so it does not matter whether the refused attempt is in
        // the list too.
        QCOMPARE(rig->writesSeen().last(), (QPair<int, int>{1002, clockwise ? -1 : 1}));
        QCOMPARE(picture(), ParameterTailPage::rotorPicture(clockwise ? -1 : 1));
    }

    void rudderTrimOnlyWithoutTailMotor_data()
    {
        QTest::addColumn<int>("appType");
        QTest::addColumn<bool>("rudder");
        QTest::newRow("0x0007, as in demo mode") << 0x0007 << true;
        // Differs from the row above only in bit 0x0008, so the rudder box depends on that bit
        // alone here.
        QTest::newRow("0x000F: tail motor") << 0x000F << false;
    }
    void rudderTrimOnlyWithoutTailMotor()
    {
        QFETCH(int, appType);
        QFETCH(bool, rudder);
        rig->device->setAppType(AppType(appType));
        MenuPageHost host;
        auto *page = new ParameterTrimPage(rig->device.get(), &host);
        host.show();
        QCOMPARE(page->rudderBox()->isVisible(), rudder);
        // The collective slider must stay visible in both rows, so hiding the rudder does not take
        // its neighbours along.
        QVERIFY(sliderNamed(page, QStringLiteral("Collective"))->isVisible());
        // The VnPlus table gives the rudder more travel than the swashplate trims.
        QCOMPARE(sliderNamed(page, QStringLiteral("Rudder"))->max(), 1200);
        QCOMPARE(sliderNamed(page, QStringLiteral("Roll"))->max(), 800);
        // Checked again on every showing.
        rig->device->setAppType(AppType(appType ^ AppType::FEATURE_TAIL_MOTOR));
        // The app type has just been flipped to the other case. Hiding and showing the host brings
        // a new show event to the page, after which the rudder box must have switched too.
        host.hide();
        host.show();
        QCOMPARE(page->rudderBox()->isVisible(), !rudder);
    }

    // Entering selects menu 3 at point 0, and leaving sends zeros for both, which ends the hold.
    // The hooks are called directly, so the host need not be shown.
    void trimPageHoldsTheTrimPoint()
    {
        MenuPageHost host;
        auto *page = new ParameterTrimPage(rig->device.get(), &host);
        page->onPageEnter();
        page->onPageExit();
        rig->settle();
        QCOMPARE(rig->menuCommands(), (QList<QByteArray>{hex("000300"), hex("000000")}));
    }

    void helpPanels_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("start");
        QTest::newRow("gains") << Page::gains << "Gains" << "See online manual";
        QTest::newRow("characteristics") << Page::characteristics << "Quicktrim" << "Here you can adjust swashplate";
        QTest::newRow("tail") << Page::tail << "Quicktrim" << "Here you can adjust swashplate";
        QTest::newRow("trim") << Page::trim << "Quicktrim" << "Here you can adjust swashplate";
        QTest::newRow("style") << Page::style << "ControlStyle" << "See online manual";
    }
    void helpPanels()
    {
        QFETCH(Page, page);
        QFETCH(QString, manual);
        QFETCH(QString, start);
        MenuPageHost host;
        DevicePage *p = makePage(page, rig->device.get(), &host);
        host.show();
        // Help is requested through the device and the page reacts by making its drawer, which is
        // why the drawer is looked up only afterwards.
        rig->device->openHelp();
        auto *drawer = p->findChild<PageHelpDrawer *>();
        QVERIFY(drawer);
        const auto labels = drawer->findChildren<QLabel *>();
        // The rows give just the beginning of the help text, so the rest can be reworded without
        // breaking the test.
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text().startsWith(start); }));
        // The host collects the requested manual pages in a list, so the name a page passes can be
        // compared directly.
        drawer->findChild<QPushButton *>(QStringLiteral("onlineManualLink"))->click();
        QCOMPARE(host.manualPages, QStringList{manual});
    }

    // --- Control style ----------------------------------------------------------------

    void presetOfMenuData_data()
    {
        // Data from 0 to 3 names a preset directly, and larger bytes such as 5, 200 or 255 all
        // count as 4, the custom style.
        QTest::addColumn<int>("data");
        QTest::addColumn<int>("preset");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("4 custom") << 4 << 4;
        QTest::newRow("5") << 5 << 4;
        QTest::newRow("200") << 200 << 4;
        QTest::newRow("255") << 255 << 4;
        // 0x102 is 258, whose low byte is 2. Without cutting off the upper byte it would count as
        // custom.
        QTest::newRow("low byte only") << 0x102 << 2;
    }
    void presetOfMenuData()
    {
        QFETCH(int, data);
        QFETCH(int, preset);
        QCOMPARE(ParamStyle::presetIndex(data), preset);
    }

    void entryReadsThePresetsOfAllBanks()
    {
        // Points 1, 22 and 25 hold the presets of the three banks, which appear as 01, 16 and 19
        // in the hex requests below.
        MenuData menu{{{1, 2}, {22, 4}, {25, 3}}, {}};
        menu.install(rig->link);
        MenuPageHost host;
        auto *page = new ParamStyle(rig->device.get(), &host);
        host.show();
        // Before the first read the page shows preset 0, whose caption begins with a space.
        QCOMPARE(page->presetButton(0)->text(), QStringLiteral(" Beginner"));
        page->onPageEnter();
        QVERIFY(page->loading());
        rig->device->openHelp(); // held back while loading
        QVERIFY(!page->findChild<PageHelpDrawer *>());
        rig->settle();
        QVERIFY(!page->loading());
        // One bank block shows, but all three banks are read, in order.
        QCOMPARE(rig->menuCommands(), (QList<QByteArray>{hex("030301"), hex("030316"), hex("030319")}));
        QCOMPARE(page->style(0), 2);
        QCOMPARE(page->style(1), 4);
        QCOMPARE(page->style(2), 3);
        QCOMPARE(page->presetButton(0)->text(), QStringLiteral("Pro"));
        rig->device->openHelp();
        QVERIFY(page->findChild<PageHelpDrawer *>());
    }

    // A bank whose preset the device does not give says so (not "Custom",
    // which is a style of its own); the user is told once, and the next
    // visit reads again.
    void unreadablePreset_data()
    {
        QTest::addColumn<bool>("silent");     // no answer at all, else an empty reply
        QTest::addColumn<QList<int>>("unread");  // banks whose read fails
        QTest::newRow("silent device: every bank") << true << QList<int>{0, 1, 2};
        QTest::newRow("empty reply for bank 2") << false << QList<int>{1};
        QTest::newRow("every read answered") << false << QList<int>{};
    }
    void unreadablePreset()
    {
        QFETCH(bool, silent);
        QFETCH(QList<int>, unread);
        // Bank 3 holds 255, a value that was read and counts as custom. It must stay distinct from
        // a bank that could not be read.
        MenuData menu{{{1, 3}, {22, 4}, {25, 255}}, {}};
        // Filled after construction but before the first request, which is early enough because
        // the handler looks the set up on each read.
        for (int bank : unread)
            menu.unreadable.insert(int(ParamStyle::presetPoint(bank)));
        menu.install(rig->link);
        // With this command silenced no reply comes at all, so each read ends by its time-out and
        // not by an empty reply.
        if (silent)
            rig->link.silentCommands.insert(SysCommand::CMDMenuControl);
        MenuPageHost host("de");
        auto *page = new ParamStyle(rig->device.get(), &host);
        host.show();
        page->onPageEnter();
        // Taken from the rig's scheduler, the clock that the time-outs are measured against below.
        const qint64 start = rig->scheduler.nowMs();
        QVERIFY(rig->runUntil([&] { return !page->loading(); }, 2000));
        if (silent) {
            // Three reads one after the other, each waiting out its time-out.
            const qint64 took = rig->scheduler.nowMs() - start;
            // The bounds allow 100 to just under 200 ms per read on average. Reads sent side by
            // side would finish sooner, and waiting twice as long for each would reach the upper
            // bound.
            QVERIFY2(took >= 300 && took < 600, qPrintable(QString::number(took)));
        }
        const QList<int> stored{3, ParamStyle::kCustom, ParamStyle::kCustom};
        for (int bank = 0; bank < 3; ++bank)
            QCOMPARE(page->style(bank), unread.contains(bank) ? ParamStyle::kNotRead : stored.at(bank));
        QCOMPARE(page->presetButton(0)->text(), unread.contains(0) ? QStringLiteral("Nicht gelesen") : QStringLiteral("Extreme"));
        // One message covers the visit, even when all three banks fail.
        QCOMPARE(host.messages.size(), unread.isEmpty() ? 0 : 1);

        // The next visit reads again, and a device that answers now is believed.
        rig->link.silentCommands.clear();
        menu.unreadable.clear();
        page->onPageExit();
        // Leaving and entering again is what starts the second round of reads. All banks are read
        // again, including those that had answered.
        page->onPageEnter();
        rig->settle();
        for (int bank = 0; bank < 3; ++bank)
            QCOMPARE(page->style(bank), stored.at(bank));
        // Three requests per visit, so a failed read is not repeated within the same visit.
        QCOMPARE(rig->menuCommands().size(), 6);
        // The count is the same as after the first visit, so the successful one adds no message.
        QCOMPARE(host.messages.size(), unread.isEmpty() ? 0 : 1);
    }

    // Picks made one after the other before the device answered: a refused
    // one goes back to the preset the device last confirmed, never to a pick
    // it refused.
    void presetRefusals_data()
    {
        QTest::addColumn<QList<int>>("picks");
        // These are preset values and not positions in the list of picks: a value listed here is
        // refused whenever it is sent.
        QTest::addColumn<QList<int>>("refused");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("messages");
        // The device holds Sport (1) for bank 1.
        QTest::newRow("one pick refused: the device's") << QList<int>{2} << QList<int>{2} << 1 << 1;
        QTest::newRow("two picks refused in a row: the device's, not the first pick")
            << QList<int>{2, 3} << QList<int>{2, 3} << 1 << 2;
        // The device goes from 1 to 2 with the first pick and refuses 3, so the page must fall
        // back to 2 and not to the 1 it read on entry.
        QTest::newRow("first taken, second refused: the first") << QList<int>{2, 3} << QList<int>{3} << 2 << 1;
        QTest::newRow("first refused, second taken: the second") << QList<int>{2, 3} << QList<int>{2} << 3 << 1;
        // Presets 0 and 2 are taken in turn and 3 is refused. The fallback is 2, the latest
        // confirmed value, not the first one taken.
        QTest::newRow("three picks, the last refused: the one before") << QList<int>{0, 2, 3} << QList<int>{3} << 2 << 1;
    }
    void presetRefusals()
    {
        QFETCH(QList<int>, picks);
        QFETCH(QList<int>, refused);
        QFETCH(int, shown);
        QFETCH(int, messages);
        MenuData menu{{{1, 1}}, {}};
        menu.refuseValues = QSet<int>(refused.begin(), refused.end());
        menu.install(rig->link);
        MenuPageHost host;
        auto *page = new ParamStyle(rig->device.get(), &host);
        host.show();
        page->onPageEnter();
        rig->settle();
        QCOMPARE(page->style(0), 1);
        // Nothing settles between the picks, so all of them are made before the first answer is
        // handled.
        for (int preset : picks)
            page->choosePreset(0, preset);
        // The page already shows the latest pick while the answers are outstanding; the device's
        // verdict counts only after settling.
        QCOMPARE(page->style(0), picks.last());
        rig->settle();
        QCOMPARE(page->style(0), shown);
        // Each refused pick is told separately, so two refusals give two messages.
        QCOMPARE(int(host.messages.size()), messages);
    }

    // While the presets are read nothing under the loading frame takes the
    // keyboard or a click: no picker, no editor, no pick to be overwritten.
    void nothingReachableWhileLoading_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("Tab and Space") << QList<int>{Qt::Key_Tab, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Space};
        QTest::newRow("Backtab and Return") << QList<int>{Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Backtab, Qt::Key_Enter};
        QTest::newRow("Space on the button that had the focus") << QList<int>{Qt::Key_Space};
    }
    void nothingReachableWhileLoading()
    {
        QFETCH(QList<int>, keys);
        MenuData menu{{{1, 2}}, {}};
        menu.install(rig->link);
        MenuPageHost host;
        auto *page = new ParamStyle(rig->device.get(), &host);
        host.show();
        // Keyboard focus is meaningful only in an active window, so the test waits for that before
        // it sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        // The focus is set before loading starts, to cover a button that is disabled while it
        // holds the keyboard.
        page->presetButton(0)->setFocus();
        page->onPageEnter();
        QVERIFY(page->loading());
        for (QPushButton *button : {page->presetButton(0), page->customizeButton(0)}) {
            QVERIFY(!button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        for (int key : keys) {
            // Keys go where a real key press would go, to the widget with the focus, or to the
            // host if none has it.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &host;
            QTest::keyClick(target, Qt::Key(key));
            // Checked after each key, so that a dialog opened by one key and closed by the next
            // cannot slip through.
            QVERIFY(!page->openDialog());
        }
        QVERIFY(!page->presetButton(0)->hasFocus());
        rig->settle();
        QVERIFY(!page->loading());
        QCOMPARE(page->style(0), 2);
        QCOMPARE(rig->menuCommands().size(), 3);  // the reads only
        QVERIFY(page->presetButton(0)->isEnabled());
        // The same button must open the picker once loading is over. This shows that it was the
        // loading state that held it back before.
        page->presetButton(0)->click();
        QVERIFY(qobject_cast<GridPickerDialog *>(page->openDialog()));
    }

    void choosingAPreset_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("taken") << false;
        QTest::newRow("refused") << true;
    }
    void choosingAPreset()
    {
        QFETCH(bool, refused);
        // The second bank's button is used below, and its block is made only while bank switching
        // is on.
        rig->setRecord(2500, 0, 255, 0, 4);
        MenuData menu{{}, {}};
        // Point 22 holds the preset of the second bank, the one whose button is pressed.
        if (refused)
            menu.refuse.insert(22);
        menu.install(rig->link);
        MenuPageHost host;
        auto *page = new ParamStyle(rig->device.get(), &host);
        host.show();

        page->presetButton(1)->click();
        auto *picker = qobject_cast<GridPickerDialog *>(page->openDialog());
        QVERIFY(picker);
        QCOMPARE(picker->tiles().size(), 5);
        // The page was not entered, so nothing was read and the bank still stands at preset 0.
        QCOMPARE(picker->highlighted(), std::optional<int>(0));
        // Selecting a tile only marks it; the choice is handed to the page by confirm().
        picker->selectTile(3);
        picker->confirm();
        // Shown at once, before the device answered.
        QCOMPARE(page->presetButton(1)->text(), QStringLiteral("Extreme"));
        rig->settle();
        if (refused) {
            // The payload stores 3 at point 0x16, which is 22, in menu 3. After a refusal the
            // stick values are not read again, since the device did not change them.
            QCOMPARE(rig->menuCommands(), QList<QByteArray>{hex("04031603")});
            QVERIFY(rig->requestsOf(SysCommand::CMDGetEEPAddrbyID).isEmpty());
            QCOMPARE(page->style(1), 0);
            QCOMPARE(host.messages, QStringList{QStringLiteral("Error saving preset of point  B - Style")});
        } else {
            QCOMPARE(rig->menuCommands(), QList<QByteArray>{hex("04031603")});
            // 0x2E18 is 11800 and the last byte asks for 9 records, so exactly the second bank's
            // stick values, 11800 to 11808, are read again after the preset took effect.
            QCOMPARE(rig->requestsOf(SysCommand::CMDGetEEPAddrbyID), QList<QByteArray>{hex("2E1809")});
            QCOMPARE(page->style(1), 3);
            QVERIFY(host.messages.isEmpty());
        }
    }

    // Confirming the preset that the bank already has must send nothing, even if another tile was
    // marked in between. What counts is the choice at the moment of confirming.
    void pickerWithoutAChange()
    {
        MenuPageHost host;
        auto *page = new ParamStyle(rig->device.get(), &host);
        host.show();
        page->presetButton(0)->click();
        auto *picker = qobject_cast<GridPickerDialog *>(page->openDialog());
        picker->selectTile(2);
        picker->selectDefault(); // back to " Beginner", still open
        QCOMPARE(picker->highlighted(), std::optional<int>(0));
        picker->confirm();
        rig->settle();
        QVERIFY(rig->menuCommands().isEmpty());
        QCOMPARE(page->style(0), 0);
    }

    void demoModeReadsNothing()
    {
        QVDeviceManager::setDemoMode(true);
        MenuPageHost host;
        auto *page = new ParamStyle(rig->device.get(), &host);
        host.show();
        page->onPageEnter();
        // No read is started in demo mode, so the page is not loading even right after entry and
        // needs no settling.
        QVERIFY(!page->loading());
        page->choosePreset(0, 2);
        rig->settle();
        QVERIFY(rig->menuCommands().isEmpty());
        // The pick stays on the page although no store was sent, as there is no answer that could
        // take it back.
        QCOMPARE(page->style(0), 2);
    }

    // --- Stick-parameter editor --------------------------------------------------------

    void editorBindsTheBanksStickParameters_data()
    {
        QTest::addColumn<int>("bank");
        QTest::newRow("bank 1") << 0;
        QTest::newRow("bank 2") << 1;
        QTest::newRow("bank 3") << 2;
    }
    void editorBindsTheBanksStickParameters()
    {
        QFETCH(int, bank);
        // The nine stick records of a bank follow each other from here: 10800 to 10808 for bank 1
        // and 12800 to 12808 for bank 3.
        const int base = 10800 + 1000 * bank;
        for (int i = 0; i < 9; ++i)
            rig->setRecord(base + i, -200, 200, 0, 50 + i);
        MenuPageHost host;
        auto *page = new ParamStyle(rig->device.get(), &host);
        host.show();
        page->openParamsEditDialog(bank);
        auto *editor = qobject_cast<StyleParamsEditDialog *>(page->openDialog());
        QVERIFY(editor);
        // The editor covers the whole host, so the page beneath it cannot be reached while it is
        // open.
        QCOMPARE(editor->geometry(), host.rect());
        QVERIFY(showsText(editor, QStringLiteral("Bank %1 - Customize").arg(bank + 1)));
        const auto sliders = editor->findChildren<QVSlider *>();
        QCOMPARE(sliders.size(), 9);
        // Screen order: collective min, max, expo; roll, pitch, rudder rate and expo.
        const QList<int> order = {0, 1, 6, 2, 4, 3, 5, 7, 8};
        const QStringList captions = {"Min", "Max", "Expo", "Rate", "Expo", "Rate", "Expo", "Rate", "Expo"};
        QList<QPair<int, int>> expected;
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(sliders.at(i)->label(), captions.at(i));
            QVERIFY(!sliders.at(i)->hasResetButton());
            // Screen order differs from id order. The third slider has offset 6, so in bank 1 it
            // shows 56 and writes 57 to id 10806.
            QCOMPARE(sliders.at(i)->valueText(), QString::number(50 + order.at(i)));
            sliders.at(i)->plusButton()->click();
            expected.append({base + order.at(i), 51 + order.at(i)});
        }
        rig->settle();
        QCOMPARE(rig->writesSeen(), expected);

        // Closing (the back arrow) re-reads the bank's preset.
        const QPointer<StyleParamsEditDialog> gone(editor);
        editor->findChild<QToolButton *>(QStringLiteral("backArrow"))->click();
        rig->settle();
        // The page was not entered in this test, so the single read after closing comes from the
        // editor's end. It asks for this bank's point only.
        QCOMPARE(rig->menuCommands(), QList<QByteArray>{QByteArray::fromHex("0303") + char(ParamStyle::presetPoint(bank))});
        // Deferred deletions are delivered explicitly, because they otherwise wait for control to
        // return to an event loop. The guarded pointer turns null only once the editor is really
        // destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!gone);
    }

    void editorInDemoMode()
    {
        QVDeviceManager::setDemoMode(true);
        MenuPageHost host;
        auto *page = new ParamStyle(rig->device.get(), &host);
        host.show();
        page->openParamsEditDialog(2);
        auto *editor = qobject_cast<StyleParamsEditDialog *>(page->openDialog());
        // The stick rows of the table have no travel.
        for (QVSlider *s : editor->findChildren<QVSlider *>()) {
            // A range without travel leaves nowhere to step, so both buttons must be disabled.
            QVERIFY(!s->minusButton()->isEnabled());
            QVERIFY(!s->plusButton()->isEnabled());
        }
        // There is no device to read the preset from after closing: the
        // bank keeps what it shows, and no read times out.
        page->choosePreset(2, 3);
        // Escape closes the editor as the back arrow does. The preset picked just before lets the
        // test notice if closing overwrites what the bank shows.
        QTest::keyClick(editor, Qt::Key_Escape);
        rig->settle();
        QVERIFY(rig->menuCommands().isEmpty());
        QCOMPARE(page->style(2), 3);
        QVERIFY(host.messages.isEmpty());
    }

private:
    // Made anew by init() and dropped by cleanup(), so it is valid only inside a test function.
    std::unique_ptr<MenuPageRig> rig;
};

QTEST_MAIN(TstParameterPages)
#include "tst_parameter_pages.moc"
