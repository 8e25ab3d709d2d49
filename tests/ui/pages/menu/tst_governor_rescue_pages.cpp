// What the pages of the Governor and Rescue sections share through the
// menu-page base, one table for both sections: titles and help panels in
// both languages, the menu point a page holds while it is visible, and the
// sliders, each of which binds its own id (per bank where it is a bank
// parameter), shows its value in its page's format and writes one step up
// from it.

#include "ui/pages/menu/governor/gov_intro_page.h"
#include "ui/pages/menu/governor/gov_slider_pages.h"
#include "ui/pages/menu/governor/gov_test_page.h"
#include "ui/pages/menu/rescue/rescue_pages.h"

#include "menu_page_rig.h"

#include <QPushButton>
#include <QTest>

namespace {

// Checks the pages of both sections through data tables whose rows name a page by this enum. A
// test function has makePage build that page inside a local host, on the device of a rig that
// init() makes anew. It then drives the page through its buttons, signals or enter and exit calls,
// and compares texts, menu commands and writes with the row. Commands and writes reach the fake
// device only as the event loop runs, so the rig has to settle before they are compared.
enum class Page {
    govType, govTest, rpmSignal, gain, banks, start, rescueIntro, rescueParameters, rescuePitch, rescueTrim
};

// The parent owns the page that is returned. There is no default case, so a compiler that warns
// about switches can point out an enumerator added without a page; the tests use the result
// without a null check.
DevicePage *makePage(Page page, QvDevice *device, QWidget *parent)
{
    switch (page) {
    case Page::govType: return new GovIntroPage(device, parent);
    case Page::govTest: return new GovTestPage(device, parent);
    case Page::rpmSignal: return new GovSettingsPage(device, parent);
    case Page::gain: return new GovGainPage(device, parent);
    case Page::banks: return new GovBanksPage(device, parent);
    case Page::start: return new GovStartPage(device, parent);
    case Page::rescueIntro: return new RescIntroPage(device, parent);
    case Page::rescueParameters: return new RescParamPage(device, parent);
    case Page::rescuePitch: return new RescPitchPage(device, parent);
    case Page::rescueTrim: return new RescueTrimPage(device, parent);
    }
    return nullptr;
}

} // namespace

// Lets addColumn and QFETCH carry a Page in a table. The macro specialises a Qt template, so it
// stands outside the unnamed namespace, after the enum and before the first use.
Q_DECLARE_METATYPE(Page)

