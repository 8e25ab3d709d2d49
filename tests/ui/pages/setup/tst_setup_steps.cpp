// The swashplate steps of the setup wizard (G to M) and the custom servo
// layout: the device's menu, the live status, the stick pulse of the
// measuring position and the writes they make.

#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "device/menu_status.h"
#include "device/qvdevice_manager.h"
#include "ui/kit/grid_picker_dialog.h"
#include "ui/kit/help_panel.h"
#include "ui/kit/views/qvheli.h"
#include "ui/kit/views/qvrotorblade.h"
#include "ui/pages/setup/setup_g_mixing_page.h"
#include "ui/pages/setup/setup_i_cyclic_page.h"
#include "ui/pages/setup/setup_k_throw_page.h"
#include "ui/pages/setup/setup_l_pitch_page.h"
#include "ui/pages/setup/setup_m_limit_page.h"
#include "ui/pages/setup/setup_servo_steps.h"
#include "ui/pages/setup/stick_readout.h"
#include "ui/pages/setup/swash_rules.h"

#include "menu_page_rig.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using setup::SwashMixing;

namespace {

// The VnPlus table behind the fake link, and a host with the shell's part.
struct Steps : MenuPageRig {
    // The layout installs itself on the host, and show() relies on it when it adds a page. The
    // fixed size gives the geometry and picture tests a window with room for a whole step.
    Steps()
    {
        new QVBoxLayout(&host);
        host.resize(520, 1400);
    }
    // The pages go first, and whatever they left running ends before the device.
    ~Steps()
    {
        // Only direct children are listed. A page nested in another is deleted with its parent,
        // and would be deleted a second time if it were in the list as well.
        qDeleteAll(host.findChildren<DevicePage *>(Qt::FindDirectChildrenOnly));
        settle();
    }

    // Builds a page without entering it, which lets a test look at the state before the first
    // request. The host becomes its parent and owns it. The events are processed so that showing
    // and layout take effect before the caller goes on.
    template<typename Page>
    Page *show()
    {
        auto *page = new Page(device.get(), &host);
        host.layout()->addWidget(page);
        host.show();
        QCoreApplication::processEvents();
        return page;
    }
    // Builds a page, enters it and waits until the traffic has settled. Tests that need to see the
    // page during its first read call show() and onPageEnter() themselves, because that read is
    // over when this returns.
    template<typename Page>
    Page *enter()
    {
        Page *page = show<Page>();
        page->onPageEnter();
        settle();
        return page;
    }
    // Hands a decoded status straight to the device, so a test decides when one arrives and with
    // which bytes. The text is hex, two digits a byte, so 16 digits make a status of 8 bytes.
    void status(const char *hex) { device->deliverMenuStatus(MenuStatus::decode(QByteArray::fromHex(hex))); }
    // Reads the device's parameter, not a control on a page, so tests can tell what is only shown
    // from what has been taken over.
    int value(int id) const { return device->parameter(id)->value(); }
    // The menu commands as hex, the keep-alive's status left out.
    QStringList commands() const
    {
        QStringList out;
        for (const QByteArray &c : menuCommands())
            out << QString::fromLatin1(c.toHex());
        return out;
    }
    // The controller refuses (or leaves unanswered) menu control requests of a sub-code.
    void refuseMenu(int subCode, bool silent = false)
    {
        // The first payload byte is the sub-code. With silent the request is dropped, otherwise it
        // is answered with the single byte 1. Both handlers are replaced on each call, so a later
        // refuseMenu() undoes an earlier one.
        link.drop = [subCode, silent](const FakeDeviceLink::Request &r) {
            return silent && r.cmd == SysCommand::CMDMenuControl && !r.payload.isEmpty() && r.payload[0] == subCode;
        };
        link.answer = [subCode](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
            if (r.cmd == SysCommand::CMDMenuControl && !r.payload.isEmpty() && r.payload[0] == subCode)
                return QByteArray(1, 1);
            return std::nullopt;
        };
    }
    // Refuses parameter writes and leaves other requests alone. It assigns the same link.answer as
    // refuseMenu(), so of the two only the one called last is in force.
    void refuseWrites()
    {
        link.answer = [](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
            if (r.cmd == SysCommand::CMDWriteEEP)
                return QByteArray(1, 1);
            return std::nullopt;
        };
    }

    // As a member of the derived struct, the host is built after the device and link of the base
    // and destroyed before them.
    MenuPageHost host;
};

using Maker = std::function<SetupPage *(Steps &)>;
using ServoTable = std::array<int, 8>;  // angle and ratio of servos 1 to 4
using LimitAngles = std::array<std::optional<int>, 4>;

// Writes points as number@angle x length without blanks inside, so 3@240x2 is servo 3 at 240° with
// twice the normal length. A whole layout can then be compared as one string that stays readable
// in a failure. An empty list gives an empty string.
QString pointsText(const QList<SwashplatePoint> &points)
{
    QStringList out;
    for (const SwashplatePoint &p : points)
        out << QStringLiteral("%1@%2x%3").arg(p.number).arg(p.angle).arg(p.length);
    return out.join(QLatin1Char(' '));
}

} // namespace

// The aliases are needed as well as handy: the comma in a type such as std::array<int, 8> would
// split the macro's argument in two.
Q_DECLARE_METATYPE(Maker)
Q_DECLARE_METATYPE(std::optional<SwashMixing>)
Q_DECLARE_METATYPE(ServoTable)
Q_DECLARE_METATYPE(LimitAngles)

