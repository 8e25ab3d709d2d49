// The pages of the Rescue section beyond what they share with the other
// menu pages: the mode of each bank chosen by picture, the four flags of one
// parameter word, the pitch page's two boxes per bank, the menu commands
// from the pitch page to the trim page and back, and a trim page that keeps
// one box whatever the bank switching.

#include "ui/pages/menu/rescue/rescue_pages.h"
#include "ui/kit/framed_picture.h"

#include "menu_page_rig.h"

#include <QCheckBox>
#include <algorithm>
#include <QPushButton>
#include <QTest>

namespace {

using Answer = FakeQvDevice::Answer;

// The check boxes of a bank's flag rows, in screen order.
QList<QCheckBox *> bankFlagRows(QWidget *page, int bank)
{
    // Relies on the page creating its check boxes bank by bank, four for each and no others: bank
    // 1 is entries 4 to 7. For a bank that is not there the list comes back short, which is why
    // flagRows checks its size first.
    QList<QCheckBox *> rows = page->findChildren<QCheckBox *>();
    return rows.mid(4 * bank, 4);
}

// Two digits make one byte, so "000309" gives the three bytes 00 03 09.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// Lets the answer be a column of the test data; the macro needs global scope, so it cannot move
// into the unnamed namespace above.
Q_DECLARE_METATYPE(FakeQvDevice::Answer)

class TstRescuePages : public QObject
{
    Q_OBJECT

private slots:
    // A fresh rig for each data row, so the lists of writes and menu commands hold only what that
    // row caused.
    void init()
    {
        rig = std::make_unique<MenuPageRig>();
        rig->fillBanks();
    }
    void cleanup() { rig.reset(); }

    // --- Setup ------------------------------------------------------------------------------

    void modeShowsItsPictureAndLabel_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("picture");
        QTest::newRow("0") << 0 << "OFF" << "vnplus/rescue/RescueMode_off.png";
        QTest::newRow("1") << 1 << "Stabilization Mode" << "vnplus/rescue/RescueMode_hover.png";
        QTest::newRow("2") << 2 << "Rescue Mode" << "vnplus/rescue/RescueMode_Rescue.png";
        // Shares its picture with mode 2, as mode 5 does with mode 4. The picture alone does not
        // tell these modes apart, so the label is checked as well.
        QTest::newRow("3") << 3 << "Rescue with Collective" << "vnplus/rescue/RescueMode_Rescue.png";
        QTest::newRow("4") << 4 << "3D Mode" << "vnplus/rescue/RescueMode_3D.png";
        QTest::newRow("5") << 5 << "3D Mode with Collective" << "vnplus/rescue/RescueMode_3D.png";
        // A device whose range is wider than the table: the number, no picture.
        QTest::newRow("9") << 9 << "9" << "";
    }
    void modeShowsItsPictureAndLabel()
    {
        QFETCH(int, mode);
        QFETCH(QString, label);
        QFETCH(QString, picture);
        // The upper limit of 9 makes the last row a legal value of the record although the page
        // knows just the modes 0 to 5.
        rig->setRecord(10401, 0, 9, 0, mode);
        MenuPageHost host;
        auto *page = new RescIntroPage(rig->device.get(), &host);
        host.show();
        PictureChoice *choice = page->modeChoice(0);
        QCOMPARE(choice->button()->text(), label);
        // The button's text names the mode alone; the accessible name adds the bank, counted from
        // 1, and the setting.
        QCOMPARE(choice->button()->accessibleName(), QStringLiteral("Bank 1: Velmora setup: ") + label);
        QCOMPARE(choice->picture()->asset(), picture);
        QCOMPARE(choice->picture()->hasPicture(), !picture.isEmpty());
        choice->button()->click();
        // Six tiles whatever the record's range. For mode 9 none of them is highlighted, rather
        // than a wrong one.
        QCOMPARE(choice->picker()->tiles().size(), 6);
        QCOMPARE(choice->picker()->highlighted(), mode < 6 ? std::optional<int>(mode) : std::nullopt);
        // Closes the picker without a choice.
        choice->picker()->reject();
    }

