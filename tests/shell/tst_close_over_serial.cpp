// Closing the window while the device works, through the real link manager
// and the real libserialport, against the simulated controller on a
// pseudo-terminal that answers 60 ms late, as a slow hub or a Bluetooth link
// does: the close ends what the pages started on the device (its menu point
// left, the writes queued before all taken) before the link closes and the
// window goes, and asks the pilot when the device does not leave.

#include "close_on_signals.h"
#include "sim/serial_rig_ready.h"
#include "sim/sim_firmware.h"
#include "settings/l10n/localization.h"
#include "shell/close_sequence.h"
#include "shell/home_screen.h"
#include "shell/widgets/home_drawer.h"
#include "shell/widgets/section_pager.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/pages/firmware/firmware_upload.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <csignal>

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

// The window as the application puts it together: the home screen in it,
// and the close watching it.
struct ClosingWindow {
    explicit ClosingWindow(SerialDeviceRig &rig) : localization(&window)
    {
        localization.setLanguageCode(QStringLiteral("en"));
        const AppConfig config{QUrl(), QStringLiteral("https://manual.example.test/"), standardSections()};
        home = new HomeScreen(rig.settings, *rig.link, *rig.devices, rig.services, nullptr, config, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(home);
        closing = new CloseSequence(&window, *rig.link, *rig.devices, home, rig.scheduler, &window);
        window.resize(1000, 720);
        window.show();
    }
    // The screen goes before the texts it reads.
    ~ClosingWindow() { delete home; }

    QWidget window;
    Localization localization;
    QPointer<HomeScreen> home;
    CloseSequence *closing = nullptr;
};

bool at(SerialDeviceRig &rig, int menu, int point)
{
    return rig.withController([&](SimulatedController &c) { return c.menuType() == menu && c.menuPoint() == point; });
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

        ClosingWindow w(rig);
        QWidget &window = w.window;
        HomeScreen *home = w.home;
        CloseSequence *closing = w.closing;
        QAbstractButton *button = openPage(w, page, control);
        QVERIFY(button);
        rig.withController([&](SimulatedController &c) { c.receiverFunctions().refusedLeaves = refusedLeaves; });
        const int writesBefore = rig.requestsHeard(wire::kWriteEep);
        for (int i = 0; i < presses; ++i)
            button->click();
        QVERIFY(rig.runUntil([&] { return at(rig, menu, point); }, 3000));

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

    // The cable is pulled just after the close: nothing can reach the
    // controller, and the close ends as without a link instead of offering
    // to send again over a port that is gone.
    void linkGoneDuringTheCloseEndsIt()
    {
        SerialDeviceRig &rig = *m_rig;
        ClosingWindow w(rig);
        QVERIFY(startCapture(w));
        w.window.close();
        rig.unplug();
        QVERIFY(rig.runUntil([&] {
            return !w.window.isVisible() || w.closing->stage() == CloseSequence::Stage::asking;
        }, 5000));
        QCOMPARE(w.closing->stage(), CloseSequence::Stage::closing);
        QVERIFY(!w.window.isVisible());
        rig.devices->disconnect();
        rig.runFor(50);
    }

    // Requests queued before the close keep the capture's leave on its way
    // past the budget: the pilot is asked at once, and when the controller
    // then takes the leave the question goes and the close ends.
    void leaveTakenAfterTheQuestionEndsTheClose()
    {
        SerialDeviceRig &rig = *m_rig;
        ClosingWindow w(rig);
        QVERIFY(startCapture(w));
        // Each takes at least the line's 60 ms: together more than the budget.
        constexpr int kQueued = CloseSequence::budgetMs / (kLateUs / 1000) + 5;
        for (int i = 0; i < kQueued; ++i)
            (void)rig.device()->sysGetMenuStatus();
        w.window.close();
        QVERIFY(rig.runUntil([&] { return w.closing->stage() == CloseSequence::Stage::asking; }, 5000));
        const QPointer<PromptDialog> question = w.closing->question();
        QVERIFY(question && question->isVisible());
        QVERIFY(at(rig, 1, 13));
        QVERIFY(rig.runUntil([&] { return !w.window.isVisible(); }, 10000));
        QVERIFY(!question || !question->isVisible());
        QVERIFY(at(rig, 0, 0));
        QCOMPARE(w.closing->stage(), CloseSequence::Stage::closing);
        rig.devices->disconnect();
        rig.runFor(50);
    }

    // A close in the middle of a firmware upload: the upload runs to its
    // end, every unit reaches the bootloader, and then the close ends,
    // without the reconnect. Closed by the pilot, the pilot is asked and
    // may close anyway; closed on SIGTERM, nobody is asked.
    void closeDuringAnUpload_data()
    {
        QTest::addColumn<bool>("bySignal");
        // The pilot's answer: none leaves the question open.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("allUnits");
        const int none = -1;
        QTest::newRow("window close, question left open") << false << none << true;
        QTest::newRow("window close, wait") << false << CloseSequence::waitButton << true;
        QTest::newRow("window close, close anyway") << false << CloseSequence::closeAnywayButton << false;
        QTest::newRow("SIGTERM") << true << none << true;
    }
    void closeDuringAnUpload()
    {
        QFETCH(bool, bySignal);
        QFETCH(int, answer);
        QFETCH(bool, allUnits);
        SerialDeviceRig &rig = *m_rig;
        ClosingWindow w(rig);
        new CloseOnSignals(&w.window);
        ImageSpec spec;
        spec.records = fillerRecords(60, 120);
        const int units = int(spec.records.size()) + 1;
        const QPointer<FirmwareUpload> upload
            = new FirmwareUpload(w.home, rig.device(), rig.devices.get(), UpdateProgress{});
        QStringList steps;
        connect(upload, &FirmwareUpload::progressed, this, [&steps](double, const QString &text) { steps << text; });
        (void)upload->run(headedImage(spec));
        const auto unitsIn = [&] { return rig.withController([](const SimulatedController &c) { return c.uploadUnits(); }); };
        QVERIFY(rig.runUntil([&] { return unitsIn() >= 10; }, 15000));

        if (bySignal)
            ::raise(SIGTERM);
        else
            w.window.close();
        if (bySignal) {
            QVERIFY(rig.runUntil([&] { return w.closing->waitsForUpload(); }, 5000));
            QVERIFY(w.window.property(CloseSequence::sameCloseProperty).toBool());
        } else {
            QVERIFY(rig.runUntil([&] { return w.closing->stage() == CloseSequence::Stage::asking; }, 5000));
            PromptDialog *question = w.closing->question();
            QVERIFY(question && question->isVisible());
            QCOMPARE(question->accessibleName(), QStringLiteral("The firmware update is still running"));
            QCOMPARE(question->button(CloseSequence::waitButton)->text(), QStringLiteral("Wait"));
            QCOMPARE(question->button(CloseSequence::closeAnywayButton)->text(), QStringLiteral("Close anyway"));
            if (answer >= 0)
                question->press(answer);
        }
        QVERIFY(w.window.isVisible() || !allUnits);
        QVERIFY(rig.runUntil([&] { return !w.window.isVisible(); }, 60000));
        QCOMPARE(unitsIn() == units, allUnits);
        QVERIFY(!w.closing->question() || !w.closing->question()->isVisible());
        QVERIFY(!rig.link->isSerialOpen());
        // The upload ends too, without the reconnect.
        QVERIFY(rig.runUntil([&] { return !upload; }, 5000));
        QVERIFY(!steps.contains(QStringLiteral("Reconnecting...")));
        delete w.home;
    }

private:
    // Opens the page, picked in the drawer of its section, on the controller
    // answering late; its control once shown, else nullptr.
    QAbstractButton *openPage(ClosingWindow &w, const QString &page, const QString &control)
    {
        SerialDeviceRig &rig = *m_rig;
        int section = -1;
        int index = -1;
        const QList<PageSection> sections = standardSections()(*rig.device());
        for (int i = 0; i < sections.size(); ++i) {
            for (int k = 0; k < sections.at(i).pages.size(); ++k) {
                if (sections.at(i).pages.at(k).title(w.localization.texts()) == page)
                    std::tie(section, index) = std::pair{i, k};
            }
        }
        if (index < 0)
            return nullptr;
        rig.line().latencyUs = kLateUs;
        rig.devices->openSection(section);
        if (!rig.runUntil([&] { return w.home->sectionPager() != nullptr; }, 3000))
            return nullptr;
        rig.runFor(100);
        w.home->openDrawer();
        w.home->drawerContent()->activateRow(index);
        QAbstractButton *button = nullptr;
        if (!rig.runUntil([&] { return (button = shownButton(w.home->sectionPager(), control)) != nullptr; }, 3000))
            return nullptr;
        rig.runFor(300);
        return button;
    }

    // The failsafe capture running on the controller.
    bool startCapture(ClosingWindow &w)
    {
        QAbstractButton *start = openPage(w, QStringLiteral("Failsafe position"), QStringLiteral("Start scan"));
        if (!start)
            return false;
        start->click();
        return m_rig->runUntil([&] { return at(*m_rig, 1, 13); }, 3000);
    }

    std::unique_ptr<SerialDeviceRig> m_rig;
};

QTEST_MAIN(TstCloseOverSerial)
#include "tst_close_over_serial.moc"