class TstSetupSteps : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row, failed ones included. Demo mode is static and
    // outlives the Steps of a row, so without the reset it would carry over into the tests that
    // follow.
    void cleanup() { QVDeviceManager::setDemoMode(false); }

    // --- Every step ---------------------------------------------------------------------------------

    void entering_data()
    {
        // The rows hold the expected commands as hex. The last byte names the step and runs from
        // 06 for G to 0c for M; the first is the sub-code, 00 for entering and 03 for reading a
        // value.
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("G enters, then reads its mixing")
            << Maker([](Steps &s) { return s.show<SetupGSwashplateMixingPage>(); }) << QStringList{"000206", "030206"};
        QTest::newRow("H") << Maker([](Steps &s) { return s.show<SetupHServoReversePage>(); }) << QStringList{"000207"};
        QTest::newRow("I") << Maker([](Steps &s) { return s.show<SetupICyclicDirectionPage>(); }) << QStringList{"000208"};
        QTest::newRow("J") << Maker([](Steps &s) { return s.show<SetupJServoTrimPage>(); }) << QStringList{"000209"};
        QTest::newRow("K") << Maker([](Steps &s) { return s.show<SetupKCyclicThrowPage>(); }) << QStringList{"00020a"};
        QTest::newRow("L") << Maker([](Steps &s) { return s.show<SetupLPitchThrowPage>(); }) << QStringList{"00020b"};
        QTest::newRow("M") << Maker([](Steps &s) { return s.show<SetupMCyclicLimitPage>(); }) << QStringList{"00020c"};
    }
    // Building sends nothing; each entry opens the step once; the help
    // button opens the step's manual page.
    void entering()
    {
        QFETCH(Maker, make);
        QFETCH(QStringList, commands);
        Steps s;
        SetupPage *page = make(s);
        s.settle();
        QVERIFY(s.commands().isEmpty());
        page->onPageEnter();
        s.settle();
        page->onPageExit();
        s.settle();
        // Compared after the page was left as well, so this also shows that leaving these steps
        // sends no command of its own.
        QCOMPARE(s.commands(), commands);
        page->onPageEnter();
        s.settle();
        QCOMPARE(s.commands(), commands + commands);

        s.device->openHelp();
        QVERIFY(s.host.findChild<PageHelpDrawer *>());
        auto *link = s.host.findChild<QPushButton *>(QStringLiteral("onlineManualLink"));
        QVERIFY(link);
        link->click();
        // The expected page is the same for each row: steps H to M open the manual at Setupmenu_G
        // too.
        QCOMPARE(s.host.manualPages, QStringList{QStringLiteral("Setupmenu_G")});
    }

    void liveStatus_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QByteArray>("own");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("noData");
        // These makers enter the page as well, since a step that has only been built does not
        // listen for statuses yet.
        const Maker i = [](Steps &s) { return s.enter<SetupICyclicDirectionPage>(); };
        const Maker k = [](Steps &s) { return s.enter<SetupKCyclicThrowPage>(); };
        const Maker l = [](Steps &s) { return s.enter<SetupLPitchThrowPage>(); };
        const QByteArray ownI("2102080000000000"), ownK("21020a0000000000"), ownL("21020b0000000000");
        QTest::newRow("I, 8 bytes") << i << ownI << QByteArray("2102080000100020") << false;
        QTest::newRow("I, 7 bytes grey") << i << ownI << QByteArray("21020800001000") << true;
        QTest::newRow("I, step K grey") << i << ownI << QByteArray("21020a0000100020") << true;
        QTest::newRow("K, 4 bytes") << k << ownK << QByteArray("21020a00") << false;
        QTest::newRow("K, 3 bytes grey") << k << ownK << QByteArray("21020a") << true;
        QTest::newRow("K, another menu grey") << k << ownK << QByteArray("21030a00") << true;
        QTest::newRow("L, 6 bytes") << l << ownL << QByteArray("21020b000320") << false;
        QTest::newRow("L, 5 bytes grey") << l << ownL << QByteArray("21020b0003") << true;
        QTest::newRow("L, step I grey") << l << ownL << QByteArray("210208000320") << true;
    }
    // A live step comes alive with a long enough status of its own step and
    // greys again with any other.
    void liveStatus()
    {
        QFETCH(Maker, make);
        QFETCH(QByteArray, own);
        QFETCH(QByteArray, payload);
        QFETCH(bool, noData);
        Steps s;
        SetupPage *page = make(s);
        QVERIFY(page->noData());
        // Waking the page first is what gives the grey rows a meaning. Otherwise they would also
        // pass on a page that never reacts to any status.
        s.status(own.constData());
        QVERIFY(!page->noData());
        s.status(payload.constData());
        QCOMPARE(page->noData(), noData);
        // Left, no status reaches it; entered again, it listens again.
        page->onPageExit();
        // The grey rows carry the proof here: a page still listening would wake on its own status.
        // For the others the value stays false either way.
        s.status(own.constData());
        QCOMPARE(page->noData(), noData);
        page->onPageEnter();
        s.status(own.constData());
        QVERIFY(!page->noData());
    }

    // --- Rules --------------------------------------------------------------------------------------

    void mixingCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<std::optional<SwashMixing>>("mixing");
        QTest::newRow("0") << 0 << std::optional(SwashMixing::noMixing);
        QTest::newRow("1") << 1 << std::optional(SwashMixing::eccpm90);
        QTest::newRow("2") << 2 << std::optional(SwashMixing::eccpm120);
        QTest::newRow("3") << 3 << std::optional(SwashMixing::eccpm135);
        QTest::newRow("4") << 4 << std::optional(SwashMixing::custom);
        // Two codes lead to custom, so a mixing cannot be turned back into the code the device
        // sent. Codes outside 0 to 4 and 255 give an empty optional, not a default.
        QTest::newRow("255 is custom too") << 255 << std::optional(SwashMixing::custom);
        QTest::newRow("5 is unknown") << 5 << std::optional<SwashMixing>();
        QTest::newRow("254 is unknown") << 254 << std::optional<SwashMixing>();
        QTest::newRow("-1 is unknown") << -1 << std::optional<SwashMixing>();
    }
    void mixingCodes()
    {
        QFETCH(int, code);
        QFETCH(std::optional<SwashMixing>, mixing);
        QCOMPARE(setup::mixingFromCode(code), mixing);
    }

    void layouts_data()
    {
        QTest::addColumn<std::optional<SwashMixing>>("mixing");
        QTest::addColumn<ServoTable>("servos");
        QTest::addColumn<QString>("points");
        // Angle and ratio alternate, servo by servo, and a ratio of 1000 is a length of 1. Servo 4
        // has the ratio 0 and so no arm in the custom rows.
        const ServoTable table{0, 1000, 120, 1000, 240, 1000, 0, 0};
        // Fixed mixings ignore the servo table and give their points the number 0. Only layouts
        // drawn from the table number theirs 1 to 4.
        QTest::newRow("no mixing: two on the ring, one in the centre")
            << std::optional(SwashMixing::noMixing) << table << QStringLiteral("0@0x0.01 0@90x0.01 0@90x0");
        QTest::newRow("90°") << std::optional(SwashMixing::eccpm90) << table << QStringLiteral("0@0x1 0@90x1 0@270x1 0@180x1");
        QTest::newRow("135°") << std::optional(SwashMixing::eccpm135) << table << QStringLiteral("0@0x1 0@135x1 0@225x1");
        QTest::newRow("custom: servos with a ratio") << std::optional(SwashMixing::custom) << table
                                                     << QStringLiteral("1@0x1 2@120x1 3@240x1");
        QTest::newRow("custom: no ratio, no arm") << std::optional(SwashMixing::custom)
                                                  << ServoTable{0, 0, 120, 0, 240, 0, 90, 0} << QString();
        // Servo 2 drops out but servos 3 and 4 keep their numbers. The length is the magnitude of
        // the ratio, so -500 is drawn as 0.5.
        QTest::newRow("custom: a gap keeps the servo numbers")
            << std::optional(SwashMixing::custom) << ServoTable{0, 1000, 120, 0, 240, 2000, 90, -500}
            << QStringLiteral("1@0x1 3@240x2 4@90x0.5");
        QTest::newRow("unknown: the device's servo table") << std::optional<SwashMixing>() << table
                                                           << QStringLiteral("1@0x1 2@120x1 3@240x1");
    }
    void layouts()
    {
        QFETCH(std::optional<SwashMixing>, mixing);
        QFETCH(ServoTable, servos);
        QFETCH(QString, points);
        setup::SwashServos table;
        // Turns the flat row into pairs: servo index 2 takes entries 4 and 5, which are 240 and
        // 1000 in the table above.
        for (int i = 0; i < 4; ++i)
            table.at(i) = {servos.at(2 * i), servos.at(2 * i + 1)};
        QCOMPARE(pointsText(setup::mixingPoints(mixing, table)), points);
    }

    void limitPoints_data()
    {
        QTest::addColumn<LimitAngles>("angles");
        QTest::addColumn<QString>("points");
        // An angle of 0 for servo 4 adds no arm, while servo 1 at 0 is drawn. The row below shows
        // that any fourth arm comes from a non-zero angle there.
        QTest::newRow("default table") << LimitAngles{0, 120, 240, 0} << QStringLiteral("0@0x1 0@120x1 0@240x1");
        QTest::newRow("servo 4 at 90") << LimitAngles{0, 120, 240, 90}
                                       << QStringLiteral("0@0x1 0@120x1 0@240x1 0@90x1");
        // The braces leave all four optionals empty, and the layout falls back to the angles of
        // the 135° mixing.
        QTest::newRow("all missing") << LimitAngles{} << QStringLiteral("0@0x1 0@135x1 0@225x1");
    }
    void limitPoints()
    {
        QFETCH(LimitAngles, angles);
        QFETCH(QString, points);
        QCOMPARE(pointsText(setup::limitPoints(angles)), points);
    }

    // --- G ------------------------------------------------------------------------------------------

    void mixingShown_data()
    {
        QTest::addColumn<int>("code");  // -1: no answer
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("customize");
        QTest::addColumn<QString>("message");
        QTest::newRow("120°") << 2 << QStringLiteral("120°") << false << QString();
        QTest::newRow("no mixing") << 0 << QStringLiteral("No mixing (mCCPM)") << false << QString();
        QTest::newRow("4 is custom") << 4 << QStringLiteral("Custom") << true << QString();
        QTest::newRow("255 is custom") << 255 << QStringLiteral("Custom") << true << QString();
        // The message is expected in German and the label in English. Both are compared exactly,
        // the code number included.
        QTest::newRow("an unknown code is said, in German")
            << 7 << QStringLiteral("Unknown") << false
            << QStringLiteral("Fehler beim Laden der Daten: unbekannter Mischungscode 7");
        QTest::newRow("no answer is no custom") << -1 << QStringLiteral("Unknown") << false
                                                << QStringLiteral("The swashplate mixing could not be read from the device. Open this step again to retry.");
    }
    void mixingShown()
    {
        QFETCH(int, code);
        QFETCH(QString, label);
        QFETCH(bool, customize);
        QFETCH(QString, message);
        Steps s;
        // Sub-code 3 is the read request, seen as 030206 on entry. Dropping it is how the -1 row
        // gets a read that fails without an answer.
        if (code < 0)
            s.refuseMenu(3, true);
        else
            s.link.menuValue = code;
        auto *g = s.show<SetupGSwashplateMixingPage>();
        // The page counts as loading from its construction, before anything was asked, so nobody
        // sees a mixing that was never read.
        QVERIFY(g->isLoading());
        g->onPageEnter();
        s.settle();
        QVERIFY(!g->isLoading());
        QCOMPARE(g->mixingButton()->text(), label);
        // The customize button and the rotation take turns: exactly one of them shows.
        // isVisibleTo() asks about the page alone, so the answer does not depend on the state of
        // the window around it.
        QCOMPARE(g->customizeButton()->isVisibleTo(g), customize);
        QCOMPARE(g->rotation()->isVisibleTo(g), !customize);
        QCOMPARE(s.host.messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // A failed or unknown answer on a later entry leaves the device's mixing read before.
    void aFailedReadKeepsTheHeldMixing_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("no answer") << true;
        QTest::newRow("unknown code") << false;
    }
    void aFailedReadKeepsTheHeldMixing()
    {
        QFETCH(bool, silent);
        Steps s;
        // The first entry has to succeed with a known code, so that the second one has something
        // to lose.
        s.link.menuValue = 1;
        auto *g = s.enter<SetupGSwashplateMixingPage>();
        QCOMPARE(g->shownMixing(), SwashMixing::eccpm90);
        g->onPageExit();
        if (silent)
            s.refuseMenu(3, true);
        else
            s.link.menuValue = 9;
        g->onPageEnter();
        s.settle();
        QCOMPARE(g->shownMixing(), SwashMixing::eccpm90);
        QCOMPARE(g->mixingButton()->text(), QStringLiteral("90° (3 or 4 servos)"));
        // The message comes from the second entry, as the first read went well. Keeping the old
        // mixing does not make the failure silent.
        QCOMPARE(s.host.messages.size(), 1);
    }

    void choosingAMixing_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("sent");  // menu and reload requests after the entry
        QTest::addColumn<int>("shown");
        QTest::newRow("the type shown sends nothing") << 3 << 3 << false << QStringList() << 3;
        QTest::newRow("custom sends nothing") << 3 << 4 << false << QStringList() << 4;
        // The preset is sent as sub-code 04, menu 02, step 06 and the mixing 02. The reload after
        // it asks for 8 entries from id 1170, because the device's servo values may differ once it
        // has taken the preset.
        QTest::newRow("120° from custom sends 2, reloads the servos")
            << 255 << 2 << false << QStringList{"04020602", "reload 1170 x8"} << 2;
        // A refusal ends the sequence: no reload follows, and the mixing shown falls back from 1
        // to the 3 read on entry.
        QTest::newRow("a refused preset returns to the device's") << 3 << 1 << true << QStringList{"04020601"} << 3;
    }
    void choosingAMixing()
    {
        QFETCH(int, held);
        QFETCH(int, chosen);
        QFETCH(bool, refused);
        QFETCH(QStringList, sent);
        QFETCH(int, shown);
        Steps s;
        s.link.menuValue = held;
        auto *g = s.enter<SetupGSwashplateMixingPage>();
        // Marks where the traffic of the entry ends, so that only requests caused by the choice
        // are compared.
        const int before = s.link.requests.size();
        // Only sub-code 4 is refused, and only after the entry, so the page has read its mixing
        // normally before the preset fails.
        if (refused)
            s.refuseMenu(4);
        g->choose(SwashMixing(chosen));
        // The choice shows at once.
        QCOMPARE(g->shownMixing(), setup::mixingFromCode(chosen));
        s.settle();
        QStringList seen;
        for (int i = before; i < s.link.requests.size(); ++i) {
            const auto &r = s.link.requests.at(i);
            // Menu requests that start with the byte 1 are left out of the comparison. A reload
            // carries its id in two bytes, high one first: 0x04 and 0x92 make 1170. The casts to
            // uchar matter, since 0x92 in a signed char is negative and would spoil the sum.
            if (r.cmd == SysCommand::CMDMenuControl && !r.payload.startsWith(char(1)))
                seen << QString::fromLatin1(r.payload.toHex());
            else if (r.cmd == SysCommand::CMDGetEEPAddrbyID && r.payload.size() == 3)
                seen << QStringLiteral("reload %1 x%2").arg((uchar(r.payload[0]) << 8) | uchar(r.payload[1])).arg(int(r.payload[2]));
        }
        QCOMPARE(seen, sent);
        QCOMPARE(g->shownMixing(), setup::mixingFromCode(shown));
        QCOMPARE(s.host.messages, refused ? QStringList{QStringLiteral("Error saving preset of point G - Swashtype")} : QStringList());
    }

    // The list fills its box of 400 by 280; a chosen entry eases into its
    // look while the one before eases out.
    void theDialog()
    {
        Steps s;
        s.link.menuValue = 255;
        auto *g = s.enter<SetupGSwashplateMixingPage>();
        g->openMixingDialog();
        MixingDialog *dialog = g->dialog();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *list = dialog->findChild<QScrollArea *>();
        QVERIFY(list);
        QCOMPARE(list->size(), QSize(400, 280));
        QCOMPARE(dialog->selection(), SwashMixing::custom);
        GridPickerTile *before = dialog->entry(SwashMixing::custom);
        GridPickerTile *after = dialog->entry(SwashMixing::eccpm120);
        // The opening highlight has to be complete first. The checks right after the next click
        // expect this tile to be still on its way down from 1.
        QTRY_COMPARE_WITH_TIMEOUT(before->highlightLevel(), 1.0, 1000);
        // Default only moves the choice.
        dialog->defaultButton()->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->selection(), SwashMixing::eccpm120);
        // Read directly after the click, both tiles must be between their end values. A highlight
        // that jumped would already be at 1 and 0 and fail here.
        QVERIFY(after->highlightLevel() < 1);
        QVERIFY(before->highlightLevel() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(after->highlightLevel(), 1.0, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(before->highlightLevel(), 0.0, 1000);
        // Dismissed: nothing.
        dialog->reject();
        s.settle();
        QCOMPARE(g->shownMixing(), SwashMixing::custom);
        // Joining the commands lets the search match the start 040206, so a preset of any mixing
        // is caught and not just one exact command.
        QVERIFY(!s.commands().join(QLatin1Char(' ')).contains(QStringLiteral("040206")));

        // The dialog is opened afresh and asked for again through the page; the pointer from the
        // dismissed one is not used any more.
        g->openMixingDialog();
        g->dialog()->entry(SwashMixing::eccpm135)->click();
        g->dialog()->okButton()->click();
        s.settle();
        QCOMPARE(g->shownMixing(), SwashMixing::eccpm135);
        QVERIFY(s.commands().contains(QStringLiteral("04020603")));
    }

    // In demo mode the page works as with a device, without traffic.
    void demoMixing()
    {
        Steps s;
        QVDeviceManager::setDemoMode(true);
        // Seeds what the demo device holds before the page is built, because the page reads it on
        // entry as it would read a real device.
        s.device->holdDemoMenuValue(MenuType::SETUP_MENU, MenuPoint::POINT_G, 2);
        auto *g = s.enter<SetupGSwashplateMixingPage>();
        QCOMPARE(g->shownMixing(), SwashMixing::eccpm120);
        g->choose(SwashMixing::eccpm90);
        s.settle();
        // heldMixing() is what counts as stored and shownMixing() what is on display. A choice
        // moves the display at once, so only the held value proves that the demo device took it.
        QCOMPARE(g->heldMixing(), SwashMixing::eccpm90);
        // Only the step's entry goes out, as on every page; the mixing stays in the application.
        QCOMPARE(s.commands(), QStringList{"000206"});
        QVERIFY(s.host.messages.isEmpty());
        // A new page finds what the demo device holds.
        auto *again = s.enter<SetupGSwashplateMixingPage>();
        QCOMPARE(again->shownMixing(), SwashMixing::eccpm90);
    }

    // The virtual rotation reaches the parameter only once the device took it.
    void rotationChangesOnlyOnSuccess_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void rotationChangesOnlyOnSuccess()
    {
        QFETCH(bool, refused);
        Steps s;
        s.link.menuValue = 2;
        auto *g = s.enter<SetupGSwashplateMixingPage>();
        QCOMPARE(s.value(1160), 0);
        // The signals are emitted in place of a real drag: changed is a movement with the slider
        // still held, changeEnd the release. The drawing follows the movement, the parameter does
        // not.
        emit g->rotation()->changed(30);
        QCOMPARE(g->drawing().rotation, 30.0);
        QCOMPARE(s.value(1160), 0);
        if (refused)
            s.refuseWrites();
        emit g->rotation()->changeEnd(30);
        // The write has been started but not answered yet, so the parameter must still hold the
        // old value.
        QCOMPARE(s.value(1160), 0);
        s.settle();
        QCOMPARE(s.writesSeen(), (QList<QPair<int, int>>{{1160, 30}}));
        QCOMPARE(s.value(1160), refused ? 0 : 30);
        // After a refusal the slider and the drawing both go back to 0. Otherwise the page would
        // go on showing a rotation that the device does not have.
        QCOMPARE(g->rotation()->value(), refused ? 0.0 : 30.0);
        QCOMPARE(g->drawing().rotation, refused ? 0.0 : 30.0);
        QCOMPARE(s.host.messages, refused ? QStringList{QStringLiteral("Error saving parameter : 1160")} : QStringList());
    }

    // The custom page writes each servo; step G draws what the device holds.
    void customLayout()
    {
        Steps s;
        s.link.menuValue = 255;
        auto *g = s.enter<SetupGSwashplateMixingPage>();
        QCOMPARE(pointsText(g->drawing().points), QStringLiteral("1@0x1 2@120x1 3@240x1"));
        g->customizeButton()->click();
        CustomServoLayoutPage *custom = g->customPage();
        QVERIFY(custom);
        // Only servo 1 is checked with a range up to 360; servo 2 ends at 359. The index counts
        // from zero.
        QCOMPARE(custom->angle(0)->max(), 360.0);
        QCOMPARE(custom->angle(1)->max(), 359.0);
        QVERIFY(!custom->rotation()->hasResetButton());
        // Index 1 is servo 2 with the parameter 1181, index 2 is servo 3 with 1182. The changed
        // signals alone write nothing, so the two releases give exactly two writes.
        emit custom->ratio(1)->changed(0);
        emit custom->ratio(1)->changeEnd(0);
        emit custom->ratio(2)->changed(2000);
        emit custom->ratio(2)->changeEnd(2000);
        s.settle();
        QCOMPARE(s.writesSeen(), (QList<QPair<int, int>>{{1181, 0}, {1182, 2000}}));
        custom->close();
        // A deletion asked for with deleteLater() waits as an event. Sending it here makes sure
        // the custom page is gone before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!g->customPage());
        // Step G reads the new values: servo 2 has lost its arm with the ratio 0, and servo 3 is
        // drawn at length 2 for 2000.
        QCOMPARE(pointsText(g->drawing().points), QStringLiteral("1@0x1 3@240x2"));
    }

    void whileLoadingHelpWaits()
    {
        Steps s;
        s.refuseMenu(3, true);
        auto *g = s.show<SetupGSwashplateMixingPage>();
        // Entered without settling, and with the read left unanswered, so the page is certain to
        // be loading when help is asked for. enter() would return too late for that.
        g->onPageEnter();
        s.device->openHelp();
        QVERIFY(!s.host.findChild<PageHelpDrawer *>());
        s.settle();
        s.device->openHelp();
        QVERIFY(s.host.findChild<PageHelpDrawer *>());
    }

    // --- H and J ------------------------------------------------------------------------------------

    void servoDirections()
    {
        Steps s;
        // The arguments after the id are minimum, maximum, default and current value. A current
        // value of 0 is neither direction, so the control starts with nothing chosen and the click
        // has to produce the 1.
        s.setRecord(1112, -1, 1, -1, 0);
        auto *h = s.enter<SetupHServoReversePage>();
        QCOMPARE(h->direction(2)->value(), 0);
        QTest::mouseClick(h->direction(2)->positiveSegment(), Qt::LeftButton);
        s.settle();
        QCOMPARE(s.writesSeen(), (QList<QPair<int, int>>{{1112, 1}}));
        QCOMPARE(h->direction(2)->value(), 1);
        QCOMPARE(h->direction(0)->accessibleName(), QStringLiteral("Servo 1"));
    }

    // J's reset shows the default only once the device took it.
    void centreResetShowsOnSuccess_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void centreResetShowsOnSuccess()
    {
        QFETCH(bool, refused);
        Steps s;
        s.setRecord(1123, -800, 800, 0, 37);
        auto *j = s.enter<SetupJServoTrimPage>();
        if (refused)
            s.refuseWrites();
        emit j->center(3)->resetRequested();
        // Checked before the traffic settles: the old 37 stays on display while the write of the
        // default is under way.
        QCOMPARE(j->center(3)->value(), 37.0);
        s.settle();
        // The write is seen in both rows, since a refused request has still been sent. Only the
        // value shown tells the two outcomes apart.
        QCOMPARE(s.writesSeen(), (QList<QPair<int, int>>{{1123, 0}}));
        QCOMPARE(j->center(3)->value(), refused ? 37.0 : 0.0);
    }

    // The steps' introductions run justified.
    void introsAreJustified_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("H") << Maker([](Steps &s) { return s.show<SetupHServoReversePage>(); });
        QTest::newRow("I") << Maker([](Steps &s) { return s.show<SetupICyclicDirectionPage>(); });
        QTest::newRow("J") << Maker([](Steps &s) { return s.show<SetupJServoTrimPage>(); });
        QTest::newRow("K") << Maker([](Steps &s) { return s.show<SetupKCyclicThrowPage>(); });
        QTest::newRow("L") << Maker([](Steps &s) { return s.show<SetupLPitchThrowPage>(); });
        QTest::newRow("M") << Maker([](Steps &s) { return s.show<SetupMCyclicLimitPage>(); });
    }
    void introsAreJustified()
    {
        QFETCH(Maker, make);
        Steps s;
        SetupPage *page = make(s);
        // The first text below the title is the introduction.
        const QString title = page->pageTitle(s.host.localization.texts());
        QLabel *intro = nullptr;
        // The title and any empty label are passed over, because a page may hold wrapped labels
        // that are not its introduction. The title is recognised by its text in the host's
        // language.
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->wordWrap() && label->text() != title && !label->text().isEmpty()) {
                intro = label;
                break;
            }
        }
        QVERIFY(intro);
        // The mask drops the vertical flags, so the vertical alignment of the label can change
        // without breaking this.
        QCOMPARE(intro->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    }

    void centreBoxesStand14Apart()
    {
        Steps s;
        auto *j = s.enter<SetupJServoTrimPage>();
        QList<QWidget *> boxes;
        for (int servo = 0; servo < 4; ++servo) {
            // Climbs from the control to the nearest container around it, which is the box whose
            // distance matters. Without such a box the loop ends on null and the check below
            // fails.
            QWidget *w = j->center(servo);
            while (w && !qobject_cast<QVContainer *>(w))
                w = w->parentWidget();
            QVERIFY(w);
            boxes << w;
        }
        // QRect::bottom() is the last row inside the box, hence the extra 1. A box from 0 with a
        // height of 50 has its bottom at 49; with the next one at 64 the gap is 64 - 49 - 1 = 14.
        for (int servo = 1; servo < 4; ++servo)
            QCOMPARE(boxes[servo]->y() - boxes[servo - 1]->geometry().bottom() - 1, 14);
    }

    void centreStepsStayInBounds()
    {
        Steps s;
        // Starts one below the maximum, so a single click reaches the bound and the button has
        // nothing left to add.
        s.setRecord(1120, -800, 800, 0, 799);
        auto *j = s.enter<SetupJServoTrimPage>();
        j->center(0)->plusButton()->click();
        s.settle();
        QCOMPARE(s.value(1120), 800);
        QVERIFY(!j->center(0)->canIncrease());
        QCOMPARE(s.writesSeen().size(), 1);
    }

    // --- I ------------------------------------------------------------------------------------------

    void cyclicSticks_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("roll");
        QTest::addColumn<QString>("rollText");
        QTest::addColumn<QString>("pitchText");
        // After the four leading bytes come roll and pitch, each as a signed 16-bit number with
        // the high byte first. 07D0 is 2000 and is held at 1600, F9C0 is -1600 and FCE0 is -800.
        // The literals are split only to show the fields.
        QTest::newRow("beyond full right is full right") << QByteArray("21020800" "07D0" "0000") << 1600 << QStringLiteral("100%  ") << QStringLiteral("—");
        QTest::newRow("full left, half back") << QByteArray("21020800" "F9C0" "FCE0") << -1600 << QStringLiteral("100%") << QStringLiteral("50%");
        QTest::newRow("half a percent rounds up") << QByteArray("21020800" "0008" "0320") << 8 << QStringLiteral("1%  ") << QStringLiteral("50%  ");
        QTest::newRow("centre") << QByteArray("21020800" "0000" "0000") << 0 << QStringLiteral("—") << QStringLiteral("—");
    }
    void cyclicSticks()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, roll);
        QFETCH(QString, rollText);
        QFETCH(QString, pitchText);
        Steps s;
        auto *i = s.enter<SetupICyclicDirectionPage>();
        s.status(payload.constData());
        QVERIFY(!i->noData());
        QCOMPARE(i->roll(), roll);
        QCOMPARE(i->rollReadout()->text(), rollText);
        QCOMPARE(i->pitchReadout()->text(), pitchText);
        // An arrow is coloured only for its own direction, blue for positive and red for negative.
        // At the centre both are grey.
        QCOMPARE(i->rollReadout()->arrowColor(true), roll > 0 ? QColor(ThemeColors::blue) : QColor(ThemeColors::grey));
        QCOMPARE(i->rollReadout()->arrowColor(false), roll < 0 ? QColor(ThemeColors::red) : QColor(ThemeColors::grey));
    }

    void demoKeys_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("demo") << true;
        QTest::newRow("with a device") << false;
    }
    // In demo mode the keys hold a stick out while pressed, repeats included.
    void demoKeys()
    {
        QFETCH(bool, demo);
        Steps s;
        // Demo mode is switched before the page is built and entered, so the page never sees it
        // change.
        QVDeviceManager::setDemoMode(demo);
        auto *i = s.enter<SetupICyclicDirectionPage>();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier);
        // The event goes straight to the page and is handled before the call returns, so neither
        // keyboard focus nor waiting is needed.
        QCoreApplication::sendEvent(i, &press);
        QCOMPARE(i->roll(), demo ? 1600 : 0);
        // Held: the repeats come as release and press pairs.
        QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, QString(), true);
        QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QString(), true);
        // This release is marked as an auto-repeat. Taking it for a real one would drop the stick
        // to the centre between two repeats.
        QCoreApplication::sendEvent(i, &repeatRelease);
        QCOMPARE(i->roll(), demo ? 1600 : 0);
        QCoreApplication::sendEvent(i, &repeatPress);
        // Both sticks can be held out together: W moves pitch while D still holds roll, and
        // letting go of D later must leave pitch alone.
        QKeyEvent w(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
        QCoreApplication::sendEvent(i, &w);
        QCOMPARE(i->pitch(), demo ? 1600 : 0);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier);
        QCoreApplication::sendEvent(i, &release);
        QCOMPARE(i->roll(), 0);
        QCOMPARE(i->pitch(), demo ? 1600 : 0);
        QCOMPARE(i->rollReadout()->text(), QStringLiteral("—"));
    }

    // At full stick the picture leaves its 200 px square whole: as much of
    // the helicopter shows as when it stands in the middle.
    void cyclicPictureLeavesItsSquareWhole_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("right and forward") << QByteArray("21020800" "0640" "0640");
        QTest::newRow("left and back") << QByteArray("21020800" "F9C0" "F9C0");
    }
    void cyclicPictureLeavesItsSquareWhole()
    {
        QFETCH(QByteArray, payload);
        Steps s;
        auto *i = s.enter<SetupICyclicDirectionPage>();
        // The whole box around the view is grabbed, not the view alone, so parts of the helicopter
        // drawn beyond its square still count.
        QWidget *box = i->view()->parentWidget();
        // The helicopter's body, in the theme's primary colour.
        const auto bodyPixels = [box] {
            const QImage image = box->grab().toImage();
            const QColor body(ThemeColors::primary);
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // The tolerance of 40 for each channel also accepts body pixels that are
                    // slightly blended with what lies behind them.
                    if (std::abs(c.red() - body.red()) <= 40 && std::abs(c.green() - body.green()) <= 40
                        && std::abs(c.blue() - body.blue()) <= 40)
                        ++count;
                }
            }
            return count;
        };
        s.status("2102080000000000");
        const int centred = bodyPixels();
        // Guards the comparison below: if the body colour were not found at all, both counts would
        // be 0 and would agree.
        QVERIFY(centred > 100);
        s.status(payload.constData());
        // Allows a difference of one twentieth, so 1000 pixels at the centre accept 950 to 1050 at
        // full stick. A picture cut off at the square would lose far more.
        QVERIFY2(std::abs(bodyPixels() - centred) <= centred / 20,
                 qPrintable(QStringLiteral("%1 of %2").arg(bodyPixels()).arg(centred)));
    }

    // Roll: the left arrow, 20, the text, 20, the right arrow.
    void rollReadoutGaps()
    {
        Steps s;
        auto *i = s.enter<SetupICyclicDirectionPage>();
        QList<QWidget *> parts = i->rollReadout()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(parts.size(), 3);
        // findChildren() does not order by position, so the parts are sorted from left to right
        // before they are taken as arrow, text and arrow.
        std::sort(parts.begin(), parts.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        QVERIFY(qobject_cast<QLabel *>(parts[1]));
        // QRect::right() is the last column inside the widget, so 1 more is taken off to get the
        // free space.
        QCOMPARE(parts[1]->x() - parts[0]->geometry().right() - 1, 20);
        QCOMPARE(parts[2]->x() - parts[1]->geometry().right() - 1, 20);
    }

    void cyclicDirectionWrites()
    {
        Steps s;
        auto *i = s.enter<SetupICyclicDirectionPage>();
        QTest::mouseClick(i->rollDirection()->negativeSegment(), Qt::LeftButton);
        QTest::mouseClick(i->pitchDirection()->negativeSegment(), Qt::LeftButton);
        s.settle();
        QCOMPARE(s.writesSeen(), (QList<QPair<int, int>>{{1311, -1}, {1312, -1}}));
    }

    // --- K ------------------------------------------------------------------------------------------

    // Before the step's status the toggle does nothing; with it, a tap sends the pulse.
    void measurePulse()
    {
        Steps s;
        auto *k = s.enter<SetupKCyclicThrowPage>();
        const QStringList entered = s.commands();
        // The pulse is two commands, a deflection of 0640, which is 1600, and then back to 0. The
        // second belongs to it: without it the stick would stay deflected.
        const QStringList pulse{"02030640", "02030000"};
        QTest::mouseClick(k->measureToggle()->positiveSegment(), Qt::LeftButton);
        s.settle();
        // The page has no status yet and cannot know the position of the swashplate, so the tap is
        // ignored completely and the toggle stays at neutral.
        QCOMPARE(s.commands(), entered);
        QCOMPARE(k->measurePosition(), -1);

        s.status("21020a00");
        QTest::mouseClick(k->measureToggle()->positiveSegment(), Qt::LeftButton);
        // Read before anything settles: the position and the blade change with the tap and do not
        // wait for the pulse to end.
        QCOMPARE(k->measurePosition(), 1);
        QCOMPARE(k->blade()->angle(), 12.0);
        // No status reaches the page while the pulse runs.
        QVERIFY(!s.device->hasMenuStatusCallback());
        s.settle();
        QCOMPARE(s.commands(), entered + pulse);
        QVERIFY(s.device->hasMenuStatusCallback());

        s.status("21020a01");
        // The way back sends the same two commands. The pulse switches between the positions and
        // does not name one, which is why the page has to know the current position before it
        // sends.
        QTest::mouseClick(k->measureToggle()->negativeSegment(), Qt::LeftButton);
        s.settle();
        QCOMPARE(s.commands(), entered + pulse + pulse);
        QCOMPARE(k->measurePosition(), -1);
    }

    // The toggle shows the position the device reports, both ways.
    void measureMirrorsTheDevice_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("after");
        QTest::newRow("flag 1 from neutral") << -1 << QByteArray("21020a01") << 1;
        QTest::newRow("flag 0 from measure") << 1 << QByteArray("21020a00") << -1;
        QTest::newRow("flag 1 stays") << 1 << QByteArray("21020a01") << 1;
        // Here the last byte is 0, which would mean neutral in a status of step K. Since the step
        // is another one, the flag must not be read.
        QTest::newRow("another step keeps it") << 1 << QByteArray("21020b00") << 1;
    }
    void measureMirrorsTheDevice()
    {
        QFETCH(int, before);
        QFETCH(QByteArray, payload);
        QFETCH(int, after);
        Steps s;
        auto *k = s.enter<SetupKCyclicThrowPage>();
        // Brings the page to its starting position through a status, so each row begins from a
        // position the device has reported.
        s.status(before == 1 ? "21020a01" : "21020a00");
        QCOMPARE(k->measurePosition(), before);
        s.status(payload.constData());
        QCOMPARE(k->measurePosition(), after);
        QCOMPARE(k->measureToggle()->value(), after);
        QCOMPARE(k->blade()->angle(), after == 1 ? 12.0 : 0.0);
    }

    // After its pulse the page listens again only while it is the entered
    // page and nobody else took the slot.
    void listenerAfterThePulse_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("listens");
        QTest::newRow("still entered") << QStringLiteral("nothing") << true;
        QTest::newRow("left meanwhile") << QStringLiteral("left") << false;
        QTest::newRow("another page took the slot") << QStringLiteral("other") << false;
        QTest::newRow("left and entered again") << QStringLiteral("again") << true;
    }
    void listenerAfterThePulse()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, listens);
        Steps s;
        auto *k = s.enter<SetupKCyclicThrowPage>();
        s.status("21020a00");
        QTest::mouseClick(k->measureToggle()->positiveSegment(), Qt::LeftButton);
        SetupICyclicDirectionPage *other = nullptr;
        // There is no settling between the tap and these calls, so leaving and entering fall into
        // the time when the pulse still runs. That is when the callback slot is unhooked and could
        // be restored wrongly.
        if (meanwhile != QLatin1String("nothing"))
            k->onPageExit();
        if (meanwhile == QLatin1String("again"))
            k->onPageEnter();
        if (meanwhile == QLatin1String("other")) {
            other = s.show<SetupICyclicDirectionPage>();
            other->onPageEnter();
        }
        s.settle();
        if (other) {
            // Only the page that owns the slot receives this. Roll reaching 1600, held down from
            // 2000, shows that the pulse of step K did not take the slot back.
            s.status("2102080007D00000");
            QCOMPARE(other->roll(), 1600);
        } else {
            QCOMPARE(s.device->hasMenuStatusCallback(), listens);
        }
        // A listening page follows the position the device reports.
        const int now = k->measurePosition();
        // Sends the opposite of the position shown now. A listening page must switch its sign and
        // one that no longer listens must keep it, so neither case can pass by chance.
        s.status(now == 1 ? "21020a00" : "21020a01");
        QCOMPARE(k->measurePosition(), listens ? -now : now);
    }

    // Leaving or removing the page in the measuring position takes the
    // swashplate back to neutral; in neutral nothing is sent.
    void neverLeftMeasuring_data()
    {
        QTest::addColumn<bool>("measuring");
        QTest::addColumn<bool>("remove");
        QTest::newRow("left measuring") << true << false;
        QTest::newRow("removed measuring") << true << true;
        QTest::newRow("left neutral") << false << false;
        QTest::newRow("removed neutral") << false << true;
    }
    void neverLeftMeasuring()
    {
        QFETCH(bool, measuring);
        QFETCH(bool, remove);
        Steps s;
        auto *k = s.enter<SetupKCyclicThrowPage>();
        s.status(measuring ? "21020a01" : "21020a00");
        const QStringList before = s.commands();
        // Deleting without onPageExit() leaves the work to the destructor, the other way a page
        // can go away.
        if (remove)
            delete k;
        else
            k->onPageExit();
        // In the removal rows the page no longer exists while this runs, so both commands of the
        // pulse have to be sent without it.
        s.settle();
        const QStringList pulse{"02030640", "02030000"};
        QCOMPARE(s.commands(), measuring ? before + pulse : before);
        QVERIFY(!s.device->hasMenuStatusCallback());
        if (!remove) {
            // Leaving has already set the position to neutral. That is what keeps the deletion
            // below from sending a second pulse, which would switch the swashplate back to
            // measuring.
            QCOMPARE(k->measurePosition(), -1);
            // Left and removed: nothing more.
            delete k;
            s.settle();
            QCOMPARE(s.commands(), measuring ? before + pulse : before);
        }
    }

    void throwWritesOnRelease()
    {
        Steps s;
        auto *k = s.enter<SetupKCyclicThrowPage>();
        // Moving the slider writes nothing; only the release does. A drag therefore costs one
        // write, however many values it passes.
        emit k->throwSlider()->changed(700);
        s.settle();
        QVERIFY(s.writesSeen().isEmpty());
        emit k->throwSlider()->changeEnd(700);
        s.settle();
        QCOMPARE(s.writesSeen(), (QList<QPair<int, int>>{{1150, 700}}));
        // The reset shows the default only once written: not before the
        // answer, nor after a refusal.
        s.refuseWrites();
        emit k->throwSlider()->resetRequested();
        QCOMPARE(k->throwSlider()->value(), 700.0);
        s.settle();
        // The first write is the 700 from the release, so the list is compared from the second on.
        // The refused default of 600 still shows up as a request.
        QCOMPARE(s.writesSeen().mid(1), (QList<QPair<int, int>>{{1150, 600}}));
        QCOMPARE(k->throwSlider()->value(), 700.0);
    }

    // --- L ------------------------------------------------------------------------------------------

    void bladeFollowsCollective_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("up");
        // Full stick is 1600 and 12°, so 800 turns the blade by 6° and 07D0, which is 2000, by
        // 15°. Unlike the sticks of step I, the value is not held at full stick, so the text
        // reaches 125%.
        QTest::newRow("half up") << QByteArray("21020b000320") << 6.0 << QStringLiteral("50%  ") << true;
        QTest::newRow("half down") << QByteArray("21020b00FCE0") << -6.0 << QStringLiteral("50%") << false;
        QTest::newRow("beyond full, not clamped") << QByteArray("21020b0007D0") << 15.0 << QStringLiteral("125%  ") << true;
    }
    void bladeFollowsCollective()
    {
        QFETCH(QByteArray, payload);
        QFETCH(double, angle);
        QFETCH(QString, text);
        QFETCH(bool, up);
        Steps s;
        auto *l = s.enter<SetupLPitchThrowPage>();
        s.status(payload.constData());
        QCOMPARE(l->blade()->angle(), angle);
        QCOMPARE(l->readout()->text(), text);
        QCOMPARE(l->readout()->arrowColor(true), up ? QColor(ThemeColors::blue) : QColor(ThemeColors::grey));
        QCOMPARE(l->readout()->arrowColor(false), up ? QColor(ThemeColors::grey) : QColor(ThemeColors::red));
        // Another step greys the blade; the readout keeps its value.
        s.status("21020a00");
        // The status of step K only marks the data as missing. The last text is kept, so the
        // readout does not jump to the centre as if the stick had moved.
        QVERIFY(l->noData());
        QCOMPARE(l->readout()->text(), text);
    }

    // The pitch box's reset: a filled tile with rounded corners, 36 by 36.
    void pitchResetTile()
    {
        Steps s;
        auto *l = s.enter<SetupLPitchThrowPage>();
        QToolButton *reset = l->resetButton();
        QCOMPARE(reset->size(), QSize(36, 36));
        const QImage image = reset->grab().toImage();
        // The expected colour is taken from the button's own palette, so the check does not depend
        // on a fixed colour value.
        const QColor fill = reset->palette().color(QPalette::AlternateBase);
        // Three pixels in at half height lies inside the tile, past its edge. The pixel at the
        // corner must differ, since the rounding leaves it uncovered.
        QCOMPARE(image.pixelColor(3, image.height() / 2), fill);
        QVERIFY(image.pixelColor(0, 0) != fill);
    }

    void pitchLimits()
    {
        Steps s;
        auto *l = s.enter<SetupLPitchThrowPage>();
        // The default table's rows hold nothing to move.
        QVERIFY(!l->minimum()->canDecrease());
        QVERIFY(!l->maximum()->canIncrease());
        QCOMPARE(l->minimum()->effectiveDivisions(), 0);

        // The records change after the page was entered, and its controls have to pick up the new
        // ranges and values. Minimum gets the default -100 and the value -120, maximum the default
        // 100 and the value 5.
        s.setRecord(10800, -150, 0, -100, -120);
        s.setRecord(10801, 0, 150, 100, 5);
        l->maximum()->minusButton()->click();
        // The new value shows directly after the click, before its write is answered. The reset
        // further down waits for the answer instead.
        QCOMPARE(l->maximum()->value(), 4.0);
        s.settle();
        QCOMPARE(s.writesSeen(), (QList<QPair<int, int>>{{10801, 4}}));

        // The reset writes both defaults, the second also when the first fails.
        s.link.answer = [](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
            // The parameter id stands in bytes 1 and 2 of a write, and 2A30 is 10800. Only the
            // minimum is refused, so the two halves of the reset end differently.
            if (r.cmd == SysCommand::CMDWriteEEP && r.payload.mid(1, 2) == QByteArray::fromHex("2A30"))
                return QByteArray(1, 1);
            return std::nullopt;
        };
        l->resetButton()->click();
        // Nothing shows before the device's answers.
        QCOMPARE(l->minimum()->value(), -120.0);
        QCOMPARE(l->maximum()->value(), 4.0);
        s.settle();
        QCOMPARE(s.writesSeen().mid(1), (QList<QPair<int, int>>{{10800, -100}, {10801, 100}}));
        // Each half stands on its own: the refused minimum keeps -120 while the maximum goes to
        // its default of 100.
        QCOMPARE(l->minimum()->value(), -120.0);
        QCOMPARE(l->maximum()->value(), 100.0);
    }

    // --- M ------------------------------------------------------------------------------------------

    void limitRing()
    {
        Steps s;
        // Servo 4 gets an angle of 90, which adds the fourth arm that the check of the points
        // expects.
        s.setRecord(1173, 0, 359, 0, 90);
        auto *m = s.enter<SetupMCyclicLimitPage>();
        // The ring is drawn as it is, never greyed under the warning.
        QVERIFY(!m->findChild<UninitializedWarningOverlay *>());
        QVERIFY(!m->findChild<LiveViewBox *>());
        QCOMPARE(pointsText(m->drawing().points), QStringLiteral("0@0x1 0@120x1 0@240x1 0@90x1"));
        QCOMPARE(m->drawing().ringValue, 750);
        emit m->limit()->changed(1600);
        // The ring follows the movement of the slider at once, while the parameter is written only
        // on release.
        QCOMPARE(m->drawing().ringValue, 1600);
        s.settle();
        QVERIFY(s.writesSeen().isEmpty());
        emit m->limit()->changeEnd(1600);
        s.settle();
        QCOMPARE(s.writesSeen(), (QList<QPair<int, int>>{{1302, 1600}}));
        emit m->limit()->resetRequested();
        // The ring returns to its default of 750 at once, without waiting for the device as the
        // reset of step K does. The write this may start is still open here, and the destructor of
        // Steps lets it finish.
        QCOMPARE(m->drawing().ringValue, 750);
    }
};

QTEST_MAIN(TstSetupSteps)
#include "tst_setup_steps.moc"