    void modeOfOneBank_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("taken") << Answer::accept;
        QTest::newRow("refused") << Answer::refuse;
    }
    void modeOfOneBank()
    {
        QFETCH(Answer, answer);
        // With 4 in parameter 2500 the page shows three banks, which the test needs to see that a
        // choice stays within its own bank.
        rig->setRecord(2500, 0, 255, 0, 4);
        rig->setAnswer(answer);
        MenuPageHost host;
        auto *page = new RescIntroPage(rig->device.get(), &host);
        host.show();
        page->modeChoice(1)->button()->click();
        GridPickerDialog *picker = page->modeChoice(1)->picker();
        // Choosing a tile sends nothing by itself. The empty write list after settle proves it,
        // and confirm below is what writes.
        picker->selectTile(3);
        picker->selectDefault(); // only moves the highlight
        rig->settle();
        QVERIFY(rig->writesSeen().isEmpty());
        picker->selectTile(4);
        picker->confirm();
        rig->settle();
        // The number belongs to the second bank: 10401 + 1000 x 1 = 11401. The tile chosen last
        // counts, and the earlier choice of 3 leaves no write.
        QCOMPARE(rig->writesSeen(), (QList<QPair<int, int>>{{11401, 4}}));
        // After a refusal the text and the picture both show the mode the device still has, not
        // the one picked.
        const bool taken = answer == Answer::accept;
        QCOMPARE(page->modeChoice(1)->button()->text(), taken ? QStringLiteral("3D Mode") : QStringLiteral("OFF"));
        QCOMPARE(page->modeChoice(1)->picture()->asset(),
                 taken ? QStringLiteral("vnplus/rescue/RescueMode_3D.png") : QStringLiteral("vnplus/rescue/RescueMode_off.png"));
        for (int bank : {0, 2})
            QCOMPARE(page->modeChoice(bank)->button()->text(), QStringLiteral("OFF"));

        // Picking the mode shown writes nothing.
        page->modeChoice(1)->button()->click();
        // In the refused row the mode shown is OFF, so confirming must not send the refused 4
        // again.
        page->modeChoice(1)->picker()->confirm();
        rig->settle();
        QCOMPARE(rig->writesSeen().size(), 1);
    }

    // --- Parameters -------------------------------------------------------------------------

    void flagRows_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("written");
        // Each row stands for one bit of the word: 0x04 level before turning, 0x20 lock pitch,
        // 0x40 not upright, 0x80 auto deactivation. Here 0x9F has 0x04 and 0x80 set, and ticking
        // lock pitch adds 0x20, which gives 0xBF.
        QTest::newRow("0x9F: tick lock pitch") << 0x9F << QList<bool>{true, false, false, true} << 1 << 0xBF;
        // Clearing takes away just the one bit: 0xBF without 0x04 is 0xBB.
        QTest::newRow("0xBF: clear level before turning") << 0xBF << QList<bool>{true, true, false, true} << 0 << 0xBB;
        QTest::newRow("0: tick not upright") << 0 << QList<bool>{false, false, false, false} << 2 << 0x40;
        QTest::newRow("0xFF: clear auto deactivation") << 0xFF << QList<bool>{true, true, true, true} << 3 << 0x7F;
        // 0x1B is made of 0x10, 0x08, 0x02 and 0x01, none of which has a row, so no box is ticked.
        // They have to survive the write: 0x1B with 0x80 is 0x9B.
        QTest::newRow("0x1B: the other bits stay") << 0x1B << QList<bool>{false, false, false, false} << 3 << 0x9B;
    }
    void flagRows()
    {
        QFETCH(int, word);
        QFETCH(QList<bool>, ticked);
        QFETCH(int, row);
        QFETCH(int, written);
        rig->setRecord(2500, 0, 255, 0, 4);
        // The same word of each bank lies 1000 apart: 10402, 11402 and 12402.
        for (int bank = 0; bank < 3; ++bank)
            rig->setRecord(10402 + 1000 * bank, 0, 255, 0, word);
        MenuPageHost host;
        auto *page = new RescParamPage(rig->device.get(), &host);
        host.show();
        const QStringList labels = {"Level before turning", "Lock pitch position", "Don't engage when upright",
                                    "Auto deactivation"};
        QList<QPair<int, int>> expected;
        for (int bank = 0; bank < 3; ++bank) {
            const QList<QCheckBox *> rows = bankFlagRows(page, bank);
            QCOMPARE(rows.size(), 4);
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(rows.at(i)->text(), labels.at(i));
                QCOMPARE(rows.at(i)->accessibleName(), labels.at(i));
                QCOMPARE(rows.at(i)->isChecked(), ticked.at(i));
            }
            // The three clicks follow each other without settling, so the writes pile up. They
            // still have to arrive one for each bank, in the order of the clicks.
            rows.at(row)->click();
            expected.append({10402 + 1000 * bank, written});
        }
        rig->settle();
        QCOMPARE(rig->writesSeen(), expected);
        for (int bank = 0; bank < 3; ++bank)
            QCOMPARE(bankFlagRows(page, bank).at(row)->isChecked(), !ticked.at(row));
    }

    // A word the device's record cannot hold is refused before anything is
    // sent; the row stays as the device has it, and the pilot is told.
    void aFlagOutsideTheRecordsRangeIsRefused()
    {
        // The limit is 127 and the word 0x7F fills it. Auto deactivation would add 0x80 and make
        // 0xFF, or 255, which is out of range.
        rig->setRecord(10402, 0, 127, 0, 0x7F);
        MenuPageHost host;
        auto *page = new RescParamPage(rig->device.get(), &host);
        host.show();
        QCheckBox *autoOff = bankFlagRows(page, 0).at(3);
        QVERIFY(!autoOff->isChecked());
        // A ticked first row shows that the page has read the word, so the clear box above is not
        // just an empty page.
        QVERIFY(bankFlagRows(page, 0).at(0)->isChecked());
        autoOff->click();
        rig->settle();
        QVERIFY(rig->writesSeen().isEmpty());
        // The click itself ticks the box, so the page has to take the tick back.
        QVERIFY(!autoOff->isChecked());
        QCOMPARE(rig->device->parameter(10402)->value(), 0x7F);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Error saving parameter : 10402")});
    }

    void aRefusedFlagKeepsTheRow()
    {
        rig->setAnswer(Answer::refuse);
        MenuPageHost host;
        auto *page = new RescParamPage(rig->device.get(), &host);
        host.show();
        QCheckBox *lock = bankFlagRows(page, 0).at(1);
        lock->click();
        rig->settle();
        // Unlike a word out of range, this one is sent: lock pitch on a word of 0 is 0x20. The
        // device's refusal then has to undo the tick and leave the value at 0.
        QCOMPARE(rig->writesSeen(), (QList<QPair<int, int>>{{10402, 0x20}}));
        QVERIFY(!lock->isChecked());
        QCOMPARE(rig->device->parameter(10402)->value(), 0);
    }

    // --- Pitch and trim: the menu point they hold -------------------------------------------

    void fromPitchToTrimAndBack()
    {
        // Both pages share one device and are never settled in between, so the five commands queue
        // up. 000309 enters the pitch page's point, 000300 the trim page's, and 000000 leaves
        // either. None may be dropped or overtake another, or the device would end in the wrong
        // point.
        MenuPageHost host;
        auto *pitch = new RescPitchPage(rig->device.get(), &host);
        auto *trim = new RescueTrimPage(rig->device.get(), &host);
        pitch->onPageEnter();
        pitch->onPageExit();
        trim->onPageEnter();
        trim->onPageExit();
        pitch->onPageEnter();
        rig->settle();
        QCOMPARE(rig->menuCommands(),
                 (QList<QByteArray>{hex("000309"), hex("000000"), hex("000300"), hex("000000"), hex("000309")}));
    }

    // The measuring position not taken: the pilot is told, once per turn of
    // the page; an answer for a turn that is over tells nothing.
    void pitchPageTellsWhenNotMeasuring_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("leaveAtOnce");
        QTest::addColumn<QString>("told");
        const QString refused = QStringLiteral("The device did not take its measuring position: the pitch you "
                                               "measure now is not the rescue pitch. Open the page again to retry.");
        QTest::newRow("taken") << "accept" << false << QString();
        QTest::newRow("refused") << "refuse" << false << refused;
        // Asked again without an answer either: not a refusal.
        QTest::newRow("unanswered") << "silent" << false
                                    << "The device did not answer: it may or may not stand in its measuring position, "
                                       "so the pitch you measure now may not be the rescue pitch. Open the page again "
                                       "to retry.";
        QTest::newRow("refused after the page was left") << "refuse" << true << QString();
    }
    void pitchPageTellsWhenNotMeasuring()
    {
        QFETCH(QString, answer);
        QFETCH(bool, leaveAtOnce);
        QFETCH(QString, told);
        const QByteArray enter = hex("000309");
        // Matches the enter payload alone, so other commands, such as the leave, are answered as
        // usual. Asking again sends the same payload and is dropped too.
        rig->link.drop = [answer, enter](const FakeDeviceLink::Request &r) {
            return answer == QLatin1String("silent") && r.cmd == SysCommand::CMDMenuControl && r.payload == enter;
        };
        // The single byte 1 is a refusal; an empty optional leaves the answer to the fake device.
        rig->link.answer = [answer, enter](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
            if (answer == QLatin1String("refuse") && r.cmd == SysCommand::CMDMenuControl && r.payload == enter)
                return QByteArray(1, 1);
            return std::nullopt;
        };
        MenuPageHost host;
        auto *page = new RescPitchPage(rig->device.get(), &host);
        page->onPageEnter();
        // Leaves before the clock moves, so the refusal comes in when the turn is already over.
        if (leaveAtOnce)
            page->onPageExit();
        rig->settle();
        // The whole list is compared, so a second message for the same turn would fail as well.
        QCOMPARE(host.messages, told.isEmpty() ? QStringList{} : QStringList{told});
        QCOMPARE(rig->menuCommands().first(), enter);
    }

    void pitchBlocksHoldTwoBoxes()
    {
        rig->setRecord(2500, 0, 255, 0, 4);
        // The sliders are looked up by their German labels below, so the host has to be German.
        MenuPageHost host("de");
        auto *page = new RescPitchPage(rig->device.get(), &host);
        host.show();
        for (int bank = 0; bank < 3; ++bank) {
            QVSlider *pitch = sliderNamed(page, QStringLiteral("Rettungs-Pitch"), bank);
            QVSlider *boost = sliderNamed(page, QStringLiteral("Pitch Boost"), bank);
            QVSlider *time = sliderNamed(page, QStringLiteral("Boost Dauer"), bank);
            // Stops the test here when a slider is missing, before the parents are asked for
            // through a null pointer.
            QVERIFY(pitch && boost && time);
            // The pitch slider has a box of its own, while boost and its duration share the second
            // one.
            QVERIFY(pitch->parentWidget() != boost->parentWidget());
            QCOMPARE(boost->parentWidget(), time->parentWidget());
        }
    }

    void trimIgnoresBankSwitching()
    {
        rig->setRecord(2500, 0, 255, 0, 4);
        MenuPageHost host;
        auto *page = new RescueTrimPage(rig->device.get(), &host);
        host.show();
        // Two sliders in all, not two for each bank, although bank switching is on.
        QCOMPARE(visibleSliders(page), 2);
        QVERIFY(!showsText(page, QStringLiteral("Bank 1")));
        // Turns bank switching off while the page is shown; the page must not rebuild or hide
        // anything on the change.
        rig->setRecord(2500, 0, 255, 0, 0);
        QCOMPARE(visibleSliders(page), 2);
    }

private:
    static int visibleSliders(QWidget *page)
    {
        // Counts by visibility within the page, because findChildren also returns sliders that are
        // hidden.
        const QList<QVSlider *> sliders = page->findChildren<QVSlider *>();
        return int(std::count_if(sliders.begin(), sliders.end(), [page](QVSlider *s) { return s->isVisibleTo(page); }));
    }

    std::unique_ptr<MenuPageRig> rig;
};

QTEST_MAIN(TstRescuePages)
#include "tst_rescue_pages.moc"
