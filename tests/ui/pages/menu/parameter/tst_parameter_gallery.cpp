// Renders every page of the Parameter section, the stick-parameter editor and
// the preset picker in both themes and both languages, with one bank block
// and with three, to PNG files (TARVIK_TEST_OUTPUT_DIR/pages), so that anyone
// can look at them.

#include "gallery_dir.h"
#include "page_gallery.h"
#include "settings/theme.h"
#include "ui/kit/grid_picker_dialog.h"
#include "ui/pages/menu/parameter/control_style_page.h"
#include "ui/pages/menu/parameter/flight_characteristics_page.h"
#include "ui/pages/menu/parameter/flight_trimming_page.h"
#include "ui/pages/menu/parameter/gyro_gains_page.h"
#include "ui/pages/menu/parameter/stick_parameter_editor.h"
#include "ui/pages/menu/parameter/tail_gyro_page.h"

#include "menu_page_rig.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

// Builds each page on a simulated device, lays it out at full height and saves it as a PNG, so the
// look is judged by eye while the checks cover saving and screen reader names. initTestCase must
// open the output folder first, since all rows write into it. Each row sets the theme, fills the
// device records and then gives each page a fresh host in the row's language. Rows with one bank
// also render the editor and the picker, opened from a control style page.
class TstParameterGallery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(openPagesGallery(&m_dir)); }

    void gallery_data() { addGalleryRows({1, 3}); }

    void gallery()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        QFETCH(int, banks);
        applyGalleryTheme(dark);
        // Keeps the images of different rows apart: a dark row in "de" with three banks ends in
        // "dark_de_3bank".
        const QString suffix = QStringLiteral("%1_%2_%3bank").arg(dark ? "dark" : "light", language).arg(banks);

        MenuPageRig rig;
        rig.fillBanks();
        // The bit of value 4 in this record turns bank switching on, which makes the pages show
        // three bank blocks.
        rig.setRecord(2500, 0, 255, 0, banks == 3 ? 4 : 0);
        for (int bank = 0; bank < 3; ++bank) {
            // Gives each stick value its own number, so mixed-up rows show in the picture: the
            // first two are -110 and 110, then 50, 55 and so on up to 80, each raised by the bank
            // index. Record 11802 gets 51.
            for (int i = 0; i < 9; ++i)
                rig.setRecord(10800 + 1000 * bank + i, -160, 160, 0, (i < 2 ? (i ? 110 : -110) : 40 + 5 * i) + bank);
        }
        rig.setRecord(1331, -800, 800, 0, -250);
        const QList<std::pair<const char *, std::function<DevicePage *(QWidget *)>>> pages = {
            {"param_style", [&](QWidget *h) { return new ParamStyle(rig.device.get(), h); }},
            {"param_trim", [&](QWidget *h) { return new ParameterTrimPage(rig.device.get(), h); }},
            {"param_swash", [&](QWidget *h) { return new ParameterSwashPage(rig.device.get(), h); }},
            {"param_tail", [&](QWidget *h) { return new ParameterTailPage(rig.device.get(), h); }},
            {"param_gains", [&](QWidget *h) { return new ParameterGainsPage(rig.device.get(), h); }},
        };
        for (const auto &[name, make] : pages) {
            MenuPageHost host(language);
            DevicePage *page = make(&host);
            // The three banks get presets 2, 3 and 4, so three different captions appear.
            if (auto *style = qobject_cast<ParamStyle *>(page)) {
                for (int bank = 0; bank < 3; ++bank)
                    style->choosePreset(bank, bank + 2);
            }
            save(host, page, QString::fromLatin1(name) + QLatin1Char('_') + suffix);
            checkAccessibleNames(page);
        }
        if (banks == 1) {
            MenuPageHost host(language);
            auto *style = new ParamStyle(rig.device.get(), &host);
            host.show();
            style->openParamsEditDialog(1);
            auto *editor = qobject_cast<StyleParamsEditDialog *>(style->openDialog());
            checkAccessibleNames(editor);
            save(host, editor, QStringLiteral("param_style_editor_") + suffix);
            // The editor is closed first, because openDialog() is asked for the picker next.
            editor->close();

            style->presetButton(0)->click();
            auto *picker = qobject_cast<GridPickerDialog *>(style->openDialog());
            picker->selectTile(2);
            // Waits until the tile's selection animation has ended, or the image would catch it
            // halfway.
            QTest::qWait(GridPickerTile::animationMs + 50);
            saveWidget(*picker, QStringLiteral("param_style_picker_") + suffix);
            picker->reject();
        }
    }

private:
    // The whole page, its scrolling content at full height.
    void save(MenuPageHost &host, DevicePage *page, const QString &name)
    {
        layOutFullHeight(host, page, 560, 400);
        saveWidget(*page, name);
    }

    void saveWidget(QWidget &widget, const QString &name)
    {
        QVERIFY2(saveWidgetPng(widget, m_dir, name), qPrintable(name));
    }

    // Every control a pilot can reach has a name for the screen reader.
    void checkAccessibleNames(QWidget *page)
    {
        for (QWidget *w : page->findChildren<QWidget *>()) {
            // Scroll bars belong to the page's frame, not to its content.
            const bool control = qobject_cast<QAbstractButton *>(w)
                || (qobject_cast<QAbstractSlider *>(w) && !qobject_cast<QScrollBar *>(w)) || qobject_cast<RadioButtonBox *>(w);
            // isVisibleTo() judges visibility relative to the page, so hidden parts are skipped
            // even if the page itself is not on screen.
            if (!control || !w->isVisibleTo(page))
                continue;
            // A widget without a text property yields an empty string here, so it needs an
            // accessible name or a tooltip to pass.
            const QString name = w->accessibleName().isEmpty() ? w->property("text").toString() : w->accessibleName();
            QVERIFY2(!name.isEmpty() || !w->toolTip().isEmpty(),
                     qPrintable(QStringLiteral("%1 in %2").arg(w->metaObject()->className(), page->metaObject()->className())));
        }
    }

    QDir m_dir;
};

QTEST_MAIN(TstParameterGallery)
#include "tst_parameter_gallery.moc"
