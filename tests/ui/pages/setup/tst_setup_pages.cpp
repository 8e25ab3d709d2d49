/*
 * Drives the setup pages against a fake device and checks what they send, store and show. The
 * tests built on Rig follow one path: set the records and the device's answer, show a page in the
 * Host, act on its controls, let the pending commands finish with settle(), then compare the
 * recorded requests, the parameters and the host's messages. Showing a page does not enter it; a
 * test that needs the step opened or live status heard calls onPageEnter() itself. Time stands
 * still until a test moves the device's scheduler. Demo mode is global and is reset when a Rig
 * goes.
 */
#include "settings/l10n/app_localizations.h"
#include "settings/l10n/localization.h"
#include "settings/theme_colors.h"
#include "device/menu_status.h"
#include "device/qvdevice_manager.h"
#include "device/models/lirra.h"
#include "device/models/vnplus.h"
#include "ui/pages/page_registry.h"
#include "ui/kit/framed_picture.h"
#include "ui/kit/grid_picker_dialog.h"
#include "ui/kit/help_panel.h"
#include "ui/kit/views/qvheli.h"
#include "ui/kit/views/qvscope.h"
#include "ui/pages/setup/rudder_check.h"
#include "ui/pages/setup/setup_a_orientation_page.h"
#include "ui/pages/setup/setup_e_rudder_page.h"
#include "ui/pages/setup/setup_f_motor_page.h"
#include "ui/pages/setup/setup_f_rudder_page.h"
#include "ui/pages/setup/setup_servo_pages.h"
#include "ui/pages/setup/setup_welcome_page.h"
#include "ui/pages/setup/stick_readout.h"
#include "ui/pages/setup/warning_bar.h"

#include "fake_qvdevice.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using Answer = FakeQvDevice::Answer;

// The shell's part for the pages: the language, the message bar and the manual.
class Host : public QWidget, public MessageSink, public ManualOpener
{
public:
    // The tests compare English texts, so the language is fixed here. The height is only a
    // starting size: tailMotorWarningLeavesTheEndClear() shrinks the host to 600 to make its step
    // scroll.
    Host()
    {
        localization.setLanguageCode(QStringLiteral("en"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        resize(520, 1100);
    }
    void showMessage(const QString &message) override { messages << message; }
    void openManualPage(const QString &pageTitle, bool englishOnly) override
    {
        // The flag is folded into the recorded title, so one string comparison checks both: step E
        // is expected as "Setupmenu_E (en)", step F as "Setupmenu_E".
        manualPages << pageTitle + (englishOnly ? QStringLiteral(" (en)") : QString());
    }

    Localization localization{this};
    QStringList messages;
    QStringList manualPages;
};

// A VnPlus-like device with the parameters of the setup steps.
struct Rig {
    // The numbers after the id are minimum, maximum, default and value: 1000 runs from 0 to 7,
    // defaults to 7 and holds 3. Tests that do not call set() count on these starting values, such
    // as 1100 at 120, which is the third preset tile of step B.
    Rig()
    {
        dev.addParameter(1000, 0, 7, 7, 3);
        dev.addParameter(1002, -1, 1, 1, 1);
        dev.addParameter(1100, 50, 333, 50, 120);
        dev.addParameter(1200, 50, 560, 50, 200);
        dev.addParameter(1201, 760, 1520, 1520, 1520);
        dev.addParameter(1205, -1220, 1220, 800, 800);
        dev.addParameter(1206, -1220, 1220, 800, 800);
        dev.addParameter(1208, -1220, 1220, 0, 0);
        dev.addParameter(1313, -1, 1, 1, 1);
        dev.addParameter(1333, -1200, 1200, 0, 0);
    }
    // Demo mode is shared by the whole process. Resetting it in the destructor also covers a test
    // that a failed check leaves early.
    ~Rig() { QVDeviceManager::setDemoMode(false); }

    template<typename Page>
    Page *show()
    {
        // The page becomes a child of the host and is deleted with it, unless a test deletes it
        // first.
        auto *page = new Page(dev.device.get(), &host);
        host.layout()->addWidget(page);
        host.show();
        QCoreApplication::processEvents();
        return page;
    }

    // The menu points entered, as the enter commands' payloads.
    QStringList entered() const
    {
        QStringList out;
        for (const auto &r : dev.link.requests) {
            // A menu-control request counts as an entry when its first byte is 0: 000205 enters
            // point 05 of menu 02. Menu requests that begin with another byte are left out of the
            // list.
            if (r.cmd == int(SysCommand::CMDMenuControl) && r.payload.startsWith(char(0)))
                out << QString::fromLatin1(r.payload.toHex());
        }
        return out;
    }
    // Hands the decoded status straight to the device, without the link, so it takes effect at
    // once and needs no settle().
    void status(const char *hex) { dev.device->deliverMenuStatus(MenuStatus::decode(QByteArray::fromHex(hex))); }
    int value(int id) const { return dev.device->parameter(id)->value(); }
    // The record as the device holds it from now on, as after a reload.
    void set(int id, int min, int max, int def, int value)
    {
        // Both copies change together, the link's record and the device's parameter, so that the
        // two cannot disagree about the value, the default or the range.
        dev.link.params[id] = {min, max, def, value};
        dev.device->parameter(id)->merge(min, max, def, value);
    }

    // Declared before the host and so destroyed after it: the pages in the host hold a pointer to
    // this device and must go first.
    FakeQvDevice dev;
    Host host;
};

// The parameter type turns each lambda into the std::function that the column was declared with; a
// lambda streamed directly would have a type of its own. The returned row takes the remaining
// columns through <<.
QTestData &pageRow(const char *name, std::function<SetupPage *(Rig &)> make)
{
    return QTest::newRow(name) << make;
}

} // namespace

using PageMaker = std::function<SetupPage *(Rig &)>;
// QTest columns carry their values as meta-types, so the types used below that Qt does not know
// have to be declared, outside any function or class.
Q_DECLARE_METATYPE(PageMaker)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(setup::TailMotorPositions)

// The steps of the setup wizard with the device's menu, the live status and
// the writes they make.
class TstSetupPages : public QObject
{
    Q_OBJECT

private slots:
    void entering_data()
    {
        QTest::addColumn<PageMaker>("make");
        QTest::addColumn<QString>("enter");  // empty: nothing is sent
        QTest::addColumn<QString>("manualPage");
        pageRow("welcome sends nothing", [](Rig &r) { return r.show<SetupWelcomePage>(); })
            << QString() << QStringLiteral("Setupmenu_overview");
        pageRow("A", [](Rig &r) { return r.show<SetupAOrientationPage>(); }) << QStringLiteral("000200") << QStringLiteral("Setupmenu_A");
        pageRow("A, small model", [](Rig &r) { return r.show<SetupAOrientationSmallPage>(); }) << QStringLiteral("000200") << QStringLiteral("Setupmenu_A");
        pageRow("B", [](Rig &r) { return r.show<SetupBSwashplatePage>(); }) << QStringLiteral("000201") << QStringLiteral("Setupmenu_B");
        pageRow("C", [](Rig &r) { return r.show<SetupCRudderCenterPage>(); }) << QStringLiteral("000202") << QStringLiteral("Setupmenu_C");
        pageRow("D", [](Rig &r) { return r.show<SetupDRudderPage>(); }) << QStringLiteral("000203") << QStringLiteral("Setupmenu_D");
        // Steps E and F enter the same point of the device, 05, and differ in the manual: E asks
        // for the English-only version of the page that F opens in the user's language.
        pageRow("E enters step F", [](Rig &r) { return r.show<SetupERudderPage>(); }) << QStringLiteral("000205") << QStringLiteral("Setupmenu_E (en)");
        pageRow("F", [](Rig &r) { return r.show<SetupFRudderPage>(); }) << QStringLiteral("000205") << QStringLiteral("Setupmenu_E");
        pageRow("F tail motor", [](Rig &r) { return r.show<SetupFMotorPage>(); }) << QStringLiteral("000205") << QStringLiteral("Setupmenu_E_TM");
    }
    // Each entry opens the page's step once; leaving sends nothing; the help
    // button opens the page's manual page.
    void entering()
    {
        QFETCH(PageMaker, make);
        QFETCH(QString, enter);
        QFETCH(QString, manualPage);
        Rig r;
        SetupPage *page = make(r);
        // Building and showing a page must not send an enter command; only onPageEnter() may.
        QVERIFY(r.entered().isEmpty());
        page->onPageEnter();
        r.dev.settle();
        page->onPageExit();
        page->onPageEnter();
        r.dev.settle();
        page->onPageExit();
        r.dev.settle();
        // Two entries must give exactly two enter commands. A page that sent its command twice, or
        // skipped it on the second visit, would change the length of the list.
        const QStringList expected = enter.isEmpty() ? QStringList() : QStringList{enter, enter};
        QCOMPARE(r.entered(), expected);

        // Help is asked for after the page was left. The help slot is filled as long as the page
        // exists, while the status slot is filled only between entering and leaving.
        r.dev.device->openHelp();
        QVERIFY(r.host.findChild<PageHelpDrawer *>());
        auto *link = r.host.findChild<QPushButton *>(QStringLiteral("onlineManualLink"));
        QVERIFY(link);
        link->click();
        QCOMPARE(r.host.manualPages, QStringList{manualPage});
    }

