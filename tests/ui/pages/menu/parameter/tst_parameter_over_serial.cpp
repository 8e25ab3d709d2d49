// The Parameter pages end to end, through the real link manager and the real
// libserialport, against the simulated controller on a pseudo-terminal: the
// control style page reads the presets of the three banks and stores one, the
// stick-parameter editor writes a bank's value, and the flight trimming page
// holds the trim point while the pager shows it.

#include "sim/serial_rig_ready.h"
#include "menu_page_rig.h"
#include "device/qvdevice_manager.h"
#include "settings/l10n/localization.h"
#include "shell/widgets/section_pager.h"
#include "ui/kit/grid_picker_dialog.h"
#include "ui/pages/menu/parameter/control_style_page.h"
#include "ui/pages/menu/parameter/stick_parameter_editor.h"
#include "ui/pages/page_registry.h"

#include "sim/serial_device_rig.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace sim;

namespace {

using Host = MenuPageHost;

MenuEntry stylePoint(int bank)
{
    return {style::kParameterMenu, style::kPoints[bank]};
}

} // namespace

class TstParameterOverSerial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        SERIAL_RIG_READY(m_rig);
    }
    void cleanup() { m_rig.reset(); }

    void controlStyleReadsStoresAndEdits()
    {
        SerialDeviceRig &rig = *m_rig;
        rig.allowForALoadedMachine();
        rig.withController([](SimulatedController &c) {
            c.setMenuValue(stylePoint(0), 2);
            c.setMenuValue(stylePoint(1), 4);
            c.setMenuValue(stylePoint(2), 3);
        });
        Host host;
        auto *page = new ParamStyle(rig.device(), &host);
        host.show();
        page->onPageEnter();
        QVERIFY(page->loading());
        QVERIFY(rig.runUntil([&] { return !page->loading(); }, kEventMs));
        QCOMPARE(page->style(0), 2);
        QCOMPARE(page->style(1), 4);
        QCOMPARE(page->style(2), 3);

        // Sport for bank 1: the device takes it and the bank's stick values
        // are read again.
        page->presetButton(0)->click();
        auto *picker = qobject_cast<GridPickerDialog *>(page->openDialog());
        QVERIFY(picker);
        picker->selectTile(1);
        picker->confirm();
        const int sportRate = style::kPresets[1][2];
        QVERIFY(rig.runUntil([&] { return rig.device()->parameter(10802)->value() == sportRate; }, kEventMs));
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.menuValue(stylePoint(0)); }), 1);

        // The editor of bank 3 writes its roll rate; the device then calls the
        // style custom, and the page shows it once the editor closes.
        page->openParamsEditDialog(2);
        auto *editor = qobject_cast<StyleParamsEditDialog *>(page->openDialog());
        QVERIFY(editor);
        QVSlider *rollRate = editor->findChildren<QVSlider *>().at(3);
        const int before = rig.device()->parameter(12802)->value();
        QCOMPARE(rollRate->valueText(), QString::number(before));
        rollRate->plusButton()->click();
        QVERIFY(rig.runUntil([&] { return rig.device()->parameter(12802)->value() == before + 1; }, kEventMs));
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.params().value(12802).value; }), before + 1);
        editor->close();
        QVERIFY(rig.runUntil([&] { return page->style(2) == ParamStyle::kCustom; }, kEventMs));
        QVERIFY(host.messages.isEmpty());
    }

    // The answer to a preset's store is lost while the controller took it:
    // the page reads the bank's preset back and shows what the controller
    // holds. When the read gets no answer either, the store is told as not
    // saved.
    void controlStyleStoreAnswerLost_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<int>("shown");
        QTest::newRow("store's answer lost") << QByteArray("d") << 1;
        QTest::newRow("store's and read's answers lost") << QByteArray("dd") << int(ParamStyle::kNotRead);
    }
    void controlStyleStoreAnswerLost()
    {
        QFETCH(QByteArray, faults);
        QFETCH(int, shown);
        SerialDeviceRig &rig = *m_rig;
        rig.withController([](SimulatedController &c) { c.setMenuValue(stylePoint(0), 3); });
        Host host;
        auto *page = new ParamStyle(rig.device(), &host);
        host.show();
        page->onPageEnter();
        QVERIFY(rig.runUntil([&] { return !page->loading(); }, 3000));
        QCOMPARE(page->style(0), 3);
        QVERIFY(rig.faultNextReplies(faults));
        page->presetButton(0)->click();
        auto *picker = qobject_cast<GridPickerDialog *>(page->openDialog());
        QVERIFY(picker);
        picker->selectTile(1);
        picker->confirm();
        const auto reads = [&rig] {
            return rig.withController([](const SimulatedController &c) {
                return int(std::count_if(c.menuRequests().begin(), c.menuRequests().end(),
                                         [](const QByteArray &r) { return r.at(0) == 3; }));
            });
        };
        QVERIFY(rig.runUntil([&] { return reads() == 4; }, 3000));
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.menuValue(stylePoint(0)); }), 1);
        if (shown == 1) {
            // Taken: the bank's stick values are read again, nothing is told.
            const int sportRate = style::kPresets[1][2];
            QVERIFY(rig.runUntil([&] { return rig.device()->parameter(10802)->value() == sportRate; }, 3000));
            QCOMPARE(page->style(0), 1);
            QVERIFY(host.messages.isEmpty());
        } else {
            QVERIFY(rig.runUntil([&] { return !host.messages.isEmpty(); }, 3000));
            QCOMPARE(host.messages, QStringList{QStringLiteral("Error saving preset of point  B - Style")});
            QCOMPARE(page->style(0), shown);
        }
    }

    void trimmingPageHoldsItsMenuPoint()
    {
        SerialDeviceRig &rig = *m_rig;
        Host host;
        QList<DevicePageBuilder> pages;
        for (const PageSection &section : PageRegistry::standard().sections(*rig.device())) {
            if (section.title == QLatin1String("Parameter"))
                pages = section.pages;
        }
        QCOMPARE(pages.size(), 5);
        const auto titleOf = [&](int i) { return pages.at(i).title(*AppLocalizations::of(&host)); };
        QCOMPARE(titleOf(1), QStringLiteral("Flight trimming"));
        QCOMPARE(titleOf(2), QStringLiteral("Flight characteristics"));

        auto *pager = new SectionPager(rig.device(), pages, rig.scheduler, &host);
        pager->resize(host.size());
        host.show();
        const auto entries = [&] {
            return rig.withController([](const SimulatedController &c) { return c.menuEntries(); });
        };
        pager->jumpTo(1);
        QVERIFY(rig.runUntil([&] { return entries().size() == 1; }, 3000));
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.menuType(); }), style::kParameterMenu);
        // On to the flight characteristics: out of the menus, and nothing else.
        pager->jumpTo(2);
        QVERIFY(rig.runUntil([&] { return entries().size() == 2; }, 3000));
        rig.runFor(300);
        QCOMPARE(entries(), (QList<MenuEntry>{{3, 0}, {0, 0}}));
    }

private:
    std::unique_ptr<SerialDeviceRig> m_rig;
};

QTEST_MAIN(TstParameterOverSerial)
#include "tst_parameter_over_serial.moc"
