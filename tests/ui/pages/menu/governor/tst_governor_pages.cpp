// The pages of the Governor section beyond what they share with the other
// menu pages: the governor type picker, the bank blocks, the two resets of
// the gain page, and the start page's own save routine (its writes go over
// the link in demo mode too, failures name the parameter).

#include "ui/pages/menu/governor/gov_intro_page.h"
#include "ui/pages/menu/governor/gov_slider_pages.h"
#include "ui/kit/framed_picture.h"

#include "menu_page_rig.h"

#include <QPushButton>
#include <QTest>

namespace {

using Answer = FakeQvDevice::Answer;

// Expected asset names for the values 0, 1 and 2 of parameter 3000. The two values without a tile
// expect an empty string instead.
const QString offPicture = QStringLiteral("vnplus/gov/No_Gov_3D.png");
const QString electricPicture = QStringLiteral("vnplus/gov/Governormenu_A_eHeli1.png");
const QString nitroPicture = QStringLiteral("vnplus/gov/Governormenu_A_nitroHeli1.png");

} // namespace

// The data tables pass both types through addColumn and QFETCH, which need them declared as
// meta-types. The macro has to stand at global scope, outside the unnamed namespace, and ahead of
// its first use in the tables.
Q_DECLARE_METATYPE(FakeQvDevice::Answer)
Q_DECLARE_METATYPE(std::optional<int>)

