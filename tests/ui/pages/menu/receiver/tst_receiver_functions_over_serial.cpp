// The function assignment and failsafe pages end to end, through the real
// link manager and the real libserialport, against the simulated controller
// on a pseudo-terminal: a function scan the pilot works through, a channel
// swap whose second write the device refuses (the device ends as it began),
// a failsafe capture left midway (the device ends out of its menus), a
// failsafe capture whose end the device refuses (the pilot is told and ends
// it again), one closed, started and closed again while the controller's
// answers are on their way (the device ends out of the capture), and one
// left through the home screen while the device refuses to leave (the
// window's message bar keeps the way to send it again).

#include "sim/serial_rig_ready.h"
#include "channel_maps_over_serial.h"
#include "menu_page_rig.h"
#include "device/qvdevice_manager.h"
#include "settings/l10n/localization.h"
#include "shell/close_sequence.h"
#include "shell/home_screen.h"
#include "shell/widgets/home_drawer.h"
#include "shell/widgets/section_pager.h"
#include "shell/widgets/snack_bar.h"
#include "ui/pages/menu/menu_leave.h"
#include "ui/pages/menu/parameter/control_style_page.h"
#include "ui/pages/menu/receiver/failsafe_page.h"
#include "ui/pages/menu/receiver/function_assignment_page.h"
#include "ui/pages/menu/scan_panel.h"
#include "ui/pages/page_registry.h"

#include "sim/serial_device_rig.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace sim;