    // The drawer's Basic setup lists the pages that exist, in the order of
    // the standard list or, with a tail motor, of the tail-motor list.
    void basicSetupSection_data()
    {
        QTest::addColumn<bool>("small");
        QTest::addColumn<int>("appType");
        QTest::addColumn<QStringList>("titles");
        const QString a = QStringLiteral("Installation orientation");
        // The last seven titles are the same with and without a tail motor, so both lists below
        // share them.
        const QStringList swashplate{QStringLiteral("Swashplate"), QStringLiteral("Servo directions"),
                                     QStringLiteral("Cyclic directions"), QStringLiteral("Servo centering"),
                                     QStringLiteral("Throw adjustment"), QStringLiteral("Pitch adjustment"),
                                     QStringLiteral("Swashplate limits")};
        const QStringList standard = QStringList{QStringLiteral("Welcome"), a, QStringLiteral("Swashplate update rate"),
                                                 QStringLiteral("Rudder pulse width"), QStringLiteral("Rudder update rate"),
                                                 QStringLiteral("Rudder servo setup"), QStringLiteral("Rudder control setup")}
            + swashplate;
        // With a tail motor the pulse width page drops out, and one tail motor page stands in for
        // the two pages of rudder servo and rudder control: five titles before the shared seven
        // instead of seven.
        const QStringList tailMotor = QStringList{QStringLiteral("Welcome"), a, QStringLiteral("Swashplate update rate"),
                                                  QStringLiteral("Rudder update rate"), QStringLiteral("Tail motor setup")}
            + swashplate;
        QTest::newRow("VnPlus, demo features") << false << 7 << standard;
        QTest::newRow("VnPlus with a tail motor") << false << 0x9 << tailMotor;
        QTest::newRow("Lirra with a tail motor") << true << 0x8 << tailMotor;
    }
    void basicSetupSection()
    {
        QFETCH(bool, small);
        QFETCH(int, appType);
        QFETCH(QStringList, titles);
        // Declared before the device, which keeps a pointer to it, and therefore destroyed after
        // it.
        ManualScheduler scheduler;
        std::unique_ptr<QvDevice> device;
        if (small)
            device = std::make_unique<Lirra>(QVVersion{5, 5, 0}, QStringLiteral("2.0"), QString(), 0x1234, nullptr, &scheduler);
        else
            device = std::make_unique<VnPlus>(QVVersion{5, 5, 0}, QStringLiteral("2.0"), QString(), 0x1234, nullptr, &scheduler);
        // Has to come before sections() is asked, since the list of pages depends on the type set
        // here.
        device->setAppType(AppType(appType));
        const auto en = appLocalizationsForLanguage(QStringLiteral("en"));
        const QList<PageSection> sections = PageRegistry::standard().sections(*device);
        // The section is found by its German title as the registry stores it, while the titles of
        // its pages are asked for in English further down.
        const auto setup = std::find_if(sections.begin(), sections.end(),
                                        [](const PageSection &s) { return s.title == QStringLiteral("Grundeinstellung"); });
        QVERIFY(setup != sections.end());
        QVERIFY(setup->enabled);
        QStringList shown;
        for (const DevicePageBuilder &page : setup->pages)
            shown << page.title(*en);
        QCOMPARE(shown, titles);

        // The orientation page of the model: its own pictures.
        Host host;
        // Index 1 is the orientation page in both lists. The cast has to succeed for the Lirra's
        // page as well, and only the folder of the picture tells the two models apart.
        QWidget *page = setup->pages.at(1).build(device.get(), &host);
        auto *orientation = qobject_cast<SetupAOrientationPage *>(page);
        QVERIFY(orientation);
        QCOMPARE(orientation->picture()->asset().startsWith(QStringLiteral("lirra/")), small);
    }

