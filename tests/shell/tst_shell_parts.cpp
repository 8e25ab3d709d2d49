/*
 * Exercises the shell's parts without a real device: the section pager, the PIN dialog, the help
 * and side panels, the snack bar, the drawer and the window title. The smaller tests put a part on
 * the bare widget of a Root and hand it Root's scheduler, so that delays pass when the test calls
 * advance, not by waiting. Pages write "enter" and "exit" lines into a QStringList, which a test
 * compares to prove the order of events. That list has to outlive the pager, because deleting the
 * pager still writes to it. The drawer and title tests start a ShellFixture instead and let it
 * settle before they look at the result.
 */
#include "ui/kit/help_panel.h"
#include "shell/widgets/home_drawer.h"
#include "shell/widgets/pin_dialog.h"
#include "shell/widgets/section_pager.h"
#include "ui/kit/side_panel.h"
#include "shell/widgets/snack_bar.h"
#include "coro_test.h"
#include "settings/l10n/localization.h"
#include "settings/l10n/app_localizations.h"
#include "recording_pages.h"
#include "shell_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// The Part of the screen tree that pages and panels need: texts and a clock.
struct Root {
    // Localization is attached before any part is built, since parts and tests look their texts up
    // from the widget tree with AppLocalizations::of. The 800 x 600 size is what later geometry
    // checks count on, such as the page height of 600 and the click beside the side panel.
    Root()
    {
        localization = new Localization(&widget);
        widget.resize(800, 600);
        widget.show();
    }
    // Declared before the widget on purpose of order: members are destroyed in reverse, so the
    // widget and the parts still hanging under it go first, while the scheduler they were given is
    // still alive.
    ManualScheduler scheduler;
    QWidget widget;
    Localization *localization;
};

// Counts direct children only, so a page nested inside another is not counted. A page waiting for
// deleteLater is still a child and does count, which is why the final check on this number polls
// instead of comparing once.
int livePages(const QWidget *pager)
{
    int count = 0;
    for (QObject *child : pager->children())
        count += dynamic_cast<RecordingPage *>(child) ? 1 : 0;
    return count;
}