namespace {

using Host = MenuPageHost;

// The home screen on the rig's device, in English, with the receiver
// section open on its failsafe page.
struct FailsafeOnHome
{
    explicit FailsafeOnHome(SerialDeviceRig &rig)
        : rig(rig)
    {
        localization.setLanguageCode(QStringLiteral("en"));
        rig.services.urlOpener = &urlOpener;
        const AppConfig config{QUrl(), QStringLiteral("https://manual.example.test/"), standardSections()};
        home = new HomeScreen(rig.settings, *rig.link, *rig.devices, rig.services, nullptr, config, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(home);
        window.resize(1000, 720);
        window.show();
    }
    ~FailsafeOnHome() { delete home; }

    // Opens the page (the pilot picks it in the drawer) and starts a capture
    // of the throttle at -1000; false when that does not come about.
    bool capturing()
    {
        if (!open())
            return false;
        page->startButton()->click();
        return rig.runUntil([&] { return page && page->capturedValue() == -1000; }, 5000);
    }
    bool open()
    {
        rig.withController([](SimulatedController &c) { c.receiverFunctions().throttle = -1000; });
        int section = -1;
        const QList<PageSection> sections = standardSections()(*rig.device());
        for (int i = 0; i < sections.size(); ++i) {
            for (int k = 0; k < sections.at(i).pages.size(); ++k) {
                if (sections.at(i).pages.at(k).title(localization.texts()) == QLatin1String("Failsafe position"))
                    std::tie(section, index) = std::pair{i, k};
            }
        }
        if (index <= 0)
            return false;
        rig.devices->openSection(section);
        if (!rig.runUntil([&] { return home->sectionPager() != nullptr; }, 3000))
            return false;
        // The section opens on its first page, a frame later.
        rig.runFor(100);
        home->openDrawer();
        home->drawerContent()->activateRow(index);
        return rig.runUntil([&] { return (page = home->sectionPager()->findChild<RXFailsafePage *>()) != nullptr; }, 3000);
    }

    SerialDeviceRig &rig;
    QWidget window;
    Localization localization{&window};
    RecordingUrlOpener urlOpener;
    HomeScreen *home = nullptr;
    int index = -1;
    QPointer<RXFailsafePage> page;
};

} // namespace

class TstReceiverFunctionsOverSerial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        SERIAL_RIG_READY(m_rig);
    }
    void cleanup() { m_rig.reset(); }

    // The pilot moves each stick in turn; the device stores what it detects
    // and the page shows the device's map once the scan is over.
    void functionScan()
    {
        SerialDeviceRig &rig = *m_rig;
        rig.allowForALoadedMachine();
        // The transmitter: COLLECTIVE on channel 3, the others in a row
        // after it, GOV and RESCUE on the last two.
        const QList<int> transmitter = {2, 0, 1, 3, 4, 5, 6, 14, 15};
        rig.withController([&](SimulatedController &c) {
            for (int k = 0; k < transmitter.size(); ++k)
                c.receiverFunctions().transmitter.insert(k, transmitter.at(k));
        });
        QVERIFY(rig.device()->appType().hasFlag(AppType::FEATURE_RESCUE));
        Host host;
        auto *page = new RxControlPage(rig.device(), &host);
        host.show();
        page->onPageEnter();
        page->startButton()->click();
        QVERIFY(rig.runUntil([&] { return page->scan() == RxControlPage::Scan::completed; }, kEventMs));
        QCOMPARE(page->historyTexts().size(), 9);
        QCOMPARE(page->historyTexts().first(), QStringLiteral("ControlFunction.RESCUE - Channel 16"));
        QCOMPARE(page->historyTexts().last(), QStringLiteral("ControlFunction.COLLECTIVE - Channel 3"));
        // 4 s later: the panel closes, the device's map is read back.
        QVERIFY(rig.runUntil([&] { return page->scan() == RxControlPage::Scan::idle; }, kEventMs));
        QVERIFY(rig.runUntil([&] { return appMap(rig) == deviceMap(rig); }, kEventMs));
        QCOMPARE(appMap(rig).mid(0, 9), transmitter);
        QVERIFY(page->cellTexts().contains(QStringLiteral("Kanal 3: ControlFunction.COLLECTIVE")));
        QVERIFY(rig.runUntil([&] {
            return rig.withController([](const SimulatedController &c) { return c.menuPoint(); }) == 0;
        }, kEventMs));
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.menuType(); }), receiver::kMenu);
        QVERIFY(host.messages.isEmpty());
    }

    // The device takes the first write of a swap and refuses the second: the
    // first is undone, and device, records and table all hold the old map.
    void swapWithSecondWriteRefused()
    {
        SerialDeviceRig &rig = *m_rig;
        const QList<int> before = deviceMap(rig);
        QCOMPARE(appMap(rig), before);
        // The function on the lowest channel and the one on the next.
        const int first = int(before.indexOf(*std::min_element(before.begin(), before.end())));
        rig.withController([&](SimulatedController &c) { c.refusedWrites.insert(receiver::kFirstChannelId + 0); });
        Host host;
        auto *page = new RxControlPage(rig.device(), &host);
        host.show();
        const QStringList table = page->cellTexts();
        // Channel of COLLECTIVE and of another function.
        const int collectiveChannel = before.at(0) + 1;
        const int otherChannel = before.at(first) + 1;
        QVERIFY(collectiveChannel != otherChannel);
        page->onChannelTap(otherChannel);
        page->onChannelTap(collectiveChannel);
        QVERIFY(page->swapDialog());
        page->swapDialog()->press(1);
        QVERIFY(rig.runUntil([&] { return !host.messages.isEmpty(); }, 5000));
        rig.runFor(300);
        QCOMPARE(deviceMap(rig), before);
        QCOMPARE(appMap(rig), before);
        QCOMPARE(page->cellTexts(), table);
        QVERIFY2(host.messages.first().startsWith(QStringLiteral("Error saving parameter : 2010 - the swap was undone")),
                 qPrintable(host.messages.first()));
    }

    // Left with the capture running: the section closes over the page, the
    // device leaves its menus, the application's failsafe value is untouched.
    void failsafeCaptureLeftMidway()
    {
        SerialDeviceRig &rig = *m_rig;
        rig.withController([](SimulatedController &c) { c.receiverFunctions().throttle = -1000; });
        Host host;
        QList<DevicePageBuilder> pages;
        for (const PageSection &section : PageRegistry::standard().sections(*rig.device())) {
            for (const DevicePageBuilder &builder : section.pages) {
                if (builder.title(*AppLocalizations::of(&host)) == QLatin1String("Failsafe position"))
                    pages = section.pages;
            }
        }
        QVERIFY(!pages.isEmpty());
        const int failsafeIndex = int(pages.size()) - 1;
        QCOMPARE(pages.at(failsafeIndex).title(*AppLocalizations::of(&host)), QStringLiteral("Failsafe position"));
        auto *pager = new SectionPager(rig.device(), pages, rig.scheduler, &host);
        pager->resize(host.size());
        host.show();
        pager->jumpTo(failsafeIndex);
        RXFailsafePage *page = nullptr;
        QVERIFY(rig.runUntil([&] { return (page = pager->findChild<RXFailsafePage *>()) != nullptr; }, 3000));
        const int held = rig.device()->parameter(2050)->value();
        page->startButton()->click();
        QVERIFY(rig.runUntil([&] { return page->capturedValue() == -1000; }, 5000));
        QVERIFY(throttleLive());
        // The section closes with the page on screen.
        delete pager;
        QVERIFY(rig.runUntil([&] {
            return rig.withController([](const SimulatedController &c) { return c.menuEntries().last(); })
                == MenuEntry{0, 0};
        }, 3000));
        rig.runFor(500);
        const QList<MenuEntry> entries = rig.withController([](const SimulatedController &c) { return c.menuEntries(); });
        QCOMPARE(entries.mid(entries.size() - 2),
                 (QList<MenuEntry>{{receiver::kMenu, receiver::kFailsafePoint}, {0, 0}}));
        QVERIFY(!throttleLive());
        QCOMPARE(rig.device()->parameter(2050)->value(), held);
        QVERIFY(!rig.device()->hasMenuStatusCallback());
    }

    // Close is refused: the throttle stays live, the pilot is told, and the
    // Close of the warning takes the device out of the capture.
    void failsafeLeaveRefused()
    {
        SerialDeviceRig &rig = *m_rig;
        Host host;
        RXFailsafePage *page = capturingFailsafe(host);
        QVERIFY(page);
        rig.withController([](SimulatedController &c) { c.receiverFunctions().refusedLeaves = 1; });
        page->closeButton()->click();
        QVERIFY(rig.runUntil([&] { return page->capture() == RXFailsafePage::Capture::leaveFailed; }, 3000));
        QVERIFY(throttleLive());
        QVERIFY(page->panel()->isOpen());
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(host.messages.first().startsWith(QStringLiteral("The device did not leave the failsafe capture")));
        page->closeButton()->click();
        QVERIFY(rig.runUntil([&] { return page->capture() == RXFailsafePage::Capture::idle && !throttleLive(); }, 3000));
        QVERIFY(!page->panel()->isOpen());
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.menuEntries().last(); }),
                 (MenuEntry{receiver::kMenu, 0}));
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(!rig.device()->hasMenuStatusCallback());
    }

    // The controller answers 60 ms late, as over a slow hub or a Bluetooth
    // link, and the pilot presses Close, Start and Close 20 ms apart: the
    // second Close does not count on the first one's answer, and the
    // controller ends out of the capture.
    void failsafeClosedStartedAndClosedWithinOneAnswer()
    {
        SerialDeviceRig &rig = *m_rig;
        Host host;
        RXFailsafePage *page = capturingFailsafe(host);
        QVERIFY(page);
        rig.line().latencyUs = 60000;
        page->closeButton()->click();
        rig.runFor(20);
        page->startButton()->click();
        rig.runFor(20);
        page->closeButton()->click();
        QVERIFY(rig.runUntil([&] { return rig.device()->currentMenuPoint() == MenuPoint::POINT_A; }, 3000));
        rig.runFor(500);
        QVERIFY(!throttleLive());
        const QList<MenuEntry> entries = rig.withController([](const SimulatedController &c) { return c.menuEntries(); });
        QCOMPARE(entries.mid(entries.size() - 4),
                 (QList<MenuEntry>{{receiver::kMenu, receiver::kFailsafePoint}, {receiver::kMenu, 0},
                                   {receiver::kMenu, receiver::kFailsafePoint}, {receiver::kMenu, 0}}));
        QCOMPARE(page->capture(), RXFailsafePage::Capture::idle);
        QVERIFY(!page->panel()->isOpen());
        QVERIFY(!rig.device()->hasMenuStatusCallback());
        QVERIFY(host.messages.isEmpty());
    }

    // The pilot leaves the failsafe page mid-capture the ways the home
    // screen offers, and the device refuses to leave the capture: once the
    // page is gone, the window's message bar says so and sends the command
    // again on request, until the device takes it.
    void failsafeRefusalOutlivesThePage_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("page turned") << "turn";
        QTest::newRow("main menu from the drawer") << "drawer";
    }
    void failsafeRefusalOutlivesThePage()
    {
        QFETCH(QString, way);
        SerialDeviceRig &rig = *m_rig;
        FailsafeOnHome f(rig);
        QVERIFY(f.capturing());
        HomeScreen *home = f.home;
        QPointer<RXFailsafePage> &page = f.page;
        const int failsafeIndex = f.index;
        Localization &localization = f.localization;
        QVERIFY(throttleLive());

        // From now on the device stays in the capture, whatever it is told.
        rig.withController([](SimulatedController &c) { c.receiverFunctions().refusedLeaves = 1000; });
        if (way == QLatin1String("turn")) {
            home->sectionPager()->goTo(failsafeIndex - 1);
        } else {
            home->openDrawer();
            home->drawerContent()->backTile()->click();
        }
        SnackBarQueue &bar = *home->snackBar();
        QVERIFY(rig.runUntil([&] { return !page && bar.standing().size() == 1; }, 5000));
        if (way == QLatin1String("drawer"))
            QVERIFY(home->connectedView());
        QVERIFY(throttleLive());
        StandingMessageBar *standing = bar.standing().first();
        QVERIFY(standing->isVisible());
        QCOMPARE(standing->text(),
                 QStringLiteral("The device did not leave the failsafe capture: the throttle output may still be live. "
                                "Keep clear of the motor and send the command again."));
        QCOMPARE(standing->actionButton()->text(), QStringLiteral("Send again"));
        QCOMPARE(standing->actionButton()->accessibleName(), QStringLiteral("Send again"));
        // The pages keep their buttons clear of it.
        if (SectionPager *pager = home->sectionPager())
            QVERIFY(pager->mapTo(home, QPoint(0, pager->height())).y() <= standing->y());
        // It follows the language.
        localization.setLanguageCode(QStringLiteral("de"));
        QCOMPARE(standing->actionButton()->text(), QStringLiteral("Nochmal senden"));
        localization.setLanguageCode(QStringLiteral("en"));

        // Sent again and refused again: the message stays.
        const auto refusalsLeft = [&rig] {
            return rig.withController([](SimulatedController &c) { return c.receiverFunctions().refusedLeaves; });
        };
        const int refusals = refusalsLeft();
        standing->actionButton()->click();
        QVERIFY(rig.runUntil([&] { return refusalsLeft() < refusals; }, 3000));
        rig.runFor(300);
        QCOMPARE(bar.standing().size(), 1);
        QVERIFY(throttleLive());
        // Sent again and taken: the throttle is off, the message goes.
        QVERIFY(sentAgainAndTaken(bar));
        QVERIFY(!rig.device()->hasMenuStatusCallback());
    }

    // The answer to the capture's enter is lost: the controller took it and
    // drives the throttle. The page sends the leave after it; when the
    // controller refuses that one, the page warns, and once the page is
    // turned the message bar does. Then the window closes: the controller
    // ends out of the capture.
    void failsafeEnterAnswerLost_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::newRow("leave taken") << 0;
        QTest::newRow("leaves refused") << 1000;
    }
    void failsafeEnterAnswerLost()
    {
        QFETCH(int, refusals);
        SerialDeviceRig &rig = *m_rig;
        FailsafeOnHome f(rig);
        auto *closing = new CloseSequence(&f.window, *rig.link, *rig.devices, f.home, rig.scheduler, &f.window);
        QVERIFY(f.open());
        rig.withController([&](SimulatedController &c) { c.receiverFunctions().refusedLeaves = refusals; });
        QVERIFY(rig.faultNextReplies("d"));
        f.page->startButton()->click();
        if (refusals == 0) {
            QVERIFY(rig.runUntil([&] { return !throttleLive() && !f.home->findChild<MenuLeave *>(); }, 3000));
            QCOMPARE(f.page->capture(), RXFailsafePage::Capture::idle);
            QVERIFY(!f.page->panel()->isOpen());
            const QList<MenuEntry> entries = rig.withController([](const SimulatedController &c) { return c.menuEntries(); });
            QCOMPARE(entries.mid(entries.size() - 2),
                     (QList<MenuEntry>{{receiver::kMenu, receiver::kFailsafePoint}, {receiver::kMenu, 0}}));
        } else {
            QVERIFY(rig.runUntil([&] { return f.page->capture() == RXFailsafePage::Capture::leaveFailed; }, 3000));
            QVERIFY(throttleLive());
            QVERIFY(f.page->panel()->isOpen());
            QVERIFY(f.page->warning()->isVisible());
        }
        QVERIFY2(f.home->snackBar()->current().startsWith(QStringLiteral("The device did not answer the start of the capture")),
                 qPrintable(f.home->snackBar()->current()));
        rig.device()->startPingTimer();
        f.home->sectionPager()->goTo(f.index - 1);
        QVERIFY(rig.runUntil([&] { return !f.page; }, 5000));
        if (refusals > 0) {
            QVERIFY(rig.runUntil([&] { return f.home->snackBar()->standing().size() == 1; }, 5000));
            QVERIFY(throttleLive());
            // The controller takes the leave of the close.
            rig.withController([](SimulatedController &c) { c.receiverFunctions().refusedLeaves = 0; });
        }
        f.window.close();
        QVERIFY(rig.runUntil([&] { return closing->stage() == CloseSequence::Stage::closing; }, 5000));
        QVERIFY(!throttleLive());
    }

    // Another page only reads while a refusal stands: the control style page
    // reads its three presets, each naming its preset point as the one it
    // reads, after the refusal came or while the leave is on its way. Where
    // the device stands follows only its answers to enters: the message
    // still stands, and its action still sends the leave.
    void failsafeRefusalStandsThroughReads_data()
    {
        QTest::addColumn<bool>("whileLeaving");
        QTest::newRow("read after the refusal") << false;
        QTest::newRow("read between the leave and its refusal") << true;
    }
    void failsafeRefusalStandsThroughReads()
    {
        QFETCH(bool, whileLeaving);
        SerialDeviceRig &rig = *m_rig;
        FailsafeOnHome f(rig);
        QVERIFY(f.capturing());
        rig.withController([](SimulatedController &c) { c.receiverFunctions().refusedLeaves = 1000; });
        // Late answers, so that a read can land while the leave is on its way.
        rig.line().latencyUs = 60000;
        const auto readsHeard = [&rig] {
            return rig.withController([](const SimulatedController &c) {
                return int(std::count_if(c.menuRequests().begin(), c.menuRequests().end(),
                                         [](const QByteArray &r) { return r.at(0) == 3; }));
            });
        };
        const int readsBefore = readsHeard();
        f.home->sectionPager()->goTo(f.index - 1);
        SnackBarQueue &bar = *f.home->snackBar();
        Host styleHost;
        auto *style = new ParamStyle(rig.device(), &styleHost);
        styleHost.show();
        if (whileLeaving) {
            QPointer<MenuLeave> leave;
            QVERIFY(rig.runUntil([&] {
                const QList<MenuLeave *> leaves = f.home->findChildren<MenuLeave *>();
                leave = leaves.isEmpty() ? nullptr : leaves.first();
                return leave && leave->sending();
            }, 3000));
            style->onPageEnter();
            QVERIFY(leave && leave->sending());
        } else {
            QVERIFY(rig.runUntil([&] { return !f.page && bar.standing().size() == 1; }, 5000));
            style->onPageEnter();
        }
        QVERIFY(rig.runUntil([&] { return !style->loading(); }, 5000));
        QCOMPARE(readsHeard() - readsBefore, 3);
        QVERIFY(rig.runUntil([&] { return !f.page && bar.standing().size() == 1; }, 5000));
        rig.runFor(300);
        QCOMPARE(bar.standing().size(), 1);
        QVERIFY(throttleLive());
        QVERIFY(sentAgainAndTaken(bar));
    }