    void removedPagesAreNeverCalledBack()
    {
        Rig r;
        auto *f = r.show<SetupFRudderPage>();
        f->onPageEnter();
        QVERIFY(r.dev.device->hasMenuStatusCallback());
        delete f;
        QVERIFY(!r.dev.device->hasMenuStatusCallback());
        QVERIFY(!r.dev.device->hasHelpCallback());
        // Both slots are empty now, so the status and the help request have to pass without
        // effect. A callback left behind would run on the deleted page.
        r.status("2102050001000000");  // reaches nobody
        r.dev.device->openHelp();

        // A page removed after its successor took the slots leaves them alone.
        auto *b = r.show<SetupBSwashplatePage>();
        auto *e = r.show<SetupERudderPage>();
        delete b;
        QVERIFY(r.dev.device->hasHelpCallback());
        r.dev.device->openHelp();
        QVERIFY(e->findChild<PageHelpDrawer *>());
    }

    void liveStatus_data()
    {
        QTest::addColumn<bool>("tailMotor");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("noData");
        QTest::addColumn<int>("rudder");
        QTest::addColumn<QString>("readout");
        for (bool motor : {false, true}) {
            const char *p = motor ? "tail motor: " : "rudder: ";
            // The prefix keeps the row names of the two pages apart. QTest copies the name, so the
            // temporary string behind qPrintable may end with the statement.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QString::fromLatin1(p) + QLatin1String(name))) << motor;
            };
            // The fifth and sixth bytes are the stick as a signed 16-bit number, high byte first.
            // FCE0 is -800, and against full travel of 1600 that reads 50%.
            row("left half") << QByteArray("21020500FCE0") << false << -800 << QStringLiteral("50%");
            // 07D0 is 2000, beyond full travel, and is held at 1600, which reads 100%. The two
            // blanks after the sign appear on the right-hand side only; the left half above reads
            // "50%" without them.
            row("beyond full right is full right") << QByteArray("2102050007D0") << false << 1600 << QStringLiteral("100%  ");
            // The third byte is the point. 06 is not this page's 05, so the value 0100 in it is
            // not taken and the stick stays at its initial 0.
            row("another point greys, keeps the value") << QByteArray("210206000100") << true << 0 << QStringLiteral("—");
            // One byte short of a full stick value: the status names the right step but still
            // counts as no data.
            row("five bytes grey") << QByteArray("2102050001") << true << 0 << QStringLiteral("—");
            row("another menu greys") << QByteArray("210305000100") << true << 0 << QStringLiteral("—");
            // Two further bytes after the stick value do no harm. 0020 is 32, and 32 of 1600 is
            // 2%.
            row("eight bytes of the step") << QByteArray("2102050000200000") << false << 32 << QStringLiteral("2%  ");
        }
    }
    // The live box greys until a status of the page's own step arrives, and
    // again after any other; the stick keeps its last value meanwhile.
    void liveStatus()
    {
        QFETCH(bool, tailMotor);
        QFETCH(QByteArray, payload);
        QFETCH(bool, noData);
        QFETCH(int, rudder);
        QFETCH(QString, readout);
        Rig r;
        // The cast gives both branches of the conditional one type, the common base; the line
        // after it casts back to the page that was really made.
        SetupPage *page = tailMotor ? static_cast<SetupPage *>(r.show<SetupFMotorPage>()) : r.show<SetupFRudderPage>();
        RudderCheck *check = tailMotor ? static_cast<SetupFMotorPage *>(page)->check()
                                       : static_cast<SetupFRudderPage *>(page)->check();
        QVERIFY(page->noData());
        r.status("2102050000000000");  // not listening yet
        QVERIFY(page->noData());
        page->onPageEnter();
        r.status(payload.constData());
        QCOMPARE(page->noData(), noData);
        // The greyed look has two parts that must change together, the overlay over the box and
        // the graphics effect on the view.
        QCOMPARE(check->box()->overlay()->isVisible(), noData);
        QCOMPARE(check->view()->graphicsEffect() != nullptr, noData);
        QCOMPARE(check->rudder(), rudder);
        QCOMPARE(check->readout()->text(), readout);

        // Entered again, the page shows its last look until the next status.
        page->onPageExit();
        // 0010 is 16, a value that no row uses, so a status wrongly heard after leaving would show
        // up in rudder(). The same status is delivered again after entering and then has to be
        // taken.
        r.status("2102050000100000");
        QCOMPARE(page->noData(), noData);
        QCOMPARE(check->rudder(), rudder);
        page->onPageEnter();
        r.status("2102050000100000");
        QVERIFY(!page->noData());
        QCOMPARE(check->rudder(), 16);
    }

    void readoutColours()
    {
        // The readout stands alone here, without device or host. The sign picks the colour, red
        // for left, blue for right and grey for zero. In the arrow calls false means the left
        // arrow and true the right; the arrow on the stick's side has opacity 0.7 and the other
        // 0.3, and at zero both have 0.3.
        StickReadoutRow row;
        row.setValue(-800);
        QCOMPARE(row.textColor(), QColor(ThemeColors::red));
        QCOMPARE(row.arrowColor(false), QColor(ThemeColors::red));
        QCOMPARE(row.arrowOpacity(false), 0.7);
        QCOMPARE(row.arrowOpacity(true), 0.3);
        row.setValue(1600);
        QCOMPARE(row.textColor(), QColor(ThemeColors::blue));
        QCOMPARE(row.arrowColor(true), QColor(ThemeColors::blue));
        QCOMPARE(row.arrowOpacity(false), 0.3);
        row.setValue(0);
        QCOMPARE(row.textColor(), QColor(ThemeColors::grey));
        QCOMPARE(row.arrowOpacity(false), 0.3);
        QCOMPARE(row.arrowOpacity(true), 0.3);
    }