class TstGovernorRescuePages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row, so writes and menu commands recorded by one row
    // can't leak into the next.
    void init()
    {
        rig = std::make_unique<MenuPageRig>();
        rig->fillBanks();
    }
    // Runs after the test function has returned, when its local host and pages are already gone,
    // so no page outlives its device.
    void cleanup() { rig.reset(); }

    void titlesAndHelp_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        // The manual page name is the same in both languages; the two help columns hold only how
        // the text begins, so later wording can change without touching the table.
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("englishHelp");
        QTest::addColumn<QString>("germanHelp");
        QTest::newRow("governor type") << Page::govType << "Integrated Governor" << "Drehzahlreglung" << "Governor"
                                       << "Please see online manual" << "Im Online-Handbuch findest du";
        QTest::newRow("input test") << Page::govTest << "Input test" << "Eingangstest" << "Governormenu_A"
                                    << "Using an electric model" << "Bei einem Elektromodell";
        QTest::newRow("rpm signal") << Page::rpmSignal << "RPM signal" << "Drehzahlsignal" << "Governormenu_E"
                                    << "Typically you will" << "Üblicherweise wird";
        QTest::newRow("start") << Page::start << "Gov start parameters" << "Startparameter" << "Parametermenu"
                               << "Adjust initial rampup" << "Die langsame Hochlaufzeit";
        QTest::newRow("gain") << Page::gain << "Gov gain settings" << "Regelparameter" << "Parametermenu"
                              << "Use throttle reponse" << "Über das Ansprechverhalten";
        QTest::newRow("banks") << Page::banks << "Bank settings" << "Parameterbänke" << "Parametermenu"
                               << "The Feed Forward setting" << "Das Feed Forward";
        QTest::newRow("velmora setup") << Page::rescueIntro << "Velmora setup" << "Velmora Stabilisierung" << "Velmora"
                                       << "Here you can choose" << "Hier kannst Du zwischen fünf";
        // Its help exists in English only.
        QTest::newRow("rescue parameters") << Page::rescueParameters << "Rescue parameters" << "Weitere Parameter"
                                           << "Velmora" << "Level before turning: Only" << "Level before turning: Only";
        QTest::newRow("rescue pitch") << Page::rescuePitch << "Rescue Pitch setup" << "Pitch Einstellungen" << "Velmora"
                                      << "When this page is opened" << "Wenn Du diese Seite öffnest";
        QTest::newRow("horizon trim") << Page::rescueTrim << "Flight trimming" << "Flugtrimmung" << "Quicktrim"
                                      << "Here you can adjust swashplate" << "Hier können die Taumelscheibe";
    }
    // Goes through one living page in English and then in German, so it also proves that title and
    // help follow a change of language without the page being rebuilt.
    void titlesAndHelp()
    {
        QFETCH(Page, page);
        QFETCH(QString, english);
        QFETCH(QString, german);
        QFETCH(QString, manual);
        QFETCH(QString, englishHelp);
        QFETCH(QString, germanHelp);
        MenuPageHost host;
        DevicePage *p = makePage(page, rig->device.get(), &host);
        host.show();
        const auto helpStartsWith = [&](const QString &start) {
            rig->device->openHelp();
            // The panel is built anew on every opening, in the language of the moment.
            const auto drawers = p->findChildren<PageHelpDrawer *>();
            // Panels from earlier openings may still be children of the page, so the last one
            // counts. With no panel the label list is empty and any_of gives false: the check
            // fails instead of calling last() on an empty list.
            const auto labels = drawers.isEmpty() ? QList<QLabel *>() : drawers.last()->findChildren<QLabel *>();
            return std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text().startsWith(start); });
        };
        QCOMPARE(p->pageTitle(*AppLocalizations::of(&host)), english);
        QVERIFY(showsText(p, english));
        QVERIFY(helpStartsWith(englishHelp));
        // The page is already on screen here. The localizations are looked up again for the next
        // check instead of being kept from the English one.
        host.localization.setLanguageCode(QStringLiteral("de"));
        QCOMPARE(p->pageTitle(*AppLocalizations::of(&host)), german);
        QVERIFY(showsText(p, german));
        QVERIFY(helpStartsWith(germanHelp));
        // Clicks the link in the German panel, the last one opened. Comparing with a list of one
        // entry also catches a link that opens the manual twice.
        p->findChildren<PageHelpDrawer *>().last()->findChild<QPushButton *>(QStringLiteral("onlineManualLink"))->click();
        QCOMPARE(host.manualPages, QStringList{manual});
    }

    // Each visit sends the page's point and leaving sends no menu; the pages
    // without a point send nothing, also not on creation.
    void menuPointWhileVisible_data()
    {
        QTest::addColumn<Page>("page");
        // The command expected on entering; an empty array stands for a page that sends nothing.
        QTest::addColumn<QByteArray>("enter");
        QTest::newRow("rescue pitch: measuring position") << Page::rescuePitch << QByteArray::fromHex("000309");
        QTest::newRow("horizon trim: point A") << Page::rescueTrim << QByteArray::fromHex("000300");
        // The row name carries the enum's number, so govType is "page 0: none" and
        // rescueParameters "page 7: none"; reordering the enum renames the rows.
        for (Page page : {Page::govType, Page::govTest, Page::rpmSignal, Page::gain, Page::banks, Page::start,
                          Page::rescueIntro, Page::rescueParameters})
            QTest::addRow("page %d: none", int(page)) << page << QByteArray();
    }
    void menuPointWhileVisible()
    {
        QFETCH(Page, page);
        QFETCH(QByteArray, enter);
        MenuPageHost host;
        DevicePage *p = makePage(page, rig->device.get(), &host);
        host.show();
        // Gives a command sent by creating or showing the page time to arrive; without it the
        // check for an empty list could pass too early.
        rig->settle();
        QVERIFY(rig->menuCommands().isEmpty());
        // The second visit catches a page that sends its point only the first time. Nothing
        // settles between the calls, so the commands must also keep their order when they follow
        // each other directly.
        for (int visit = 0; visit < 2; ++visit) {
            p->onPageEnter();
            p->onPageExit();
        }
        rig->settle();
        const QByteArray noMenu = QByteArray::fromHex("000000");
        // For the rescue pitch page this is 000309, 000000, 000309, 000000. A page without a point
        // must not send the closing 000000 either.
        const QList<QByteArray> expected = enter.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{enter, noMenu, enter, noMenu};
        QCOMPARE(rig->menuCommands(), expected);
    }

    void slidersBindShowAndWrite_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("caption");
        // The id of the first bank; the others follow in steps of 1000, so 10300 stands for 10300,
        // 11300 and 12300.
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("perBank");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        // Has to stay below max in every row, because the test presses plus once and expects value
        // + 1.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("electrical divider") << Page::rpmSignal << "Electrical divider" << 3001 << false << 1 << 12 << 4 << "4";
        // The ratio is held in hundredths: 950 reads "9.50 : 1", and 1000 keeps both decimals as
        // "10.00 : 1".
        QTest::newRow("gear ratio 9.50") << Page::rpmSignal << "Main gear ratio" << 3002 << false << 100 << 1495 << 950 << "9.50 : 1";
        // One step up from 1494 gives 1495, the highest value, which must still be written.
        QTest::newRow("gear ratio 14.94, one below the highest") << Page::rpmSignal << "Main gear ratio" << 3002 << false << 100 << 1495 << 1494 << "14.94 : 1";
        QTest::newRow("gear ratio 10.00") << Page::rpmSignal << "Main gear ratio" << 3002 << false << 100 << 1495 << 1000 << "10.00 : 1";
        QTest::newRow("gear ratio 1.00") << Page::rpmSignal << "Main gear ratio" << 3002 << false << 100 << 1495 << 100 << "1.00 : 1";
        QTest::newRow("governor response") << Page::gain << "Governor Response" << 3051 << false << 0 << 5 << 2 << "2";
        QTest::newRow("governor gain") << Page::gain << "Governor Gain" << 3050 << false << 0 << 50 << 10 << "10";
        QTest::newRow("collective feed forward") << Page::banks << "Collective Feed Forward" << 10300 << true << 0 << 150 << 60 << "60";
        QTest::newRow("cyclic feed forward") << Page::banks << "Cyclic Feed Forward" << 10301 << true << 0 << 150 << 20 << "20";
        QTest::newRow("slow ramp") << Page::start << "Slow ramp time" << 3020 << false << 0 << 1500 << 200 << "200";
        QTest::newRow("fast ramp") << Page::start << "Fast ramp time" << 3021 << false << 0 << 2500 << 500 << "500";
        QTest::newRow("autorotation timer") << Page::start << "Autorotation timer" << 3035 << false << 0 << 120 << 45 << "45 s";
        QTest::newRow("stabilization gain") << Page::rescueIntro << "Stabilization Gain" << 10400 << true << 0 << 100 << 0 << "0";
        // The angle is held in tenths of a degree, so 450 reads "45.0°". The row with 100 starts
        // at the lower limit and keeps its ".0".
        QTest::newRow("tilt 45.0") << Page::rescueParameters << "Maximum tilt angle" << 10411 << true << 100 << 900 << 450 << "45.0°";
        QTest::newRow("tilt 10.5") << Page::rescueParameters << "Maximum tilt angle" << 10411 << true << 100 << 900 << 105 << "10.5°";
        QTest::newRow("tilt 10.0") << Page::rescueParameters << "Maximum tilt angle" << 10411 << true << 100 << 900 << 100 << "10.0°";
        QTest::newRow("rescue pitch") << Page::rescuePitch << "Rescue Pitch" << 10410 << true << 0 << 1000 << 500 << "500";
        QTest::newRow("pitch boost") << Page::rescuePitch << "Pitch Boost" << 10412 << true << 500 << 1000 << 800 << "800";
        QTest::newRow("boost time") << Page::rescuePitch << "Boost Time" << 10413 << true << 0 << 5000 << 0 << "0";
        QTest::newRow("roll trim 4.0") << Page::rescueTrim << "Roll axis" << 4020 << false << -300 << 300 << 40 << "4.0°";
        // Tenths with a sign: -15 reads "-1.5°", and plus writes -14, one step towards zero.
        QTest::newRow("roll trim -1.5") << Page::rescueTrim << "Roll axis" << 4020 << false << -300 << 300 << -15 << "-1.5°";
        QTest::newRow("pitch trim 0.0") << Page::rescueTrim << "Pitch axis" << 4021 << false << -300 << 300 << 0 << "0.0°";
        QTest::newRow("pitch trim 29.9") << Page::rescueTrim << "Pitch axis" << 4021 << false << -300 << 300 << 299 << "29.9°";
    }
    void slidersBindShowAndWrite()
    {
        QFETCH(Page, page);
        QFETCH(QString, caption);
        QFETCH(int, id);
        QFETCH(bool, perBank);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, value);
        QFETCH(QString, shown);
        // Every bank gets the same value, so one expected text fits all blocks and only the ids
        // tell the writes apart. The default is set to min, so where the value differs from min, a
        // slider showing the default is caught.
        for (int bank = 0; bank < (perBank ? 3 : 1); ++bank)
            rig->setRecord(id + 1000 * bank, min, max, min, value);
        // Switches three banks on for the global parameters too, which gives the check for a
        // second slider its meaning.
        rig->setRecord(2500, 0, 255, 0, 4);
        MenuPageHost host;
        DevicePage *p = makePage(page, rig->device.get(), &host);
        host.show();
        // Filled in the order of the clicks. For the collective feed forward that is 10300, 11300
        // and 12300, each with 61.
        QList<QPair<int, int>> expected;
        for (int bank = 0; bank < (perBank ? 3 : 1); ++bank) {
            QVSlider *slider = sliderNamed(p, caption, bank);
            // The slider is null when the caption or the bank block is missing, so this has to
            // come before the first use.
            QVERIFY2(slider, qPrintable(caption));
            QCOMPARE(slider->valueText(), shown);
            QCOMPARE(slider->accessibleName(), caption);
            QCOMPARE(slider->min(), double(min));
            QCOMPARE(slider->max(), double(max));
            // One step is one unit of the device, also where the text shows tenths.
            QCOMPARE(slider->effectiveDivisions(), max - min);
            QVERIFY(slider->hasResetButton());
            slider->plusButton()->click();
            expected.append({id + 1000 * bank, value + 1});
        }
        // A global parameter stays one slider while bank switching is on.
        QVERIFY(!sliderNamed(p, caption, perBank ? 3 : 1));
        rig->settle();
        // Compares the whole list, so an extra write, a missing one or one to the wrong bank fails
        // here.
        QCOMPARE(rig->writesSeen(), expected);
        // A failed write is reported to the user as a message, so an empty list means that none
        // was reported.
        QVERIFY(host.messages.isEmpty());
    }

    // Reset writes the device's default even when it is shown, and the
    // slider shows it once taken.
    void resetWritesTheDefault_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("caption");
        // Already the id of the bank meant, unlike in the slider table: 11301 is 10301 in bank 2.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("shown");
        QTest::newRow("gear ratio") << Page::rpmSignal << "Main gear ratio" << 3002 << "9.50 : 1";
        QTest::newRow("cyclic feed forward, bank 2") << Page::banks << "Cyclic Feed Forward" << 11301 << "20";
        QTest::newRow("boost time, bank 3") << Page::rescuePitch << "Boost Time" << 12413 << "0";
    }
    // Starts one unit away from the default, asks for a reset and expects exactly one write,
    // carrying the default.
    void resetWritesTheDefault()
    {
        QFETCH(Page, page);
        QFETCH(QString, caption);
        QFETCH(int, id);
        QFETCH(QString, shown);
        // Without three banks in use there would be no slider to find for the rows of bank 2 and
        // bank 3.
        rig->setRecord(2500, 0, 255, 0, 4);
        Parameter *parameter = rig->device->parameter(id);
        // Keeps the record's own limits and default and moves only the value: the gear ratio goes
        // from 950 to 951 and first reads "9.51 : 1".
        rig->setRecord(id, parameter->min(), parameter->max(), parameter->def(), parameter->def() + 1);
        MenuPageHost host;
        DevicePage *p = makePage(page, rig->device.get(), &host);
        host.show();
        // Takes the bank index from the thousands digit: 11301 gives 11 and then 1, 12413 gives 2.
        // Ids below 10000 are global and use 0; the same sum would turn 3002 into 3.
        QVSlider *slider = sliderNamed(p, caption, id >= 10000 ? (id / 1000) % 10 : 0);
        // If the default were already shown, the last comparison would pass without any reset.
        QVERIFY(slider->valueText() != shown);
        // Emits the signal itself, so what is tested is the page's answer to it and not the
        // button.
        emit slider->resetRequested();
        rig->settle();
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(rig->writesSeen(), (QList<QPair<int, int>>{{id, parameter->def()}}));
        QCOMPARE(slider->valueText(), shown);
    }

private:
    // Made in init() and dropped in cleanup(), so it is valid only while a test function runs.
    std::unique_ptr<MenuPageRig> rig;
};

// Supplies main() with the application object that widgets need. The class is declared in this
// .cpp, so its moc output has to be included below.
QTEST_MAIN(TstGovernorRescuePages)
#include "tst_governor_rescue_pages.moc"