private:
    // The standing message's action, the controller taking the leave now:
    // the throttle is off, the message goes, the controller is out of its
    // menus.
    bool sentAgainAndTaken(SnackBarQueue &bar)
    {
        m_rig->withController([](SimulatedController &c) { c.receiverFunctions().refusedLeaves = 0; });
        bar.standing().first()->actionButton()->click();
        return m_rig->runUntil([&] { return !throttleLive() && bar.standing().isEmpty(); }, 3000)
               && m_rig->withController([](const SimulatedController &c) { return c.menuEntries().last(); })
                      == MenuEntry{0, 0};
    }
    // Whether the controller's throttle output follows the stick.
    bool throttleLive()
    {
        return m_rig->withController(
            [](const SimulatedController &c) { return ReceiverFunctions::throttleLive(c.menuType(), c.menuPoint()); });
    }
    // A failsafe page on host, capturing the throttle stick at -1000; none
    // when the capture does not show it.
    RXFailsafePage *capturingFailsafe(Host &host)
    {
        m_rig->withController([](SimulatedController &c) { c.receiverFunctions().throttle = -1000; });
        auto *page = new RXFailsafePage(m_rig->device(), &host);
        host.show();
        page->startButton()->click();
        return m_rig->runUntil([&] { return page->capturedValue() == -1000; }, 5000) ? page : nullptr;
    }

    std::unique_ptr<SerialDeviceRig> m_rig;
};

QTEST_MAIN(TstReceiverFunctionsOverSerial)
#include "tst_receiver_functions_over_serial.moc"
