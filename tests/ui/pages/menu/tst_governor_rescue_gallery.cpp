// Renders every page of the Governor and Rescue sections, the input test's
// cards and the two picture pickers in both themes and both languages, with
// one bank block and with three, to PNG files (TARVIK_TEST_OUTPUT_DIR/pages),
// and checks that every control has a name for the screen reader.

#include "gallery_dir.h"
#include "menu_page_rig.h"
#include "page_gallery.h"
#include "ui/kit/grid_picker_dialog.h"
#include "ui/pages/menu/governor/gov_intro_page.h"
#include "ui/pages/menu/governor/gov_slider_pages.h"
#include "ui/pages/menu/governor/gov_test_page.h"
#include "ui/pages/menu/rescue/rescue_pages.h"

#include <QPushButton>
#include <QTest>

#include <functional>

// Builds pages on a rig's fake device and saves them as pictures, one run for each theme, language
// and bank count. A first pass goes through a table of page factories; the rows with one bank then
// also render the input test's cards and the two pickers. Device records are set before a page is
// built, and cards and pickers are grabbed only after the steps that bring them up have run. The
// output directory is opened once and shared by the rows.
class TstGovernorRescueGallery : public QObject
{
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the gallery rows, so none of them runs with an output
    // directory that could not be opened.
    void initTestCase() { QVERIFY(openPagesGallery(&m_dir)); }

    void gallery_data() { addGalleryRows({1, 3}); }

    void gallery()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        QFETCH(int, banks);
        applyGalleryTheme(dark);
        const QString suffix = QStringLiteral("%1_%2_%3bank").arg(dark ? "dark" : "light", language).arg(banks);

        // Declared before the hosts, so the device outlives the pages that hold a plain pointer to
        // it.
        MenuPageRig rig;
        rig.fillBanks();
        // Arguments are id, lowest, highest, default and value. The word 4 switches the page to
        // three bank blocks, 0 leaves it at one.
        rig.setRecord(2500, 0, 255, 0, banks == 3 ? 4 : 0);
        rig.setRecord(3000, 0, 4, 0, 1);
        rig.setRecord(3010, -1600, 1600, 0, -1150);
        rig.setRecord(3011, -1600, 1600, 0, 1180);
        // Gives the banks different values so their blocks can be told apart in the picture:
        // 10401, 11401 and 12401 get 1, 3 and 5, the gains 0, 20 and 40.
        for (int bank = 0; bank < 3; ++bank) {
            rig.setRecord(10401 + 1000 * bank, 0, 5, 0, 2 * bank + 1);
            rig.setRecord(10402 + 1000 * bank, 0, 255, 0, 0x84 >> bank);
            rig.setRecord(10400 + 1000 * bank, 0, 100, 0, 20 * bank);
        }
        rig.setRecord(4020, -300, 300, 40, -15);
        // Factories rather than finished pages, because a page needs the host of its own loop pass
        // as parent.
        const QList<std::pair<const char *, std::function<DevicePage *(QWidget *)>>> pages = {
            {"gov_intro", [&](QWidget *h) { return new GovIntroPage(rig.device.get(), h); }},
            {"gov_test", [&](QWidget *h) { return new GovTestPage(rig.device.get(), h); }},
            {"gov_settings", [&](QWidget *h) { return new GovSettingsPage(rig.device.get(), h); }},
            {"gov_start", [&](QWidget *h) { return new GovStartPage(rig.device.get(), h); }},
            {"gov_gain", [&](QWidget *h) { return new GovGainPage(rig.device.get(), h); }},
            {"gov_banks", [&](QWidget *h) { return new GovBanksPage(rig.device.get(), h); }},
            {"resc_intro", [&](QWidget *h) { return new RescIntroPage(rig.device.get(), h); }},
            {"resc_param", [&](QWidget *h) { return new RescParamPage(rig.device.get(), h); }},
            {"resc_pitch", [&](QWidget *h) { return new RescPitchPage(rig.device.get(), h); }},
            {"resc_trim", [&](QWidget *h) { return new RescueTrimPage(rig.device.get(), h); }},
        };
        for (const auto &[name, make] : pages) {
            MenuPageHost host(language);
            DevicePage *page = make(&host);
            layOutFullHeight(host, page, 560, 400);
            QVERIFY(saveWidgetPng(*page, m_dir, QString::fromLatin1(name) + QLatin1Char('_') + suffix));
            // An empty result means that no control lacks a name; otherwise the text becomes the
            // failure message.
            const QString unnamed = unnamedControl(page);
            QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed));
        }
        // Without this return the three-bank rows would render the cards and pickers a second
        // time.
        if (banks != 1)
            return;

        // The input test with a card up: the sensor test and a throttle read.
        for (auto activity : {GovTestPage::Activity::sensorTest, GovTestPage::Activity::gasMaxRead}) {
            MenuPageHost host(language);
            auto *page = new GovTestPage(rig.device.get(), &host);
            host.show();
            page->resize(560, 700);
            page->button(activity)->click();
            rig.settle();
            // The status must carry the point of the activity just started, so the byte is taken
            // from the activity and not written into the hex string.
            const char point = char(code(GovTestPage::pointOf(activity)));
            rig.device->deliverMenuStatus(MenuStatus::decode(QByteArray::fromHex("2102") + point + QByteArray::fromHex("000A28")));
            host.resize(560, 700);
            const QString unnamed = unnamedControl(page->overlay());
            QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed));
            const char *name = activity == GovTestPage::Activity::sensorTest ? "gov_test_sensor_" : "gov_test_read_";
            QVERIFY(saveWidgetPng(*page, m_dir, QString::fromLatin1(name) + suffix));
            // Both activities use the same device, so this one is closed and settled before the
            // next begins.
            page->overlay()->closeButton()->click();
            rig.settle();
        }

        // The pickers.
        {
            MenuPageHost host(language);
            auto *page = new GovIntroPage(rig.device.get(), &host);
            host.show();
            GridPickerDialog *picker = page->typeChoice()->openPicker();
            // Waits out the tiles' animation with 50 ms to spare, or the picture could catch them
            // halfway.
            QTest::qWait(GridPickerTile::animationMs + 50);
            QVERIFY(saveWidgetPng(*picker, m_dir, QStringLiteral("gov_intro_picker_") + suffix));
            picker->reject();
        }
        {
            MenuPageHost host(language);
            auto *page = new RescIntroPage(rig.device.get(), &host);
            host.show();
            GridPickerDialog *picker = page->modeChoice(0)->openPicker();
            QTest::qWait(GridPickerTile::animationMs + 50);
            QVERIFY(saveWidgetPng(*picker, m_dir, QStringLiteral("resc_intro_picker_") + suffix));
            picker->reject();
        }
    }

private:
    QDir m_dir;
};

QTEST_MAIN(TstGovernorRescueGallery)
#include "tst_governor_rescue_gallery.moc"
