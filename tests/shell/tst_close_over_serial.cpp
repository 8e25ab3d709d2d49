// Closing the window while the device works, through the real link manager
// and the real libserialport, against the simulated controller on a
// pseudo-terminal that answers 60 ms late, as a slow hub or a Bluetooth link
// does: the close ends what the pages started on the device (its menu point
// left, the writes queued before all taken) before the link closes and the
// window goes, and asks the pilot when the device does not leave.

#include "sim/serial_rig_ready.h"
#include "settings/l10n/localization.h"
#include "shell/close_sequence.h"
#include "shell/home_screen.h"
#include "shell/widgets/home_drawer.h"
#include "shell/widgets/section_pager.h"
#include "ui/kit/prompt_dialog.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace sim;

namespace {

constexpr int kLateUs = 60000;

// The first button on screen in the pager with this accessible name.
QAbstractButton *shownButton(QWidget *pager, const QString &name)
{
    for (QAbstractButton *button : pager->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->accessibleName() == name)
            return button;
    }
    return nullptr;
}

} // namespace

class TstCloseOverSerial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The controller's governor type is 1 (electric): the governor test is open.
        SERIAL_RIG_READY(m_rig);
    }
    void cleanup() { m_rig.reset(); }

    // The pilot opens a page, presses its button (a capture or test starts
    // in the device's menu, or writes queue up) and closes the window.
    void closeEndsWhatRunsOnTheDevice_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("presses");
        // Parameter writes the presses make.
        QTest::addColumn<int>("writes");
        // The menu point the device is in when the pilot closes.
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("point");
        // Leaves of the capture the device refuses.
        QTest::addColumn<int>("refusedLeaves");
        // The pilot's answer when asked: none when not asked.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("liveAfter");

        const int notAsked = -1;
        QTest::newRow("failsafe capture") << "Failsafe position" << "Start scan" << 1 << 0 << 1 << 13 << 0 << notAsked << false;
        QTest::newRow("governor test") << "Input test" << "Test" << 1 << 0 << 2 << 17 << 0 << notAsked << false;
        QTest::newRow("trim plus five times") << "Flight trimming" << "Plus" << 5 << 5 << 3 << 0 << 0 << notAsked << false;
        // The page's own leave is refused as it goes, then the close's.
        QTest::newRow("leave refused, sent again") << "Failsafe position" << "Start scan" << 1 << 0 << 1 << 13 << 2
                                                   << CloseSequence::sendAgainButton << false;
        QTest::newRow("leave refused, closed anyway") << "Failsafe position" << "Start scan" << 1 << 0 << 1 << 13 << 1000
                                                      << CloseSequence::closeAnywayButton << true;
    }
    void closeEndsWhatRunsOnTheDevice()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(int, presses);
        QFETCH(int, writes);
        QFETCH(int, menu);
        QFETCH(int, point);
        QFETCH(int, refusedLeaves);
        QFETCH(int, answer);
        QFETCH(bool, liveAfter);
        SerialDeviceRig &rig = *m_rig;
        rig.withController([](SimulatedController &c) {
            c.receiverFunctions().throttle = -1000;
            c.setGovernorInputs({0, 0, 2100, true});
        });
        const auto controller = [&rig](auto f) { return rig.withController([&](SimulatedController &c) { return f(c); }); };
        const auto live = [&] {
            return controller([](SimulatedController &c) { return ReceiverFunctions::throttleLive(c.menuType(), c.menuPoint()); });
        };

        QWidget window;
        Localization localization(&window);
        localization.setLanguageCode(QStringLiteral("en"));
        const AppConfig config{QUrl(), QStringLiteral("https://manual.example.test/"), standardSections()};
        auto *home = new HomeScreen(rig.settings, *rig.link, *rig.devices, rig.services, nullptr, config, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(home);
        auto *closing = new CloseSequence(&window, *rig.link, *rig.devices, home, rig.scheduler, &window);
        window.resize(1000, 720);
        window.show();

        // The section of the page, and the page picked in the drawer.
        int section = -1;
        int index = -1;
        const QList<PageSection> sections = standardSections()(*rig.device());
        for (int i = 0; i < sections.size(); ++i) {
            for (int k = 0; k < sections.at(i).pages.size(); ++k) {
                if (sections.at(i).pages.at(k).title(localization.texts()) == page)
                    std::tie(section, index) = std::pair{i, k};
            }
        }
        QVERIFY(index >= 0);
        rig.line().latencyUs = kLateUs;
        rig.devices->openSection(section);
        QVERIFY(rig.runUntil([&] { return home->sectionPager() != nullptr; }, 3000));
        rig.runFor(100);
        home->openDrawer();
        home->drawerContent()->activateRow(index);
        QAbstractButton *button = nullptr;
        QVERIFY(rig.runUntil([&] { return (button = shownButton(home->sectionPager(), control)) != nullptr; }, 3000));
        rig.runFor(300);
        rig.withController([&](SimulatedController &c) { c.receiverFunctions().refusedLeaves = refusedLeaves; });
        const int writesBefore = rig.requestsHeard(wire::kWriteEep);
        for (int i = 0; i < presses; ++i)
            button->click();
        QVERIFY(rig.runUntil([&] {
            return controller([&](SimulatedController &c) { return c.menuType() == menu && c.menuPoint() == point; });
        }, 3000));

        window.close();
        if (answer >= 0) {
            QVERIFY(rig.runUntil([&] { return closing->stage() == CloseSequence::Stage::asking; }, 5000));
            PromptDialog *question = closing->question();
            QVERIFY(question && question->isVisible());
            QVERIFY(window.isVisible());
            QVERIFY(live());
            QCOMPARE(question->accessibleName(), QStringLiteral("The device is still in its menu"));
            QCOMPARE(question->button(CloseSequence::sendAgainButton)->text(), QStringLiteral("Send again"));
            QCOMPARE(question->button(CloseSequence::closeAnywayButton)->text(), QStringLiteral("Close anyway"));
            if (answer == CloseSequence::sendAgainButton)
                rig.withController([](SimulatedController &c) { c.receiverFunctions().refusedLeaves = 0; });
            question->press(answer);
        }
        QVERIFY(rig.runUntil([&] { return !window.isVisible(); }, 5000));
        QCOMPARE(live(), liveAfter);
        if (!liveAfter) {
            QCOMPARE(controller([](SimulatedController &c) { return c.menuEntries().last(); }), (MenuEntry{0, 0}));
            QCOMPARE(controller([](SimulatedController &c) { return c.menuType(); }), 0);
        }
        // Every write queued before the close reached the device and is the application's value.
        QCOMPARE(rig.requestsHeard(wire::kWriteEep) - writesBefore, writes);
        const QMap<int, sim::Param> held = controller([](SimulatedController &c) { return c.params(); });
        for (const sim::Param &p : held) {
            if (Parameter *mine = rig.device()->parameter(p.id))
                QCOMPARE(mine->value(), p.value);
        }
        // The link is closed behind it; a further close does not wait.
        QVERIFY(!rig.link->isSerialOpen());
        QCOMPARE(closing->stage(), CloseSequence::Stage::closing);
        // The device goes, and with it what stands for it in the message bar.
        rig.devices->disconnect();
        rig.runFor(50);
        delete home;
    }

private:
    std::unique_ptr<SerialDeviceRig> m_rig;
};

QTEST_MAIN(TstCloseOverSerial)
#include "tst_close_over_serial.moc"
