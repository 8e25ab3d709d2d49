// The governor input test end to end, through the real link manager and the
// real libserialport, against the simulated controller on a pseudo-terminal:
// a sensor test from start to end with the live head speed of the sensor, and
// a governor test left mid-way by turning the page, which takes the
// controller out of its menus.

#include "sim/serial_rig_ready.h"
#include "device/qvdevice_manager.h"
#include "shell/widgets/section_pager.h"
#include "ui/pages/menu/governor/gov_test_page.h"
#include "ui/pages/page_registry.h"

#include "menu_page_rig.h"
#include "sim/serial_device_rig.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace sim;


class TstGovernorOverSerial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        SERIAL_RIG_READY(m_rig);
        // An electric helicopter: the RPM tests are open.
        Parameter *type = m_rig->device()->parameter(3000);
        type->write(1);
        QVERIFY(m_rig->runUntil([&] { return type->value() == 1; }, 3000));
    }
    void cleanup() { m_rig.reset(); }

    void sensorTestFromStartToEnd()
    {
        SerialDeviceRig &rig = *m_rig;
        rig.withController([](SimulatedController &c) { c.setGovernorInputs({1450, 0, 0, true}); });
        MenuPageHost host;
        auto *page = new GovTestPage(rig.device(), &host);
        host.show();
        QVERIFY(page->button(GovTestPage::Activity::sensorTest)->isEnabled());
        page->button(GovTestPage::Activity::sensorTest)->click();
        QVERIFY(rig.runUntil([&] { return page->value() == 1450; }, 3000));
        QCOMPARE(page->sensorStatus()->text(), QStringLiteral("1450 RPM"));
        QCOMPARE(page->overlay()->valueLine()->text(), QStringLiteral("RPM: 1450"));
        // The reading follows the sensor at the keep-alive's pace.
        rig.withController([](SimulatedController &c) { c.setGovernorInputs({-20, 0, 0, true}); });
        QVERIFY(rig.runUntil([&] { return page->value() == -20; }, 3000));

        page->overlay()->closeButton()->click();
        QVERIFY(rig.runUntil([&] { return rig.withController([](const SimulatedController &c) { return c.menuType(); }) == 0; }, 3000));
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.menuEntries(); }),
                 (QList<MenuEntry>{{governor::kSetupMenu, governor::kSensorTest}, {0, 0}}));
        QCOMPARE(page->sensorStatus()->text(), QStringLiteral("Inactive"));
        QVERIFY(!rig.device()->hasMenuStatusCallback());
        QVERIFY(host.messages.isEmpty());
    }

    void leavingMidTestTakesTheControllerOutOfItsMenus()
    {
        SerialDeviceRig &rig = *m_rig;
        rig.withController([](SimulatedController &c) { c.setGovernorInputs({0, 900, 2100, true}); });
        MenuPageHost host;
        QList<DevicePageBuilder> pages;
        for (const PageSection &section : PageRegistry::standard().sections(*rig.device())) {
            if (section.title == QLatin1String("Governor"))
                pages = section.pages;
        }
        QCOMPARE(pages.size(), 6);
        QCOMPARE(pages.at(1).title(*AppLocalizations::of(&host)), QStringLiteral("Input test"));
        auto *pager = new SectionPager(rig.device(), pages, rig.scheduler, &host);
        pager->resize(host.size());
        host.show();
        pager->jumpTo(1);
        // The pager may drop the page once it is left: held by a QPointer.
        const QPointer<GovTestPage> page = pager->findChild<GovTestPage *>();
        QVERIFY(page);
        page->button(GovTestPage::Activity::governorTest)->click();
        QVERIFY(rig.runUntil([&] { return page->value() == 2100; }, 3000));
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.menuPoint(); }), governor::kGovernorTest);

        // On to the next page with the throttle live: out of the menus.
        pager->jumpTo(2);
        QVERIFY(rig.runUntil([&] { return rig.withController([](const SimulatedController &c) { return c.menuType(); }) == 0; }, 3000));
        rig.runFor(300);
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.menuEntries(); }),
                 (QList<MenuEntry>{{governor::kSetupMenu, governor::kGovernorTest}, {0, 0}}));
        QVERIFY(!page || !page->listening());
        QVERIFY(!rig.device()->hasMenuStatusCallback());
    }

private:
    std::unique_ptr<SerialDeviceRig> m_rig;
};

QTEST_MAIN(TstGovernorOverSerial)
#include "tst_governor_over_serial.moc"