    void demoKeysMoveTheStick_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("before");  // "tap": the direction toggle tapped, "tab": a segment reached with Tab
        QTest::addColumn<int>("rudder");
        // A press moves the stick by 50, so 32 presses reach 1600 and the 33rd must change
        // nothing.
        QTest::newRow("demo: 33 presses stop at full right") << true << "" << 1600;
        QTest::newRow("with a device the radio moves it") << false << "" << 0;
        QTest::newRow("demo: a tap on the toggle loses no key") << true << "tap" << 1600;
        QTest::newRow("demo: keys on a segment reached with Tab") << true << "tab" << 1600;
    }
    void demoKeysMoveTheStick()
    {
        QFETCH(bool, demo);
        QFETCH(QString, before);
        QFETCH(int, rudder);
        Rig r;
        QVDeviceManager::setDemoMode(demo);
        auto *page = r.show<SetupFRudderPage>();
        // Keyboard focus is given only in an active window, so the focus checks below would be
        // unreliable without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&r.host));
        page->onPageEnter();
        page->setFocus();
        if (before == QLatin1String("tap")) {
            // The click must not take the keyboard away from the page, otherwise the arrow keys
            // that follow would go to the toggle.
            QTest::mouseClick(page->direction()->negativeSegment(), Qt::LeftButton);
            QVERIFY(page->hasFocus());
        } else if (before == QLatin1String("tab")) {
            // Here the segment does hold the keyboard, and the arrow keys still have to reach the
            // page's stick.
            page->direction()->negativeSegment()->setFocus(Qt::TabFocusReason);
        }
        // Keys go where the keyboard is.
        const auto focused = [page] { return QApplication::focusWidget() ? QApplication::focusWidget() : page; };
        // The focused widget is asked for anew at each press, as a real keyboard would find it, so
        // a focus change in between is followed.
        for (int i = 0; i < 32; ++i)
            QTest::keyPress(focused(), Qt::Key_Right);
        QCOMPARE(page->check()->rudder(), rudder);
        QTest::keyPress(focused(), Qt::Key_Right);
        QTest::keyRelease(focused(), Qt::Key_Right);
        QCOMPARE(page->check()->rudder(), rudder);
        // One press back gives 1550. If the press beyond the stop had been counted, the stick
        // would have stood at 1650 and would now read 1600.
        QTest::keyPress(focused(), Qt::Key_Left);
        QCOMPARE(page->check()->rudder(), demo ? 1550 : 0);
        // In demo mode no status arrives: the view stays grey while it turns.
        QVERIFY(page->noData());
        r.dev.settle();  // the step's enter command ends before the rig goes
    }

    void directionWrite_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("messages");
        QTest::newRow("accepted") << Answer::accept << -1 << 0;
        // The rig starts 1313 at 1, so a refused -1 has to leave 1 in the parameter and in the
        // toggle, with one message.
        QTest::newRow("refused: back to the device's value, and said") << Answer::refuse << 1 << 1;
    }
    void directionWrite()
    {
        QFETCH(Answer, answer);
        QFETCH(int, after);
        QFETCH(int, messages);
        Rig r;
        r.dev.setAnswer(answer);
        auto *page = r.show<SetupFRudderPage>();
        // The page was never entered: writing a parameter does not depend on the step being open
        // on the device.
        QTest::mouseClick(page->direction()->negativeSegment(), Qt::LeftButton);
        r.dev.settle();
        // The request is the same in both rows; only the device's answer decides what the
        // parameter and the toggle show afterwards.
        QCOMPARE(r.dev.lastWrite(), FakeQvDevice::writePayload(1313, -1));
        QCOMPARE(r.value(1313), after);
        QCOMPARE(page->direction()->value(), after);
        QCOMPARE(r.host.messages.size(), messages);
    }

    void orientation_data()
    {
        QTest::addColumn<QString>("script");  // t<i> tap, d Default, o OK, x dismiss
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("written");  // -1: nothing sent
        QTest::addColumn<int>("after");
        // The parameter's own default is 7, but the Default button selects tile 0, and that is
        // what must be sent.
        QTest::newRow("Default then OK writes tile 0, not the default 7") << QStringLiteral("d o") << false << 0 << 0;
        QTest::newRow("another tile") << QStringLiteral("t6 o") << false << 6 << 6;
        // The rig holds orientation 3, so confirming tile 3 is no change and causes no write.
        QTest::newRow("the orientation already set sends nothing") << QStringLiteral("t3 o") << false << -1 << 3;
        QTest::newRow("dismissed sends nothing") << QStringLiteral("t5 x") << false << -1 << 3;
        QTest::newRow("demo mode stores without traffic") << QStringLiteral("t5 o") << true << -1 << 5;
    }
    void orientation()
    {
        QFETCH(QString, script);
        QFETCH(bool, demo);
        QFETCH(int, written);
        QFETCH(int, after);
        Rig r;
        QVDeviceManager::setDemoMode(demo);
        auto *page = r.show<SetupAOrientationPage>();
        QCOMPARE(page->chooseButton()->text(), QStringLiteral("Vertical / Btn. down (forward)"));
        QTest::mouseClick(page->chooseButton(), Qt::LeftButton);
        GridPickerDialog *picker = page->picker();
        QVERIFY(picker);
        // The picker opens on the orientation the device holds, so OK without a tap leaves things
        // as they are.
        QCOMPARE(picker->highlighted(), std::optional<int>(3));
        // Each script ends with the step that closes the picker, o or x, so the pointer is not
        // used after that.
        for (const QString &step : script.split(QLatin1Char(' '))) {
            if (step.startsWith(QLatin1Char('t')))
                picker->selectTile(step.mid(1).toInt());
            else if (step == QLatin1String("d"))
                picker->selectDefault();
            else if (step == QLatin1String("o"))
                picker->confirm();
            else
                picker->reject();
        }
        r.dev.settle();
        // In demo mode nothing is sent although the value changes, so the number of writes and the
        // stored value are checked separately.
        QCOMPARE(r.dev.writes(), written < 0 ? 0 : 1);
        if (written >= 0)
            QCOMPARE(r.dev.lastWrite(), FakeQvDevice::writePayload(1000, written));
        QCOMPARE(r.value(1000), after);
        QCOMPARE(page->shownOrientation(), after);
        QVERIFY(page->picture()->asset().endsWith(SetupAOrientationPage::orientations(
                                                      SetupAOrientationPage::Model::standard, *appLocalizationsForLanguage(QStringLiteral("en")))
                                                      .at(after)
                                                      .asset));
    }

    void orientationFailedWriteKeepsTheOld()
    {
        Rig r;
        r.dev.setAnswer(Answer::refuse);
        auto *page = r.show<SetupAOrientationPage>();
        page->openPicker();
        page->picker()->selectTile(0);
        page->picker()->confirm();
        r.dev.settle();
        // After the refusal the page has to show 3 again, agreeing with the parameter, and the
        // pilot is told once.
        QCOMPARE(page->shownOrientation(), 3);
        QCOMPARE(r.value(1000), 3);
        QCOMPARE(r.host.messages.size(), 1);
    }

    void orientationTables()
    {
        const auto en = appLocalizationsForLanguage(QStringLiteral("en"));
        const auto de = appLocalizationsForLanguage(QStringLiteral("de"));
        using M = SetupAOrientationPage::Model;
        const auto standard = SetupAOrientationPage::orientations(M::standard, *en);
        const auto small = SetupAOrientationPage::orientations(M::small, *en);
        QCOMPARE(standard.size(), 8);
        QCOMPARE(small.size(), 8);
        for (int row = 0; row < 8; ++row) {
            QVERIFY(standard[row].asset.startsWith(QStringLiteral("vnplus/setup/")));
            QVERIFY(small[row].asset.startsWith(QStringLiteral("lirra/")));
            // Cutting off the folders, 13 characters of "vnplus/setup/" and 6 of "lirra/", leaves
            // the file names, which must agree row by row: the same number means the same
            // orientation on both models.
            QCOMPARE(standard[row].asset.mid(13), small[row].asset.mid(6));
            // The odd rows are the vertical ones. Their labels name a button on one model and an
            // LED on the other; the labels of the even rows are identical.
            const bool vertical = row % 2 == 1;
            QCOMPARE(standard[row].label.contains(QStringLiteral("Btn.")), vertical);
            QCOMPARE(small[row].label.contains(QStringLiteral("LED")), vertical);
            QCOMPARE(small[row].label == standard[row].label, !vertical);
        }
        QCOMPARE(standard[7].asset, QStringLiteral("vnplus/setup/vert_inv_rear.png"));
        QCOMPARE(SetupAOrientationPage::orientations(M::small, *de)[1].label, QStringLiteral("Vertikal / LED oben (vorwärts)"));
        QCOMPARE(SetupAOrientationPage::orientations(M::standard, *de)[3].label,
                 QStringLiteral("Vertikal / Taster unten (vorwärts)"));
        // Loads each picture of both tables, so a missing file fails the test with its name.
        for (const auto &choice : standard + small)
            QVERIFY2(FramedPicture(choice.asset, QSize(0, 50), {}).hasPicture(), qPrintable(choice.asset));
    }

    void presets_data()
    {
        QTest::addColumn<PageMaker>("make");
        QTest::addColumn<int>("id");
        QTest::addColumn<QList<int>>("presets");
        QTest::addColumn<int>("selected");  // -1 none
        QTest::addColumn<int>("tap");       // -1: "OK" on what is selected
        QTest::addColumn<int>("written");   // -1: nothing sent
        const QList<int> rates{50, 65, 120, 165, 200, 333};
        // 120 is at index 2 of the rates. Unlike the orientation picker, OK on the value already
        // held sends it again.
        pageRow("B: 120 Hz opens on its tile, OK writes it again", [](Rig &r) { return r.show<SetupBSwashplatePage>(); })
            << 1100 << rates << 2 << -1 << 120;
        pageRow("B: a tile writes its rate", [](Rig &r) { return r.show<SetupBSwashplatePage>(); })
            << 1100 << rates << 2 << 5 << 333;
        // 100 is not among the rates, so no tile is highlighted and OK has nothing to write. The
        // stored 100 stays.
        pageRow("B: 100 Hz opens on none, OK writes nothing", [](Rig &r) {
            r.set(1100, 50, 333, 50, 100);
            return r.show<SetupBSwashplatePage>();
        }) << 1100 << rates << -1 << -1 << -1;
        // The widths are not sorted: 1520 comes first, then 760, then 960. Tile 2 is therefore the
        // 960 held, and tapping tile 1 writes 760.
        pageRow("C: widths in their order, 960 on the third", [](Rig &r) {
            r.set(1201, 760, 1520, 1520, 960);
            return r.show<SetupCRudderCenterPage>();
        }) << 1201 << QList<int>{1520, 760, 960} << 2 << 1 << 760;
        // The last rate depends on the pulse width in 1201, 560 for 760 µs and 400 for 1520 µs.
        // The width has to be set before the page is made, because the page takes it when it is
        // built.
        pageRow("D: 760 µs offers 560 Hz", [](Rig &r) {
            r.set(1201, 760, 1520, 1520, 760);
            return r.show<SetupDRudderPage>();
        }) << 1200 << QList<int>{50, 120, 165, 200, 333, 560} << 3 << 5 << 560;
        pageRow("D: 1520 µs offers 400 Hz", [](Rig &r) { return r.show<SetupDRudderPage>(); })
            << 1200 << QList<int>{50, 120, 165, 200, 333, 400} << 3 << 5 << 400;
    }
    void presets()
    {
        QFETCH(PageMaker, make);
        QFETCH(int, id);
        QFETCH(QList<int>, presets);
        QFETCH(int, selected);
        QFETCH(int, tap);
        QFETCH(int, written);
        Rig r;
        // Holds because the rows make only steps B, C and D, which share this base; a row with
        // another page would break it.
        auto *page = static_cast<ServoSignalPage *>(make(r));
        QCOMPARE(page->presets(), presets);
        QCOMPARE(page->presetIndex(), selected);
        QTest::mouseClick(page->presetButton(), Qt::LeftButton);
        PresetGridDialog *dialog = page->presetDialog();
        QVERIFY(dialog);
        // No highlight is an empty optional, mapped here to the -1 that the table uses for none.
        QCOMPARE(dialog->highlighted().value_or(-1), selected);
        if (tap >= 0)
            dialog->selectTile(tap);
        dialog->confirm();
        r.dev.settle();
        QCOMPARE(r.dev.writes(), written < 0 ? 0 : 1);
        if (written >= 0) {
            QCOMPARE(r.dev.lastWrite(), FakeQvDevice::writePayload(id, written));
            QCOMPARE(r.value(id), written);
            QCOMPARE(page->shownValue(), written);
            // The written value has to be found again in the list: after 333 in step B the index
            // is 5.
            QCOMPARE(page->presetIndex(), int(presets.indexOf(written)));
        }
    }

    // A preset beyond the parameter's range is refused before anything is sent.
    void presetOutOfRangeIsRefused()
    {
        Rig r;
        // The maximum of 300 lies below the last preset of 333. The tile can still be selected;
        // the refusal comes with OK, as a message and without a request to the device.
        r.set(1100, 50, 300, 50, 120);
        auto *page = r.show<SetupBSwashplatePage>();
        page->openPresets();
        page->presetDialog()->selectTile(5);  // 333 Hz
        page->presetDialog()->confirm();
        r.dev.settle();
        QCOMPARE(r.dev.writes(), 0);
        QCOMPARE(page->shownValue(), 120);
        QCOMPARE(r.value(1100), 120);
        QCOMPARE(r.host.messages.size(), 1);
    }

    void presetDefault()
    {
        Rig r;
        auto *page = r.show<SetupCRudderCenterPage>();
        // 1000 is no preset, so a highlight on tile 0 afterwards can only come from
        // selectDefault().
        r.set(1201, 760, 1520, 1520, 1000);
        page->openPresets();
        page->presetDialog()->selectTile(1);
        page->presetDialog()->selectDefault();
        // The parameter's default of 1520 is tile 0, which replaces the tapped tile 1. Default
        // only moves the highlight; without confirm() nothing is written.
        QCOMPARE(page->presetDialog()->highlighted(), std::optional<int>(0));
        r.dev.settle();
        QCOMPARE(r.dev.writes(), 0);
    }

    void scopeEdits_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("after");
        QTest::newRow("accepted") << Answer::accept << 121;
        QTest::newRow("refused: the scope returns to the device's rate") << Answer::refuse << 120;
    }
    void scopeEdits()
    {
        QFETCH(Answer, answer);
        QFETCH(int, after);
        Rig r;
        r.dev.setAnswer(answer);
        auto *page = r.show<SetupBSwashplatePage>();
        page->scope()->editor()->plusButton()->click();
        // The new rate shows before the device has answered. Only settle() brings the answer, and
        // a refusal then takes the page back from 121 to 120.
        QCOMPARE(page->shownValue(), 121);
        r.dev.settle();
        QCOMPARE(r.dev.lastWrite(), FakeQvDevice::writePayload(1100, 121));
        QCOMPARE(page->shownValue(), after);
        // The scope keeps its own copy of the rate, so it is checked apart from the page's value.
        QCOMPARE(page->scope()->currentHz(), double(after));
        QCOMPARE(r.value(1100), after);
        QCOMPARE(r.host.messages.size(), answer == Answer::accept ? 0 : 1);
    }

    void rudderRateBound_data()
    {
        QTest::addColumn<int>("pulse");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("upper");
        QTest::addColumn<bool>("note");
        QTest::newRow("760 µs keeps 560") << 760 << 560 << 200 << 560 << false;
        // The upper bound is the smaller of the device's maximum and the limit for the pulse
        // width: the smaller of 560 and 400 is 400.
        QTest::newRow("1520 µs stops at 400") << 1520 << 560 << 200 << 400 << false;
        // The same rule with a device maximum of 333 gives 333; the 400 is a limit and not a
        // replacement for the maximum.
        QTest::newRow("a device maximum below 400 is never raised") << 1520 << 333 << 200 << 333 << false;
        // The stored 560 lies above the bound of 400. It is neither cut nor rewritten; a note on
        // the page names it instead.
        QTest::newRow("a stored 560 is named, not hidden") << 960 << 560 << 560 << 400 << true;
    }
    void rudderRateBound()
    {
        QFETCH(int, pulse);
        QFETCH(int, max);
        QFETCH(int, held);
        QFETCH(int, upper);
        QFETCH(bool, note);
        Rig r;
        r.set(1201, 760, 1520, 1520, pulse);
        r.set(1200, 50, max, 50, held);
        auto *page = r.show<SetupDRudderPage>();
        // Before onPageEnter() the bound is still the device's maximum, which is why it is
        // compared with max here and with upper after entering.
        QCOMPARE(page->upperBound(), max);  // narrowed on entry
        page->onPageEnter();
        QCOMPARE(page->upperBound(), upper);
        QCOMPARE(page->scope()->editor()->max(), double(upper));
        QCOMPARE(page->heldNote()->isVisible(), note);
        if (note)
            QVERIFY(page->heldNote()->text().contains(QStringLiteral("560")));
        r.dev.settle();
        QCOMPARE(r.dev.writes(), 0);  // nothing is written until the pilot edits
        // Narrowing the editor must not touch the stored rate, even where it lies outside the new
        // bound.
        QCOMPARE(r.value(1200), held);

        // A pulse changed meanwhile changes nothing until the page is made again.
        r.dev.device->parameter(1201)->merge(760, 1520, 1520, pulse == 760 ? 1520 : 760);
        QCOMPARE(page->centrePulse(), pulse);
    }

    void throws()
    {
        Rig r;
        // The refusal is set before the click. The edit of 800 to 801 is then shown first and
        // taken back after the answer.
        r.dev.setAnswer(Answer::refuse);
        auto *page = r.show<SetupERudderPage>();
        QVERIFY(!page->leftThrow()->hasResetButton());
        QVERIFY(page->centre()->hasResetButton());
        page->leftThrow()->plusButton()->click();
        QCOMPARE(page->leftThrow()->value(), 801.0);  // at once
        r.dev.settle();
        QCOMPARE(r.dev.lastWrite(), FakeQvDevice::writePayload(1205, 801));
        QCOMPARE(page->leftThrow()->value(), 800.0);  // refused: the device's value again
        QCOMPARE(r.host.messages.size(), 1);

        // The travel reset sends the right default also when the left is refused.
        r.set(1205, -1220, 1220, 800, 500);
        r.set(1206, -1220, 1220, 800, 500);
        int answered = 0;
        // Answers only the parameter writes and leaves other commands to the link by returning
        // nullopt. The first write gets a 1, a refusal, and the next one a 0, accepted.
        r.dev.link.answer = [&](const FakeDeviceLink::Request &q) -> std::optional<QByteArray> {
            if (q.cmd != int(SysCommand::CMDWriteEEP))
                return std::nullopt;
            return QByteArray(1, char(answered++ == 0 ? 1 : 0));
        };
        page->travelReset()->click();
        r.dev.settle();
        // The reset writes the defaults of both sides, 1205 first and then 1206. Two answers show
        // that the refusal of the left did not stop the right.
        QCOMPARE(answered, 2);
        QCOMPARE(r.dev.lastWrite(), FakeQvDevice::writePayload(1206, 800));
        QCOMPARE(r.value(1205), 500);
        QCOMPARE(r.value(1206), 800);
        QCOMPARE(page->leftThrow()->value(), 500.0);
        QCOMPARE(page->rightThrow()->value(), 800.0);

        // At the ends the buttons stop.
        r.dev.setAnswer(Answer::accept);
        // The right throw stands at its maximum of 1220 when the new page is made, so plus has
        // nowhere to go while minus still works.
        r.set(1206, -1220, 1220, 800, 1220);
        auto *again = r.show<SetupERudderPage>();
        QVERIFY(!again->rightThrow()->plusButton()->isEnabled());
        QVERIFY(again->rightThrow()->minusButton()->isEnabled());
    }

    void tailMotorTexts_data()
    {
        QTest::addColumn<setup::TailMotorPositions>("held");
        QTest::addColumn<QStringList>("texts");  // stop, idle, full throttle, hover
        QTest::addColumn<QString>("warning");
        const QString sides = QStringLiteral("Idle and full stop are on different sides!");
        const QString same = QStringLiteral("Full throttle and idle are on the same side!");
        // A text is half the position added to a centre: stop is 1514 - 200 = 1314, full throttle
        // 1510 + 200 = 1710, and idle, held as 300 and used as -300, 1513 - 150 = 1363. Stop and
        // idle share a side and full throttle is opposite, so there is no warning.
        QTest::newRow("sound setup") << setup::TailMotorPositions{-400, 300, 400, 0}
                                     << QStringList{"1314 µs", "1363 µs", "1710 µs", "1513 µs"} << QString();
        // Stop is at 400 and idle at -300, on different sides. Full throttle at 0 is on neither
        // side and adds no second warning.
        QTest::newRow("stop and idle apart") << setup::TailMotorPositions{400, 300, 0, 0}
                                             << QStringList{"1714 µs", "1363 µs", "1510 µs", "1513 µs"} << sides;
        // Shown as held: full throttle 400 reads 1710, not the bound's 1660.
        QTest::newRow("throttle on idle's side, shown as held")
            << setup::TailMotorPositions{0, -300, 400, 0} << QStringList{"1514 µs", "1663 µs", "1710 µs", "1513 µs"} << same;
        // Idle at -600 lies further out than stop at -400. That limits edits only; the held value
        // is shown as it is and gives no warning.
        QTest::newRow("idle beyond stop, shown as held")
            << setup::TailMotorPositions{-400, 600, 400, 0} << QStringList{"1314 µs", "1213 µs", "1710 µs", "1513 µs"} << QString();
        QTest::newRow("both warnings, stop and idle first")
            << setup::TailMotorPositions{400, 300, -200, 0} << QStringList{"1714 µs", "1363 µs", "1410 µs", "1513 µs"}
            << sides + QLatin1Char('\n') + same;
        // 1514 - 200.5 is 1313.5 and is cut to 1313. Halving -401 as an integer first would give
        // -200 and wrongly 1314.
        QTest::newRow("odd values truncate") << setup::TailMotorPositions{-401, 300, 400, 0}
                                             << QStringList{"1313 µs", "1363 µs", "1710 µs", "1513 µs"} << QString();
    }
    void tailMotorTexts()
    {
        QFETCH(setup::TailMotorPositions, held);
        QFETCH(QStringList, texts);
        QFETCH(QString, warning);
        Rig r;
        r.set(1208, -1220, 1220, 0, held.stop);
        r.set(1205, -1220, 1220, 800, held.idleParameter);
        r.set(1206, -1220, 1220, 800, held.fullThrottle);
        r.set(1333, -1200, 1200, 0, held.hover);
        auto *page = r.show<SetupFMotorPage>();
        // The warning is worked out on the device's scheduler, not while the page is being built,
        // so a turn of no length is needed before it can be read.
        r.dev.scheduler.advance(0);
        QCOMPARE((QStringList{page->stopSlider()->valueText(), page->idleSlider()->valueText(),
                              page->fullThrottleSlider()->valueText(), page->hoverSlider()->valueText()}),
                 texts);
        // The slider shows the negated parameter: 300 held stands at -300.
        QCOMPARE(page->idleSlider()->value(), double(-held.idleParameter));
        QCOMPARE(page->warning(), warning);
        QVERIFY(r.host.messages.isEmpty());  // the page's own bar, not the message bar
    }

    // Edits stay within the bounds between the positions, and what is shown is written.
    void tailMotorEditBounds()
    {
        Rig r;
        r.set(1208, -1220, 1220, 0, 0);
        r.set(1205, -1220, 1220, 800, -300);  // idle shown at 300
        r.set(1206, -1220, 1220, 800, 100);
        auto *page = r.show<SetupFMotorPage>();
        // The test emits the slider's signals itself. Full throttle may not pass the idle shown at
        // 300 on the same side, so 500 is cut to 300, and the end of the edit has to write the 300
        // shown.
        emit page->fullThrottleSlider()->changed(500);
        QCOMPARE(page->fullThrottleSlider()->value(), 300.0);
        emit page->fullThrottleSlider()->changeEnd(500);
        r.dev.settle();
        QCOMPARE(r.dev.lastWrite(), FakeQvDevice::writePayload(1206, 300));

        // The idle slider edits the negation: shown -200 writes 200.
        r.set(1208, -1220, 1220, 0, -400);
        emit page->idleSlider()->changeEnd(-200);
        r.dev.settle();
        QCOMPARE(r.dev.lastWrite(), FakeQvDevice::writePayload(1205, 200));
        // -900 is cut to motor stop's -400, and the negation of that, 400, goes to the device.
        emit page->idleSlider()->changeEnd(-900);  // beyond motor stop
        r.dev.settle();
        QCOMPARE(r.dev.lastWrite(), FakeQvDevice::writePayload(1205, 400));
        QCOMPARE(page->idleSlider()->value(), -400.0);
    }

    void tailMotorWarningOncePerChange()
    {
        Rig r;
        r.set(1208, -1220, 1220, 0, 400);
        // Idle at 0 is on neither side of stop at 400, so the page starts without a warning.
        r.set(1205, -1220, 1220, 800, 0);
        auto *page = r.show<SetupFMotorPage>();
        r.dev.scheduler.advance(0);
        QVERIFY(page->warning().isEmpty());
        QVERIFY(!page->warningBar());  // made with the first warning
        r.dev.device->parameter(1205)->merge(-1220, 1220, 800, 300);  // idle to -300: apart from stop
        r.dev.scheduler.advance(0);
        const QString sides = QStringLiteral("Idle and full stop are on different sides!");
        QCOMPARE(page->warning(), sides);
        r.dev.scheduler.advance(WarningBar::showMs);
        QVERIFY(page->warning().isEmpty());  // gone after its time
        // Changing the hover value makes the page judge the positions again. The outcome is the
        // same warning as before, so the bar must stay away.
        r.dev.device->parameter(1333)->merge(-1200, 1200, 0, 10);  // the same warning again
        r.dev.scheduler.advance(0);
        QVERIFY(page->warning().isEmpty());  // not shown twice
        // A message of another origin stands in the host's bar, to show that the end of the
        // warning neither removes it nor adds to it.
        r.host.showMessage(QStringLiteral("Other"));
        r.dev.device->parameter(1205)->merge(-1220, 1220, 800, 0);  // sound again
        r.dev.scheduler.advance(0);
        QVERIFY(page->warning().isEmpty());
        QCOMPARE(r.host.messages, QStringList{QStringLiteral("Other")});
        // The sound state in between has cleared what was last warned of, so the same warning
        // counts as new and comes back.
        r.dev.device->parameter(1205)->merge(-1220, 1220, 800, 300);  // back: shown again
        r.dev.scheduler.advance(0);
        QCOMPARE(page->warning(), sides);
    }

    // The frame of a step as its screen asks: the blank width after the
    // title, whether the step scrolls, and whether its introduction is centred.
    void stepFrames_data()
    {
        QTest::addColumn<PageMaker>("make");
        QTest::addColumn<int>("titleGap");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<QString>("intro");  // the start of the introduction; empty: not checked
        QTest::addColumn<bool>("centred");
        pageRow("welcome", [](Rig &r) { return r.show<SetupWelcomePage>(); }) << 40 << true << QString() << false;
        // This step keeps no visible scroll area, and its centred introduction is found by the
        // first words of its text.
        pageRow("A stands still", [](Rig &r) { return r.show<SetupAOrientationPage>(); })
            << 40 << false << QStringLiteral("Select the installation") << true;
        pageRow("B", [](Rig &r) { return r.show<SetupBSwashplatePage>(); })
            << 20 << true << QStringLiteral("Adjust the servo update rate for the swash") << false;
        pageRow("C, intro centred", [](Rig &r) { return r.show<SetupCRudderCenterPage>(); })
            << 20 << true << QStringLiteral("Adjust the center pulse") << true;
    }
    void stepFrames()
    {
        QFETCH(PageMaker, make);
        QFETCH(int, titleGap);
        QFETCH(bool, scrolls);
        QFETCH(QString, intro);
        QFETCH(bool, centred);
        Rig r;
        SetupPage *page = make(r);
        // Geometry is read below, so the layout has to be settled first.
        QCoreApplication::processEvents();
        const QString title = page->pageTitle(r.host.localization.texts());
        QLabel *titleLabel = nullptr;
        QLabel *introLabel = nullptr;
        // Labels are found by their text, the title in full and the introduction by its beginning,
        // so the test needs no object names in the pages.
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->text() == title)
                titleLabel = label;
            if (!intro.isEmpty() && label->text().startsWith(intro))
                introLabel = label;
        }
        QVERIFY(titleLabel);
        // The title row spans the content, 16 in from its right edge.
        const int rowRight = titleLabel->parentWidget()->width() - 16;
        // QRect::right() is the last pixel inside the label, one less than its edge. With the row
        // ending at 504 and a last pixel at 463, the gap is 504 - 463 - 1 = 40.
        QCOMPARE(rowRight - titleLabel->geometry().right() - 1, titleGap);
        // Only a direct child counts as the step's own scroll view; one nested deeper, inside a
        // card, would not be found here.
        const auto *scroll = page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        // No scroll area and a hidden one both mean that the step does not scroll.
        QCOMPARE(scroll && scroll->isVisible(), scrolls);
        if (!intro.isEmpty()) {
            QVERIFY(introLabel);
            QCOMPARE(bool(introLabel->alignment() & Qt::AlignHCenter), centred);
        }
    }

    // Scrolled to its end, the tail-motor step shows its last card whole
    // above the warning bar.
    void tailMotorWarningLeavesTheEndClear()
    {
        Rig r;
        r.set(1208, -1220, 1220, 0, 400);
        r.set(1205, -1220, 1220, 800, 0);
        r.host.resize(520, 600);  // the step scrolls
        auto *page = r.show<SetupFMotorPage>();
        r.dev.scheduler.advance(0);
        // Finds the lowest edge of the cards in the page's coordinates. It is a lambda because the
        // edge moves with scrolling and must be measured after it.
        const auto lastCardBottom = [page] {
            int bottom = 0;
            for (QVContainer *card : page->findChildren<QVContainer *>())
                bottom = std::max(bottom, card->mapTo(page, QPoint(0, card->height())).y());
            return bottom;
        };
        auto *scroll = page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(scroll);
        r.dev.device->parameter(1205)->merge(-1220, 1220, 800, 300);  // idle apart from stop: a warning
        r.dev.scheduler.advance(0);
        QVERIFY(!page->warning().isEmpty());
        // The room for the bar enters the scroll range only when the layout has run. Without this
        // the maximum below would be the old one, and the end would be missed.
        QCoreApplication::processEvents();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // geometry() is in the coordinates of the bar's parent, so the comparison with the cards
        // relies on the bar lying directly in the page.
        const int barTop = page->warningBar()->geometry().top();
        QVERIFY2(lastCardBottom() <= barTop, qPrintable(QStringLiteral("card ends at %1, bar starts at %2").arg(lastCardBottom()).arg(barTop)));

        // Once the bar has gone, the room goes too.
        const int withBar = scroll->verticalScrollBar()->maximum();
        r.dev.scheduler.advance(WarningBar::showMs);
        QVERIFY(page->warning().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(scroll->verticalScrollBar()->maximum() < withBar);
    }

    void rotorDirectionPicture()
    {
        Rig r;
        auto *page = r.show<SetupFMotorPage>();
        QCOMPARE(page->rotorPicture()->asset(), QStringLiteral("vnplus/param/rotordir_normal.png"));
        // The rig holds 1002 at 1, the normal picture. The negative segment writes -1, and the
        // picture has to follow the stored direction.
        QTest::mouseClick(page->rotorDirection()->negativeSegment(), Qt::LeftButton);
        r.dev.settle();
        QCOMPARE(r.dev.lastWrite(), FakeQvDevice::writePayload(1002, -1));
        QCOMPARE(page->rotorPicture()->asset(), QStringLiteral("vnplus/param/rotordir_reversed.png"));
        // The path alone proves little; this checks that the reversed picture really loads.
        QVERIFY(page->rotorPicture()->hasPicture());
    }

    // The rotor row fits its card in English: no scroll area is made for it.
    void rotorRowMakesNoScrollArea()
    {
        Rig r;
        auto *page = r.show<SetupFMotorPage>();
        const auto *pageScroll = page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        // Climbs from the picture through its parents to the top. The page's own scroll view is
        // the only one allowed on the way.
        for (QWidget *w = page->rotorPicture(); w; w = w->parentWidget()) {
            auto *scroll = qobject_cast<QScrollArea *>(w);
            QVERIFY(!scroll || scroll == pageScroll);
        }
        QVERIFY(page->rotorPicture()->isVisible());
    }
};

QTEST_MAIN(TstSetupPages)
#include "tst_setup_pages.moc"