// Searches the whole subtree by accessible name, which also finds buttons that show only an icon.
// Callers take the name from AppLocalizations, so the lookup works in whichever language is set.
// The first match wins; without one the result is null.
QPushButton *button(QWidget *in, const QString &accessibleName)
{
    for (QPushButton *b : in->findChildren<QPushButton *>()) {
        if (b->accessibleName() == accessibleName)
            return b;
    }
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TstShellParts : public QObject
{
    Q_OBJECT

private slots:
    // --- Section pager ------------------------------------------------------

    void pagerSinglePage()
    {
        // The log comes before root and pager, as the pages keep a pointer to it and write their
        // exit while being destroyed.
        QStringList log;
        Root root;
        auto *pager = new SectionPager(nullptr, recordingPages(QStringLiteral("p"), 1, &log), root.scheduler, &root.widget);
        pager->resize(800, 600);
        pager->show();
        QVERIFY(log.isEmpty()); // enter comes after the first frame
        // Advancing by 0 runs what is already due without moving the clock. In the pager tests it
        // stands for the next frame, in which the new page is entered.
        root.scheduler.advance(0);
        QCOMPARE(log, QStringList{QStringLiteral("enter p0")});
        // isVisibleTo asks whether the button would show if the pager did, so the answer does not
        // depend on the window being on screen.
        QVERIFY(!pager->findChild<QPushButton *>()->isVisibleTo(pager));
        QCOMPARE(pager->currentPage()->geometry().height(), 600); // no navigation strip
        delete pager;
        QCOMPARE(log, (QStringList{QStringLiteral("enter p0"), QStringLiteral("exit p0")}));
    }

    void pagerChangesInOrder_data()
    {
        // Indexes count from 0 while the row names count from 1: "3rd to 4th" is 2 to 3. The
        // animated rows go through goTo, the other through jumpTo.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("animated");
        QTest::newRow("swipe forward 3rd to 4th") << 2 << 3 << true;
        QTest::newRow("back from 2nd to 1st") << 1 << 0 << true;
        QTest::newRow("drawer jump 1st to 10th") << 0 << 9 << false;
    }
    void pagerChangesInOrder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, animated);
        QStringList log;
        Root root;
        // Twelve pages leave room for the jump to index 9, where the indicator has to read
        // "10/12".
        SectionPager pager(nullptr, recordingPages(QStringLiteral("p"), 12, &log), root.scheduler, &root.widget);
        // Page 0 has to be entered before moving to the start page, and the start page before the
        // change under test. Clearing the log afterwards leaves only the lines of that change.
        // With from at 0 the jump is to the page already shown and does nothing.
        root.scheduler.advance(0);
        pager.jumpTo(from);
        root.scheduler.advance(0);
        log.clear();

        // Both ways must give the same log. They differ in what stays alive: after goTo the old
        // page may still exist while it slides away.
        animated ? pager.goTo(to) : pager.jumpTo(to);
        // The leaving page hears its exit at once, the indicator follows, the enter waits a frame.
        QCOMPARE(log, QStringList{QStringLiteral("exit p%1").arg(from)});
        QVERIFY(pager.findChild<QLabel *>(QStringLiteral("pageIndicator"))->text() == QStringLiteral("%1/12").arg(to + 1));
        root.scheduler.advance(0);
        QCOMPARE(log, (QStringList{QStringLiteral("exit p%1").arg(from), QStringLiteral("enter p%1").arg(to)}));
        QCOMPARE(pager.currentIndex(), to);
        if (animated) // only the page on screen and the one sliding away exist
            QVERIFY(livePages(&pager) <= 2);
        // The manual clock is not advanced here. QTRY_COMPARE runs the event loop until the old
        // page is gone, so the slide and the deletion get real time to finish.
        QTRY_COMPARE(livePages(&pager), 1);
    }

    void pagerIgnoresJumpToShownPageAndClamps()
    {
        QStringList log;
        Root root;
        SectionPager pager(nullptr, recordingPages(QStringLiteral("p"), 3, &log), root.scheduler, &root.widget);
        root.scheduler.advance(0);
        log.clear();
        // Jumping to the shown page and going below the first page both end at index 0, where the
        // pager already is. Neither may send an exit or an enter, so the log stays empty even
        // after a frame.
        pager.jumpTo(0);
        pager.goTo(-1);
        root.scheduler.advance(0);
        QVERIFY(log.isEmpty());
        // Beyond the end the index is cut to the last page: 99 becomes 2 with three pages.
        pager.goTo(99);
        root.scheduler.advance(0);
        QCOMPARE(pager.currentIndex(), 2);
    }

    void pagerButtonsAtTheEnds()
    {
        QStringList log;
        Root root;
        SectionPager pager(nullptr, recordingPages(QStringLiteral("p"), 3, &log), root.scheduler, &root.widget);
        // The texts are looked up from the pager itself, which works only because it sits under
        // the widget carrying the Localization.
        const AppLocalizations &texts = *AppLocalizations::of(&pager);
        QPushButton *back = button(&pager, texts.previousPage());
        QPushButton *forward = button(&pager, texts.nextPage());
        QVERIFY(back && forward);
        QVERIFY(!back->isVisibleTo(&pager));
        QVERIFY(forward->isVisibleTo(&pager));
        forward->click();
        root.scheduler.advance(0);
        QVERIFY(back->isVisibleTo(&pager));
        // The buttons follow the index at once, so no frame is run between the jump and the check.
        // On the last page the forward button goes away and the back button leads from 2 to 1.
        pager.jumpTo(2);
        QVERIFY(!forward->isVisibleTo(&pager));
        back->click();
        QCOMPARE(pager.currentIndex(), 1);
    }

    void pagerKeyboard()
    {
        QStringList log;
        Root root;
        // No frame is run in this test, so no page is entered: the keys move the index
        // independently of the pending enter. The pager is not deleted here but goes with
        // root.widget, before the log.
        auto *pager = new SectionPager(nullptr, recordingPages(QStringLiteral("p"), 3, &log), root.scheduler, &root.widget);
        QTest::keyClick(pager, Qt::Key_PageDown);
        QCOMPARE(pager->currentIndex(), 1);
        QTest::keyClick(pager, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(pager->currentIndex(), 2);
        QTest::keyClick(pager, Qt::Key_PageUp);
        QCOMPARE(pager->currentIndex(), 1);
    }

    void pagerRemovedBeforeEnterOfNewPage()
    {
        QStringList log;
        Root root;
        auto *pager = new SectionPager(nullptr, recordingPages(QStringLiteral("p"), 3, &log), root.scheduler, &root.widget);
        root.scheduler.advance(0);
        // From here page 0 has had its exit and the enter of page 1 is waiting for the next frame.
        pager->jumpTo(1);
        delete pager; // page 1 was never entered, so it hears no exit
        // The frame comes after the pager is gone. The waiting enter must have been dropped with
        // it; otherwise the log would gain a line "enter p1" or the call would reach a deleted
        // page.
        root.scheduler.advance(0);
        QCOMPARE(log, (QStringList{QStringLiteral("enter p0"), QStringLiteral("exit p0")}));
    }

    void pagerReachesNestedPartsParentsFirst()
    {
        QStringList log;
        Root root;
        DevicePageBuilder builder;
        // The inner page is a child of the outer one, so the pager has to pass enter and exit down
        // the tree and not just to the widget that build returns.
        builder.build = [&log](QvDevice *, QWidget *parent) -> QWidget * {
            auto *outer = new RecordingPage(QStringLiteral("outer"), &log, parent);
            new RecordingPage(QStringLiteral("inner"), &log, outer);
            return outer;
        };
        // The second page is a plain label that records nothing. The pager must accept such a
        // page, and moving to it triggers the exit of the first.
        DevicePageBuilder plain;
        plain.build = [](QvDevice *, QWidget *parent) -> QWidget * { return new QLabel(QStringLiteral("plain"), parent); };
        SectionPager pager(nullptr, {builder, plain}, root.scheduler, &root.widget);
        root.scheduler.advance(0);
        pager.jumpTo(1);
        root.scheduler.advance(0);
        // Exit runs parent first as well, in the same order as enter and not in reverse.
        QCOMPARE(log, (QStringList{QStringLiteral("enter outer"), QStringLiteral("enter inner"),
                                   QStringLiteral("exit outer"), QStringLiteral("exit inner")}));
    }

    // --- PIN dialog -----------------------------------------------------------

    void pinDialogAnswers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key"); // 0: click OK, else the key pressed
        // The value -1 clicks Cancel. It and 0 cannot collide with a real key, as the Qt::Key
        // values used here are positive. The optional separates a cancelled dialog, which has no
        // value, from one confirmed with an empty field, which has an empty string.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("ok with pin") << "1234" << 0 << std::optional<QString>(QStringLiteral("1234"));
        QTest::newRow("ok with empty field") << "" << 0 << std::optional<QString>(QString());
        // The dialog does not judge the length: a PIN of two digits comes back as typed.
        QTest::newRow("ok with short pin") << "12" << 0 << std::optional<QString>(QStringLiteral("12"));
        QTest::newRow("enter answers too") << "4321" << int(Qt::Key_Return) << std::optional<QString>(QStringLiteral("4321"));
        QTest::newRow("esc cancels") << "1234" << int(Qt::Key_Escape) << std::optional<QString>();
        QTest::newRow("cancel button") << "1234" << -1 << std::optional<QString>();
    }
    void pinDialogAnswers()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(std::optional<QString>, answer);
        Root root;
        // The dialog is found right after the call, so ask has to run as far as showing it before
        // it first waits. CoroResult holds the pending answer, which the test can query without
        // blocking.
        CoroResult<std::optional<QString>> result(PinDialog::ask(&root.widget, QStringLiteral("5806"), root.scheduler));
        auto *dialog = root.widget.findChild<PinDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->field()->text(), QStringLiteral("5806")); // the stored PIN, masked
        QCOMPARE(dialog->field()->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog->field()->maxLength(), 4);
        dialog->field()->setText(typed);
        const AppLocalizations &texts = *AppLocalizations::of(&root.widget);
        if (key == 0)
            button(dialog, texts.ok())->click();
        else if (key == -1)
            button(dialog, texts.cancel())->click();
        else
            QTest::keyClick(dialog->field(), Qt::Key(key));
        // Lets events posted by the click or key run before the clock moves, so that the delay is
        // measured from a dialog that has handled its close.
        QCoreApplication::processEvents();
        // Checks the limit from both sides: at 499 ms there is no answer yet, and one more
        // millisecond brings it. A cancelled dialog waits just as long.
        root.scheduler.advance(PinDialog::answerDelayMs - 1);
        QVERIFY(!result.done()); // the answer reaches the link manager 500 ms after the close
        root.scheduler.advance(1);
        QVERIFY(result.done());
        QCOMPARE(result.value(), answer);
    }

    // --- Help panel and manual link -------------------------------------------

    void manualLinkFollowsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("address");
        QTest::newRow("en") << "en" << "https://m.test/index.php?title=Manuals:ZUZav:Setupmenu_A/en&setlang=en";
        QTest::newRow("de") << "de" << "https://m.test/index.php?title=Manuals:ZUZav:Setupmenu_A/de&setlang=de";
    }
    void manualLinkFollowsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, address);
        Root root;
        // The language is set before texts and address are taken, because the address is built
        // once from the texts and is not updated later.
        root.localization->setLanguageCode(language);
        const AppLocalizations &texts = *AppLocalizations::of(&root.widget);
        RecordingUrlOpener opener;
        // The language code ends up in the address twice, as the suffix of the page title and as
        // the setlang parameter, so both must follow the switch.
        const QString built = manualPageAddress(QStringLiteral("https://m.test/"), QStringLiteral("Setupmenu_A"),
                                                manualLanguageCode(texts));
        QCOMPARE(built, address);
        // The panel knows no address; it only runs the callback it was given. The recording opener
        // keeps the address in a list, so no browser starts and the test can see that one click
        // opened exactly one.
        PageHelpDrawer panel(texts, QStringLiteral("text"), [&] { openAddress(opener, built); });
        panel.findChild<QPushButton *>(QStringLiteral("onlineManualLink"))->click();
        QCOMPARE(opener.opened, QList<QUrl>{QUrl(address)});
        QCOMPARE(panel.findChild<QPushButton *>(QStringLiteral("onlineManualLink"))->text(), texts.onlineManual());
    }

    void unusableAddressOpensNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("no scheme") << "manual/index.php";
    }
    void unusableAddressOpensNothing()
    {
        QFETCH(QString, address);
        RecordingUrlOpener opener;
        // The check sits in openAddress, before the opener is reached: an empty address or one
        // without a scheme leaves the list of opened addresses empty.
        openAddress(opener, address);
        QVERIFY(opener.opened.isEmpty());
    }

    void helpTextIsPlainText()
    {
        Root root;
        PageHelpDrawer panel(*AppLocalizations::of(&root.widget), QStringLiteral("<b>x</b>"), [] {});
        bool plain = false;
        // A label's text() gives back the source string even when it is drawn as rich text, so
        // comparing the text alone would prove nothing. Only textFormat tells that the tags are
        // shown as characters.
        for (QLabel *label : panel.findChildren<QLabel *>())
            plain = plain || (label->text() == QStringLiteral("<b>x</b>") && label->textFormat() == Qt::PlainText);
        QVERIFY(plain);
    }

    void sidePanelEscAndScrimClose()
    {
        Root root;
        // The panel is 360 wide at the end edge of an 800 wide window, so with a left-to-right
        // layout it covers x from 440 on. The click at x 10 therefore lands on the scrim, which
        // belongs to the same SidePanel widget.
        SidePanel panel(&root.widget, SidePanel::Edge::End, 360);
        panel.setContent(new QLineEdit);
        panel.open();
        QVERIFY(panel.isOpen());
        // The key goes to the line edit inside, not to the panel: Esc has to close the panel also
        // while a field in it is being used.
        QTest::keyClick(panel.content(), Qt::Key_Escape);
        QVERIFY(!panel.isOpen());
        panel.open();
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 10)); // on the scrim, left of the panel
        QVERIFY(!panel.isOpen());
    }

    // --- Snack bar ----------------------------------------------------------

    void snackBarQueuesMessages()
    {
        Root root;
        SnackBarQueue bar(&root.widget, root.scheduler);
        bar.post(QStringLiteral("one"));
        bar.post(QStringLiteral("<i>two</i>"));
        QCOMPARE(bar.current(), QStringLiteral("one"));
        // The message on show is not counted as waiting, so two posts give 1.
        QCOMPARE(bar.waiting(), 1);
        // One advance of showMs both ends the first message and brings up the next; there is no
        // pause between them.
        root.scheduler.advance(SnackBarQueue::showMs);
        QCOMPARE(bar.current(), QStringLiteral("<i>two</i>"));
        QCOMPARE(bar.textFormat(), Qt::PlainText);
        root.scheduler.advance(SnackBarQueue::showMs);
        QCOMPARE(bar.current(), QString());
        QVERIFY(!bar.isVisible());
    }

    // Standing messages stay at the bottom until their owner withdraws them or
    // ends, one for each owner; the passing ones show above them; the action
    // runs once the click is done; the texts follow the language.
    void snackBarKeepsStandingMessages()
    {
        Root root;
        // Set explicitly because the test compares the English button text below.
        root.localization->setLanguageCode(QStringLiteral("en"));
        SnackBarQueue bar(&root.widget, root.scheduler);
        QSignalSpy heights(&bar, &SnackBarQueue::standingHeightChanged);
        int sent = 0;
        // Held by pointer so that this owner can be destroyed in the middle of the test, while the
        // second one is withdrawn by a call.
        auto first = std::make_unique<QObject>();
        QObject second;
        // The message holds pointers to the text functions, not finished strings. That lets a bar
        // fetch its texts again when the language changes.
        const StandingMessage message{&AppLocalizations::rxFailsafeStillLive, &AppLocalizations::sendAgain, [&] { ++sent; }};
        bar.stand(first.get(), message);
        // The same owner standing twice keeps a single bar, so three calls give two bars.
        bar.stand(first.get(), message);
        bar.stand(&second, {&AppLocalizations::close, &AppLocalizations::save, [] {}});
        QCOMPARE(bar.standing().size(), 2);
        StandingMessageBar *lowest = bar.standing().first();
        QCOMPARE(lowest->owner(), first.get());
        QCOMPARE(lowest->actionButton()->text(), QStringLiteral("Send again"));
        // bottom() is the last row inside a rectangle, not the one after it. In a window 600 high
        // it is 583, which leaves rows 584 to 599 free: a margin of 16 px.
        QCOMPARE(lowest->geometry().bottom(), root.widget.height() - 17);
        QVERIFY(bar.standing().last()->geometry().bottom() < lowest->y());
        // The standing height is taken from the top of the highest bar down to the window's
        // bottom, plus 8 px. Bars are listed from the lowest up, so the last one decides.
        QCOMPARE(bar.standingHeight(), root.widget.height() - bar.standing().last()->y() + 8);
        bar.post(QStringLiteral("passing"));
        QVERIFY(bar.geometry().bottom() < bar.standing().last()->y());

        lowest->actionButton()->click();
        // The click only queues the action. It runs when the event loop turns, after click() has
        // returned.
        QCOMPARE(sent, 0);
        QCoreApplication::processEvents();
        QCOMPARE(sent, 1);
        root.localization->setLanguageCode(QStringLiteral("de"));
        QCOMPARE(lowest->actionButton()->text(), QStringLiteral("Nochmal senden"));
        QCOMPARE(lowest->actionButton()->accessibleName(), QStringLiteral("Nochmal senden"));

        // Destroying the owner removes its bar without a call to withdraw. The pointer lowest
        // belongs to that bar and must not be used from here on.
        first.reset();
        QCOMPARE(bar.standing().size(), 1);
        QCOMPARE(bar.standing().first()->owner(), &second);
        bar.withdraw(&second);
        QVERIFY(bar.standing().isEmpty());
        QCOMPARE(bar.standingHeight(), 0);
        // Listeners have to hear of the return to 0 as well, or they would go on reserving space
        // for bars that are gone.
        QCOMPARE(heights.last().first().toInt(), 0);
        // The passing message goes as before.
        root.scheduler.advance(SnackBarQueue::showMs);
        QCOMPARE(bar.current(), QString());
    }

    // Each bar takes the height its text needs at the window's width: the
    // whole text shows, in either language, on a narrow window too.
    void snackBarShowsWholeTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const char *language : {"de", "en"}) {
            for (int width : {360, 600})
                QTest::addRow("%s, %d px", language, width) << QString::fromLatin1(language) << width;
        }
    }
    void snackBarShowsWholeTexts()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        Root root;
        root.localization->setLanguageCode(language);
        // Resized before the bars are made. The width is what decides how often the text wraps and
        // so how high each bar has to be.
        root.widget.resize(width, 600);
        SnackBarQueue bar(&root.widget, root.scheduler);
        QObject owner;
        bar.stand(&owner, {&AppLocalizations::rxFailsafeStillLive, &AppLocalizations::sendAgain, [] {}});
        bar.post(textsFor(&root.widget).rxFailsafeStillLive());
        // Runs the posted layout and resize events; the sizes read below are final only after
        // them.
        QCoreApplication::processEvents();

        StandingMessageBar *standing = bar.standing().first();
        auto *label = standing->findChild<QLabel *>();
        // Both kinds of bar are 32 px narrower than the window: 328 of 360, or 568 of 600.
        QCOMPARE(standing->width(), width - 32);
        // heightForWidth gives the height the wrapped text needs at the label's present width. A
        // lower label would cut off lines.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
        QVERIFY(standing->rect().contains(label->geometry()));
        QVERIFY(standing->rect().contains(standing->actionButton()->geometry()));
        QCOMPARE(standing->geometry().bottom(), root.widget.height() - 17);
        QCOMPARE(bar.standingHeight(), root.widget.height() - standing->y() + 8);
        // The passing message above it.
        QCOMPARE(bar.width(), width - 32);
        QVERIFY2(bar.height() >= bar.heightForWidth(bar.width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(bar.height()).arg(bar.heightForWidth(bar.width()))));
        QVERIFY(bar.geometry().bottom() < standing->y());
        // A short message after it takes a lower bar.
        const int longHeight = bar.height();
        // The short message waits until the long one has had its time. The bar must then shrink to
        // fit it and not keep the earlier height.
        bar.post(QStringLiteral("OK"));
        root.scheduler.advance(SnackBarQueue::showMs);
        QCOMPARE(bar.current(), QStringLiteral("OK"));
        QVERIFY(bar.height() < longHeight);
    }

    // --- Drawer ---------------------------------------------------------------

    // The application's path from registered pages to the drawer and pager,
    // with the demo device: a section lists only pages that exist, and
    // sections without any stay out.
    void demoDrawerListsRegisteredPages()
    {
        // Static, as are the registry's entries: the builders and the sections function use both
        // without capturing them, and run long after the loop below has ended.
        static QStringList log;
        log.clear();
        static PageRegistry registry;
        // The gains page is added before the style page, yet the drawer is expected to list style
        // first. The order comes from the registry and not from the calls to add.
        for (const auto &[key, name] : {std::pair{PageKey::paramGains, "gains"}, std::pair{PageKey::paramStyle, "style"},
                                        std::pair{PageKey::govIntro, "gov"}}) {
            DevicePageBuilder builder;
            builder.title = [name](const AppLocalizations &) { return QString::fromLatin1(name); };
            builder.build = [name](QvDevice *, QWidget *parent) -> QWidget * {
                return new RecordingPage(QString::fromLatin1(name), &log, parent);
            };
            registry.add(key, builder);
        }
        ShellFixture::Options options;
        options.language = QStringLiteral("en");
        options.sections = [](const QvDevice &device) { return registry.sections(device); };
        ShellFixture f(options);
        f.home().startDemo();
        QVERIFY(f.settleUntil([&] { return f.home().connectedView() != nullptr; }));
        HomeDrawerContent &drawer = *f.home().drawerContent();
        // The empty string is the row that sets Settings apart from the sections. It takes up an
        // index too: Parameters is row 2 and Settings row 4.
        QCOMPARE(drawer.rowTexts(), (QStringList{QStringLiteral("Device Info"), QStringLiteral("Governor"),
                                                 QStringLiteral("Parameters"), QString(), QStringLiteral("Settings")}));
        f.home().openDrawer();
        drawer.activateRow(2);
        f.settle();
        QCOMPARE(f.home().sectionPager()->pageCount(), 2);
        // Only the first page of the section is entered. The gains page is listed but has not been
        // shown, so it must not appear in the log.
        QCOMPARE(log, QStringList{QStringLiteral("enter style")});
        QCOMPARE(drawer.rowTexts(), (QStringList{QStringLiteral("style"), QStringLiteral("gains")}));
    }

    void drawerWithoutDevice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("rows");
        // Without a device there are no sections and no empty row either, so Settings is row 1.
        QTest::newRow("de") << "de" << QStringList{QStringLiteral("Geräte-Infos"), QStringLiteral("Einstellungen")};
        QTest::newRow("en") << "en" << QStringList{QStringLiteral("Device Info"), QStringLiteral("Settings")};
    }
    void drawerWithoutDevice()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, rows);
        ShellFixture::Options options;
        options.language = language;
        ShellFixture f(options);
        HomeDrawerContent &drawer = *f.home().drawerContent();
        QCOMPARE(drawer.rowTexts(), rows);
        QVERIFY(!drawer.backTile()->isVisible());
        f.home().openDrawer();
        drawer.activateRow(1);
        f.settle();
        QCOMPARE(f.devices().paneMode(), LinkPaneMode::settings);
        QVERIFY(!f.home().drawer()->isOpen());
        QVERIFY(f.home().settingsScreen());
        // The drawer is closed by now, but its content still exists and takes the call, so it need
        // not be opened again.
        drawer.activateRow(0);
        f.settle();
        QCOMPARE(f.devices().paneMode(), LinkPaneMode::mainMenu);
        QVERIFY(f.home().disconnectedView());
        QVERIFY(f.serial.requests.isEmpty()); // no device command
    }

    void drawerModesWithDevice()
    {
        QStringList log;
        ShellFixture::Options options;
        options.sections = [](const QvDevice &) {
            // Static because the pages keep a pointer to the list after this function has
            // returned.
            static QStringList sink;
            QList<PageSection> sections;
            PageSection setup;
            setup.title = QStringLiteral("Grundeinstellungen");
            // In English the drawer shows "Basic setup", so localizedTitle goes before title. The
            // two sections without it appear under their plain title.
            setup.localizedTitle = [](const AppLocalizations &t) { return t.languageCode() == QLatin1String("en") ? QStringLiteral("Basic setup") : QStringLiteral("Grundeinstellungen"); };
            setup.pages = recordingPages(QStringLiteral("s"), 4, &sink, false);
            PageSection governor;
            governor.title = QStringLiteral("Governor");
            // A disabled section stays in the list and keeps its row number; it only refuses to
            // open.
            governor.enabled = false;
            governor.pages = recordingPages(QStringLiteral("g"), 1, &sink);
            PageSection backup;
            backup.title = QStringLiteral("Backup");
            backup.pages = recordingPages(QStringLiteral("b"), 1, &sink);
            sections << setup << governor << backup;
            return sections;
        };
        options.language = QStringLiteral("en");
        ShellFixture f(options);
        f.home().startDemo();
        QVERIFY(f.settleUntil([&] { return f.home().connectedView() != nullptr; }));
        HomeDrawerContent &drawer = *f.home().drawerContent();
        // Row numbers used below: 0 Device Info, 1 Basic setup, 2 Governor, 3 Backup, 4 the empty
        // row, 5 Settings.
        QCOMPARE(drawer.rowTexts(), (QStringList{QStringLiteral("Device Info"), QStringLiteral("Basic setup"),
                                                 QStringLiteral("Governor"), QStringLiteral("Backup"), QString(),
                                                 QStringLiteral("Settings")}));

        f.home().openDrawer();
        drawer.activateRow(2); // greyed Governor: nothing happens, drawer stays
        f.settle();
        QCOMPARE(f.devices().paneMode(), LinkPaneMode::mainMenu);
        QVERIFY(f.home().drawer()->isOpen());

        drawer.activateRow(3); // one-page section: the drawer keeps the section list
        f.settle();
        QCOMPARE(f.devices().paneMode(), LinkPaneMode::section);
        QVERIFY(!drawer.pageListMode());

        drawer.activateRow(1); // four pages: the next opening lists pages
        f.settle();
        QVERIFY(drawer.pageListMode());
        QCOMPARE(drawer.rowTexts(), (QStringList{QStringLiteral("Page 1"), QStringLiteral("Page 2"),
                                                 QStringLiteral("Page 3"), QStringLiteral("Page 4")}));
        QVERIFY(drawer.backTile()->isVisibleTo(&drawer));

        f.home().openDrawer();
        // The drawer lists pages now, so row 2 no longer means Governor but "Page 3", at index 2
        // of the pager.
        drawer.activateRow(2);
        f.settle();
        QCOMPARE(f.home().sectionPager()->currentIndex(), 2);
        QVERIFY(!f.home().drawer()->isOpen());

        f.home().openDrawer();
        drawer.backTile()->click();
        f.settle();
        QCOMPARE(f.devices().paneMode(), LinkPaneMode::mainMenu);
        QVERIFY(f.home().drawer()->isOpen()); // stays open, now with the sections
        QVERIFY(!drawer.pageListMode());
        QCOMPARE(drawer.rowTexts().first(), QStringLiteral("Device Info"));
    }

    // Nothing in the drawer is drawn closer than 16 px to the window's edge:
    // not the icons of the section list, not the back tile of the page list.
    void drawerKeepsItsInset()
    {
        ShellFixture::Options options;
        options.sections = [](const QvDevice &) {
            static QStringList sink;
            PageSection setup;
            setup.title = QStringLiteral("Setup");
            setup.pages = recordingPages(QStringLiteral("s"), 2, &sink);
            return QList<PageSection>{setup};
        };
        ShellFixture f(options);
        f.home().startDemo();
        QVERIFY(f.settleUntil([&] { return f.home().connectedView() != nullptr; }));
        HomeDrawerContent &drawer = *f.home().drawerContent();
        // The frame of a button under the mouse is no icon.
        QTest::mouseMove(&f.window, QPoint(f.window.width() - 10, f.window.height() / 2));
        // Finds the smallest x at which a pixel differs clearly from its own line's background.
        // Each line is searched only up to the best x so far: if one line has ink from 20 and a
        // later one from 16, the result is 16. The threshold of 40 in lightness skips faint edge
        // pixels and slight tints. A picture without ink gives its full width.
        const auto leftmostInk = [&drawer] {
            const QImage image = drawer.grab().toImage();
            int leftmost = image.width();
            for (int y = 0; y < image.height(); ++y) {
                // Taken anew for each line, near the right end, so that a row with its own
                // background colour is measured against that colour.
                const QColor background = image.pixelColor(image.width() - 2, y);
                for (int x = 0; x < leftmost; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (qAbs(c.lightness() - background.lightness()) > 40) {
                        leftmost = x;
                        break;
                    }
                }
            }
            return leftmost;
        };
        f.home().openDrawer();
        QTRY_VERIFY_WITH_TIMEOUT(!f.home().drawer()->sliding(), 20000);
        QVERIFY2(leftmostInk() >= 16, qPrintable(QString::number(leftmostInk())));

        drawer.activateRow(1); // the two-page section: the drawer lists its pages
        // The page list replaces the section list only after the section has opened, so the second
        // measurement covers different rows and the back tile.
        f.settle();
        f.home().openDrawer();
        QTRY_VERIFY_WITH_TIMEOUT(!f.home().drawer()->sliding(), 20000);
        QVERIFY(drawer.pageListMode());
        QVERIFY2(leftmostInk() >= 16, qPrintable(QString::number(leftmostInk())));
    }

    void drawerGoneBeforeItsActionRuns_data()
    {
        QTest::addColumn<bool>("viaBackTile");
        QTest::newRow("back tile") << true;
        QTest::newRow("row") << false;
    }
    void drawerGoneBeforeItsActionRuns()
    {
        // Actions run after the click; a drawer deleted meanwhile takes its action with it.
        QFETCH(bool, viaBackTile);
        ShellFixture f;
        f.devices().openSettings();
        f.settle();
        // Starting from the settings matters: both actions would lead to the main menu, so one
        // that ran after all would show as a changed mode.
        QCOMPARE(f.devices().paneMode(), LinkPaneMode::settings);
        // A second drawer content on the same devices object, made here so that the test can
        // delete it without touching the shell's own one.
        auto *drawer = new HomeDrawerContent(f.devices(), standardSections(), {}, &f.home());
        if (viaBackTile)
            drawer->backTile()->click();
        else
            drawer->activateRow(0);
        // Deleted before the event loop runs again, while the action is still queued. Settling
        // afterwards gives a leftover action its chance to run.
        delete drawer;
        f.settle();
        QCOMPARE(f.devices().paneMode(), LinkPaneMode::settings);
    }

    // --- Window title ------------------------------------------------------------

    void windowTitleInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("de") << "de" << QStringLiteral("Plattformübergreifende Geräte-App");
        QTest::newRow("en") << "en" << QStringLiteral("Cross Platform Device App");
        // An unsupported code falls back to German, not to English.
        QTest::newRow("other code is German") << "fr" << QStringLiteral("Plattformübergreifende Geräte-App");
    }
    void windowTitleInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        ShellFixture::Options options;
        options.language = language;
        ShellFixture f(options);
        // Read without settling first: the title has to be right as soon as the window exists.
        QCOMPARE(f.window.windowTitle(), title);
    }

    void languageSwitchRetitles()
    {
        ShellFixture f;
        // The change goes in through the settings. The window title, the menu button's accessible
        // name and the link's own texts must all follow it without a restart.
        f.settings().setLanguageCode(QStringLiteral("en"));
        f.settle();
        QCOMPARE(f.window.windowTitle(), QStringLiteral("Cross Platform Device App"));
        QCOMPARE(f.home().menuButton()->accessibleName(), QStringLiteral("Menu"));
        QCOMPARE(f.link().localizations->languageCode(), QStringLiteral("en"));
    }
};

QTEST_MAIN(TstShellParts)
#include "tst_shell_parts.moc"