class TstGovernorPages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well as before each plain test, so records,
    // answers and seen writes of one row never reach the next.
    void init()
    {
        rig = std::make_unique<MenuPageRig>();
        rig->fillBanks();
    }
    // The host in each test is a local and is already gone when this runs, so the device handed to
    // a page outlives the host.
    void cleanup() { rig.reset(); }

    // --- Governor type --------------------------------------------------------------------

    void typeShowsItsPictureAndLabel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("picture");
        // An empty optional means that no tile is highlighted. It is kept apart from tile 0, which
        // is a real choice.
        QTest::addColumn<std::optional<int>>("tile");
        QTest::newRow("0 off") << 0 << "OFF" << offPicture << std::optional<int>(0);
        QTest::newRow("1 electric") << 1 << "Electric heli" << electricPicture << std::optional<int>(1);
        QTest::newRow("2 nitro") << 2 << "Nitro heli" << nitroPicture << std::optional<int>(2);
        // Within the device's range but without a row: the number, no picture, no tile.
        QTest::newRow("3 has no row") << 3 << "3" << QString() << std::optional<int>();
        QTest::newRow("4 has no row") << 4 << "4" << QString() << std::optional<int>();
    }
    void typeShowsItsPictureAndLabel()
    {
        QFETCH(int, type);
        QFETCH(QString, label);
        QFETCH(QString, picture);
        QFETCH(std::optional<int>, tile);
        // The arguments are id, minimum, maximum, default and value. The range 0 to 4 makes 3 and
        // 4 legal values although the picker has only three tiles. The record is set before the
        // page is built, so the first display already reflects it.
        rig->setRecord(3000, 0, 4, 0, type);
        MenuPageHost host;
        auto *page = new GovIntroPage(rig->device.get(), &host);
        host.show();
        PictureChoice *choice = page->typeChoice();
        QCOMPARE(choice->button()->text(), label);
        QCOMPARE(choice->button()->accessibleName(), QStringLiteral("Integrated Governor: ") + label);
        QCOMPARE(choice->picture()->asset(), picture);
        QCOMPARE(choice->picture()->hasPicture(), !picture.isEmpty());
        choice->button()->click();
        // The picker is fetched only after the click that opens it, and the check guards the calls
        // that follow.
        GridPickerDialog *picker = choice->picker();
        QVERIFY(picker);
        QCOMPARE(picker->accessibleName(), QStringLiteral("Integrated Governor"));
        QCOMPARE(picker->tiles().size(), 3);
        QCOMPARE(picker->highlighted(), tile);
        // Whatever is shown, any of the three types can be chosen.
        picker->selectTile(1);
        picker->confirm();
        rig->settle();
        // Confirming the value already held must not cause a write: type 1 expects an empty list,
        // while type 3 expects the single write of 1 to 3000. Label and picture end up electric in
        // all rows.
        const QList<QPair<int, int>> written = type == 1 ? QList<QPair<int, int>>{} : QList<QPair<int, int>>{{3000, 1}};
        QCOMPARE(rig->writesSeen(), written);
        QCOMPARE(choice->button()->text(), QStringLiteral("Electric heli"));
        QCOMPARE(choice->picture()->asset(), electricPicture);
    }

    void typePickerEnds_data()
    {
        // The steps are a small script played by the loop in the test, so one body covers each way
        // of leaving the dialog.
        QTest::addColumn<QString>("steps"); // t<n>: tap tile n, d: Default, o: OK, c: close
        QTest::addColumn<Answer>("answer");
        // This is the value sent to the device, not the value it ends up with. A refused or
        // unanswered write still counts as sent, so those rows name a value here and yet expect
        // the old label.
        QTest::addColumn<int>("written"); // -1: nothing
        QTest::addColumn<QString>("label");
        QTest::newRow("default, OK writes 0") << "do" << Answer::accept << 0 << "OFF";
        QTest::newRow("default alone writes nothing") << "dc" << Answer::accept << -1 << "Nitro heli";
        QTest::newRow("the shown tile writes nothing") << "t2o" << Answer::accept << -1 << "Nitro heli";
        QTest::newRow("closed without OK") << "t0c" << Answer::accept << -1 << "Nitro heli";
        QTest::newRow("refused: the previous label") << "t1o" << Answer::refuse << 1 << "Nitro heli";
        QTest::newRow("silent: the previous label") << "t0o" << Answer::silent << 0 << "Nitro heli";
    }
    void typePickerEnds()
    {
        QFETCH(QString, steps);
        QFETCH(Answer, answer);
        QFETCH(int, written);
        QFETCH(QString, label);
        // Starting from 2 with default 0 keeps the outcomes apart: Default, tile 0 and tile 1 all
        // differ from the current value, and only tile 2 repeats it.
        rig->setRecord(3000, 0, 4, 0, 2);
        rig->setAnswer(answer);
        MenuPageHost host;
        auto *page = new GovIntroPage(rig->device.get(), &host);
        host.show();
        page->typeChoice()->button()->click();
        GridPickerDialog *picker = page->typeChoice()->picker();
        // A tap uses two characters: the inner increment consumes the digit, so "t2o" selects tile
        // 2 and then confirms. A "t" must therefore be followed by a digit. Any letter other than
        // t, d or o closes the dialog without confirming.
        for (int i = 0; i < steps.size(); ++i) {
            const QChar step = steps.at(i);
            if (step == QLatin1Char('t'))
                picker->selectTile(steps.at(++i).digitValue());
            else if (step == QLatin1Char('d'))
                picker->selectDefault();
            else if (step == QLatin1Char('o'))
                picker->confirm();
            else
                picker->reject();
        }
        // Label, stored value and messages are compared only after settling, because a refused or
        // silent write first has to fail before the page returns to the old value.
        rig->settle();
        using Writes = QList<QPair<int, int>>;
        const Writes expected = written < 0 ? Writes() : Writes{{3000, written}};
        QCOMPARE(rig->writesSeen(), expected);
        QCOMPARE(page->typeChoice()->button()->text(), label);
        // The expected value follows from the label, as the rows end in just two states. For "t1o"
        // with a refusal, the write of 1 is seen, but the parameter stays at 2 and the label at
        // "Nitro heli".
        QCOMPARE(rig->device->parameter(3000)->value(), label == QLatin1String("OFF") ? 0 : 2);
        // A failed write is told; nothing else is.
        QCOMPARE(host.messages.size(), answer == Answer::accept ? 0 : 1);
    }

    // In demo mode the choice must reach the parameter and the picture without any write being
    // seen, unlike on the start page, whose saves still use the link.
    void typeInDemoModeIsStoredOnly()
    {
        QVDeviceManager::setDemoMode(true);
        MenuPageHost host;
        auto *page = new GovIntroPage(rig->device.get(), &host);
        host.show();
        page->typeChoice()->button()->click();
        page->typeChoice()->picker()->selectTile(2);
        page->typeChoice()->picker()->confirm();
        rig->settle();
        QVERIFY(rig->writesSeen().isEmpty());
        QCOMPARE(rig->device->parameter(3000)->value(), 2);
        QCOMPARE(page->typeChoice()->picture()->asset(), nitroPicture);
    }

    // --- Bank settings --------------------------------------------------------------------

    void bankBlocksFollowBankSwitching_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("blocks");
        // The rows tell a test of the bit worth 4 from a comparison by size: 251 is 255 without
        // that bit and gives one block although it is larger than 4, while 5 is 4 + 1 and gives
        // three.
        for (int word : {0, 3, 251})
            QTest::addRow("%d: one block", word) << word << 1;
        for (int word : {4, 5, 255})
            QTest::addRow("%d: three blocks", word) << word << 3;
    }
    void bankBlocksFollowBankSwitching()
    {
        QFETCH(int, word);
        QFETCH(int, blocks);
        rig->setRecord(2500, 0, 255, 0, word);
        MenuPageHost host;
        auto *page = new GovBanksPage(rig->device.get(), &host);
        host.show();
        for (int bank = 0; bank < 3; ++bank) {
            QCOMPARE(showsText(page, QStringLiteral("Bank %1").arg(bank + 1)), bank < blocks);
            // A block not shown yet has not been made.
            const QVSlider *slider = sliderNamed(page, QStringLiteral("Collective Feed Forward"), bank);
            // The null test comes first because the lookup may find no slider for a hidden bank.
            // With one block, bank index 0 must be visible and indexes 1 and 2 must not.
            QCOMPARE(slider && slider->isVisible(), bank < blocks);
        }
    }

    void collectiveOfBank3WritesOnlyItsId()
    {
        // The value 4 opens all three blocks; without it the slider at index 2, shown as Bank 3,
        // could not be found and used below.
        rig->setRecord(2500, 0, 255, 0, 4);
        MenuPageHost host;
        auto *page = new GovBanksPage(rig->device.get(), &host);
        host.show();
        QVSlider *slider = sliderNamed(page, QStringLiteral("Collective Feed Forward"), 2);
        // Both signals of a drag are emitted by hand, yet one write is expected. The value 41.6
        // must be rounded to 42; cutting off the fraction would give 41.
        emit slider->changed(41.6);
        emit slider->changeEnd(41.6);
        rig->settle();
        QCOMPARE(rig->writesSeen(), (QList<QPair<int, int>>{{12300, 42}}));
        QCOMPARE(slider->valueText(), QStringLiteral("42"));
    }

    // --- Gain -------------------------------------------------------------------------------

    // Both resets show the default at once; a write the device does not take
    // returns the slider to the device's value and is told.
    void gainResets_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("id");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("gain, taken") << "Governor Gain" << 3050 << Answer::accept;
        QTest::newRow("gain, no answer") << "Governor Gain" << 3050 << Answer::silent;
        QTest::newRow("response, taken") << "Governor Response" << 3051 << Answer::accept;
        QTest::newRow("response, no answer") << "Governor Response" << 3051 << Answer::silent;
    }
    void gainResets()
    {
        QFETCH(QString, caption);
        QFETCH(int, id);
        QFETCH(Answer, answer);
        Parameter *parameter = rig->device->parameter(id);
        // One above the default makes the reset visible and lets a successful reset be told from a
        // rollback. This relies on the default lying below the parameter's maximum.
        const int before = parameter->def() + 1;
        rig->setRecord(id, parameter->min(), parameter->max(), parameter->def(), before);
        rig->setAnswer(answer);
        MenuPageHost host;
        auto *page = new GovGainPage(rig->device.get(), &host);
        host.show();
        QVSlider *slider = sliderNamed(page, caption);
        emit slider->resetRequested();
        // Checked before settling on purpose: the default has to show while the outcome of the
        // write is still open. The later checks cover what remains once it is known.
        QCOMPARE(slider->valueText(), QString::number(parameter->def()));
        rig->settle();
        const bool taken = answer == Answer::accept;
        QCOMPARE(parameter->value(), taken ? parameter->def() : before);
        QCOMPARE(slider->valueText(), QString::number(taken ? parameter->def() : before));
        QCOMPARE(host.messages, taken ? QStringList{} : QStringList{QStringLiteral("Error saving parameter : %1").arg(id)});
    }

    // --- Start parameters -----------------------------------------------------------------

    void startPageSaves_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("taken") << false << Answer::accept;
        QTest::newRow("refused") << false << Answer::refuse;
        QTest::newRow("no answer") << false << Answer::silent;
        // The page writes over the link in demo mode too.
        QTest::newRow("demo, link takes it") << true << Answer::accept;
        QTest::newRow("demo, no link answers") << true << Answer::silent;
    }
    void startPageSaves()
    {
        QFETCH(bool, demo);
        QFETCH(Answer, answer);
        // Set in each row, to false as well as true, and before the page is built.
        QVDeviceManager::setDemoMode(demo);
        rig->setAnswer(answer);
        MenuPageHost host;
        auto *page = new GovStartPage(rig->device.get(), &host);
        host.show();
        QVSlider *slow = sliderNamed(page, QStringLiteral("Slow ramp time"));
        emit slow->changed(350);
        emit slow->changeEnd(350);
        // The new value shows before the write is answered; only after settling may it fall back.
        QCOMPARE(slow->valueText(), QStringLiteral("350"));
        rig->settle();
        // The same write is expected in all five rows, whatever the mode or the answer. Only the
        // value, the text and the message below depend on whether it was taken.
        QCOMPARE(rig->writesSeen(), (QList<QPair<int, int>>{{3020, 350}}));
        const bool taken = answer == Answer::accept;
        // No record is set for 3020 in this test, so 200 is the value left by the rig's set-up, to
        // which a failed save returns.
        QCOMPARE(rig->device->parameter(3020)->value(), taken ? 350 : 200);
        QCOMPARE(slow->valueText(), taken ? QStringLiteral("350") : QStringLiteral("200"));
        QCOMPARE(host.messages, taken ? QStringList{} : QStringList{QStringLiteral("Error saving parameter : 3020")});
    }

    void startPageResetShowsTheDefaultAtOnce()
    {
        // The first record stands at 900 with default 500, so the reset has something to change.
        // The second already stands at its default of 30, so its later change can only come from
        // the plus button.
        rig->setRecord(3021, 0, 2500, 500, 900);
        rig->setRecord(3035, 0, 120, 30, 30);
        // With a German host the sliders are looked up by their German captions.
        MenuPageHost host("de");
        auto *page = new GovStartPage(rig->device.get(), &host);
        host.show();
        QVSlider *fast = sliderNamed(page, QStringLiteral("Schneller Anlauf"));
        emit fast->resetRequested();
        QCOMPARE(fast->valueText(), QStringLiteral("500"));
        QVSlider *timer = sliderNamed(page, QStringLiteral("Bailout Timer"));
        QCOMPARE(timer->valueText(), QStringLiteral("30 s"));
        // The click comes before settling, while the reset may still be under way. Both saves must
        // arrive, the reset first: 500 to 3021, then 31 to 3035.
        timer->plusButton()->click();
        rig->settle();
        QCOMPARE(rig->writesSeen(), (QList<QPair<int, int>>{{3021, 500}, {3035, 31}}));
        QCOMPARE(rig->device->parameter(3035)->value(), 31);
        QCOMPARE(timer->valueText(), QStringLiteral("31 s"));
    }

    void otherPagesWriteNothingInDemoMode()
    {
        QVDeviceManager::setDemoMode(true);
        MenuPageHost host;
        auto *page = new GovSettingsPage(rig->device.get(), &host);
        host.show();
        sliderNamed(page, QStringLiteral("Main gear ratio"))->plusButton()->click();
        rig->settle();
        QVERIFY(rig->writesSeen().isEmpty());
        // The stored value is checked too, since an empty write list alone would also pass if the
        // click had done nothing.
        QCOMPARE(rig->device->parameter(3002)->value(), 951);
    }

private:
    // Built by init and dropped by cleanup; the tests use it without a null check.
    std::unique_ptr<MenuPageRig> rig;
};

// Supplies main with an application object and runs the private slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TstGovernorPages)
#include "tst_governor_pages.moc"
