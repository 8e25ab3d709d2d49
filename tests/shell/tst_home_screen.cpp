/*
 * Runs the application's home screen against fakes for the serial port, the BLE adapter, the
 * stored preferences and the clock, and checks what a user would see. A test builds its own
 * ShellFixture, presses buttons or calls the home screen and device manager, lets pending work run
 * with settle or settleUntil, then compares widgets, settings and what the fakes recorded. Options
 * such as language, sections or manifest fetcher have to be filled in before the fixture is built,
 * since its constructor takes them. Tests that need a device first go through connectOverUsb,
 * startDemo or the fixture's connectAdapter. A slot ending in _data feeds its rows to the slot of
 * the same name.
 */
#include "shell/pickers/native_picker.h"
#include "ui/kit/overlay_page.h"
#include "ui/pages/menu/parameter/control_style_page.h"
#include "ui/pages/setup/setup_g_mixing_page.h"
#include "settings/theme.h"
#include "shell/widgets/connection_row.h"
#include "shell/widgets/pin_dialog.h"
#include "shell/widgets/snack_bar.h"
#include "shell/widgets/update_dialog.h"
#include "ui/pages/menu/menu_leave.h"
#include "coro_test.h"
#include "fake_manifest_fetcher.h"
#include "recording_pages.h"
#include "shell_fixture.h"

#include "settings/l10n/app_localizations.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Gives a task without a result a value, so that CoroResult<bool> can hold it and tell when it is
// done. The task is taken by value and so lives in this coroutine's frame; with a reference
// parameter the caller's temporary would be gone before the wait ended. The value is true however
// the task came to its end, so it says that the wait is over and not that something succeeded.
QCoro::Task<bool> finished(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

// Collects the texts in row order, so one comparison finds a missing, an extra and a misplaced row
// alike. An empty list widget gives an empty list.
QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// A section of pages that log what they hear into log.
PageSection recordingSection(const QString &name, int pages, QStringList *log)
{
    PageSection section;
    // Only the title is put in upper case. The pages keep the name as given, so section "a" is
    // titled "A" while its first page logs as "enter a0".
    section.title = name.toUpper();
    section.pages = recordingPages(name, pages, log);
    return section;
}

// Takes the user's way to a USB device: press the button, wait for the picker, choose the one
// port, wait for the connected view. It has to start without an active USB link, because the same
// press on an active link disconnects. On success connectedView() and the device are there for the
// caller to use.
void connectOverUsb(ShellFixture &f)
{
    // The press is a coroutine that is not awaited here. It goes on while settleUntil lets events
    // run, which is why the picker has to be waited for.
    f.home().handleSerialPressed();
    QVERIFY(f.settleUntil([&] { return f.openSheet() != nullptr; }));
    PickerSheet *sheet = f.openSheet();
    QCOMPARE(rows(sheet->list()), QStringList{QStringLiteral("/dev/fake0")});
    // Sending the signal itself keeps the test free of the platform's style, which decides whether
    // one click or two activate a row.
    Q_EMIT sheet->list()->itemActivated(sheet->list()->item(0));
    QVERIFY(f.settleUntil([&] { return f.home().connectedView() != nullptr; }));
}

} // namespace

// Qt Test runs each test slot on this one object. The class has no members, so the state of a test
// sits in its local fixture and goes with it; only the static logs outlive a test, and they are
// cleared where they are used.
class TstHomeScreen : public QObject
{
    Q_OBJECT

private slots:

    void usbConnectShowsTheDevice()
    {
        ShellFixture f;
        QVERIFY(f.home().disconnectedView());
        bool loaded = false;
        // The device does not exist before the connect, so its dataLoaded signal can only be
        // hooked up once changed announces it. A repeated changed may connect the lambda again,
        // which does no harm as it only sets a flag.
        QObject::connect(&f.devices(), &QVDeviceManager::changed, &f.home(), [&] {
            if (QvDevice *d = f.devices().device())
                QObject::connect(d, &QvDevice::dataLoaded, &f.home(), [&] { loaded = true; });
        });
        // No further settling comes between this call and the check of loaded, so a view shown
        // before the load had finished would fail the test.
        connectOverUsb(f);
        // The device's screen comes once its parameters are in (no screen work
        // stands between a reply of the load and its next request), and shows
        // the application type the load read.
        QVERIFY(loaded);
        QVERIFY(f.home().connectedView()->statusText().contains(QStringLiteral("Attitude gain")));
        QVERIFY(f.home().serialActive());
        QVERIFY(!f.home().bleActive());
        const QString info = f.home().connectedView()->infoText();
        QVERIFY2(info.contains(QStringLiteral("VARNO PLUS")), qPrintable(info));
        QVERIFY(info.contains(QStringLiteral("5.9.0")));
        QVERIFY(info.contains(QStringLiteral("Verbunden mit")));
        // The setting is an optional, so a port that was never stored differs from an empty name.
        // A successful connect has to leave the picked port here.
        QCOMPARE(f.settings().lastSerial(), std::optional<QString>(QStringLiteral("/dev/fake0")));
    }

    // A connect that finds no controller closes its link and says which link
    // and what to check; one lost probe answer does not end the attempt.
    void connectWithoutController_data()
    {
        QTest::addColumn<QString>("language");
        // Counts the probes to lose from the start of the attempt; the other requests are not
        // touched.
        QTest::addColumn<int>("lostAnswers"); // -1: every one
        QTest::addColumn<QString>("wording"); // empty: the controller is found
        QTest::newRow("lost answer, then found") << "de" << 1 << QString();
        QTest::newRow("no answer, German") << "de" << -1 << "kein Controller geantwortet";
        QTest::newRow("no answer, English") << "en" << -1 << "No controller answered";
    }
    void connectWithoutController()
    {
        QFETCH(QString, language);
        QFETCH(int, lostAnswers);
        QFETCH(QString, wording);
        ShellFixture::Options options;
        options.language = language;
        ShellFixture f(options);
        int probes = 0;
        // Returning true loses the answer. Only a system info request with an empty payload counts
        // as a probe. With lostAnswers 1 the first probe compares 0 < 1 and is lost, the second
        // compares 1 < 1 and is answered. With -1 the left side of the || is already true, so
        // every probe is lost and the counter stays at 0.
        f.serial.drop = [&](const FakeDeviceLink::Request &q) {
            const bool probe = q.cmd == SysCommand::CMDGetSystemInfo && q.payload.isEmpty();
            return probe && (lostAnswers < 0 || probes++ < lostAnswers);
        };
        // The row that finds its controller after a lost answer. The connect must then look like
        // an undisturbed one, with no failure message left in the bar.
        if (wording.isEmpty()) {
            connectOverUsb(f);
            QVERIFY(f.home().serialActive());
            QCOMPARE(f.home().snackBar()->current(), QString());
            return;
        }

        // The helper cannot be used here, as it waits for a connected view that must not appear in
        // these rows.
        f.home().handleSerialPressed();
        QVERIFY(f.settleUntil([&] { return f.openSheet() != nullptr; }));
        Q_EMIT f.openSheet()->list()->itemActivated(f.openSheet()->list()->item(0));
        QVERIFY(f.settleUntil([&] { return !f.home().snackBar()->current().isEmpty(); }));
        const QString message = f.home().snackBar()->current();
        // The wording alone is not enough: the message also has to name the picked port and the
        // kind of link.
        QVERIFY2(message.contains(wording) && message.contains(QStringLiteral("/dev/fake0"))
                     && message.contains(QStringLiteral("USB")),
                 qPrintable(message));
        // After the failed attempt both sides have to agree that the link is over, the screen's
        // state and the fake port itself.
        QVERIFY(!f.home().serialActive());
        QVERIFY(!f.serial.isOpen());
        QVERIFY(f.home().disconnectedView());
        // An ended link must not leave its icon at the low half of a blink.
        QCOMPARE(f.home().serialOpacity(), 1.0);

        // One press opens the picker again.
        f.home().handleSerialPressed();
        // If the failed attempt still counted as an active link, this press would be taken as a
        // disconnect and no picker would open.
        QVERIFY(f.settleUntil([&] { return f.openSheet() != nullptr; }));
    }

    // A picked port that does not open is told, with what to do.
    void portThatDoesNotOpen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<SerialOpenError>("reason");
        // A part of the message that is specific to the reason, and so tells whether the right
        // advice was chosen.
        QTest::addColumn<QString>("advice"); // empty: none beyond the failure
        QTest::newRow("busy") << "en" << SerialOpenError::Busy << "Another program";
        QTest::newRow("denied") << "en" << SerialOpenError::PermissionDenied << "dialout";
        QTest::newRow("gone, German") << "de" << SerialOpenError::PortNotFound << "USB-Kabel";
        QTest::newRow("other failure") << "en" << SerialOpenError::Failed << QString();
    }
    void portThatDoesNotOpen()
    {
        QFETCH(QString, language);
        QFETCH(SerialOpenError, reason);
        QFETCH(QString, advice);
        ShellFixture::Options options;
        options.language = language;
        ShellFixture f(options);
        // The port is still listed and can be picked; the failure comes with the attempt to open
        // it.
        f.serial.openError = reason;
        f.home().handleSerialPressed();
        QVERIFY(f.settleUntil([&] { return f.openSheet() != nullptr; }));
        Q_EMIT f.openSheet()->list()->itemActivated(f.openSheet()->list()->item(0));
        QVERIFY(f.settleUntil([&] { return !f.home().snackBar()->current().isEmpty(); }));
        const QString message = f.home().snackBar()->current();
        QVERIFY2(message.contains(QStringLiteral("/dev/fake0")), qPrintable(message));
        // Any string contains the empty string, so the row without advice needs a test of its own:
        // the message has to end right after the port name and its full stop. The other rows only
        // look for their advice.
        QVERIFY2(advice.isEmpty() ? message.endsWith(QStringLiteral("/dev/fake0.")) : message.contains(advice),
                 qPrintable(message));
        QVERIFY(!f.home().serialActive());
    }

    // The user's own press ends a probe quietly.
    void linkEndedDuringTheProbe()
    {
        ShellFixture f;
        // Without any answer the probe stays pending, which leaves time for the second press.
        f.serial.silent = true;
        f.home().handleSerialPressed();
        QVERIFY(f.settleUntil([&] { return f.openSheet() != nullptr; }));
        Q_EMIT f.openSheet()->list()->itemActivated(f.openSheet()->list()->item(0));
        // Waiting for the first request makes sure that the next press falls into the probe and
        // not before it.
        QVERIFY(f.settleUntil([&] { return f.serial.requests.size() >= 1; }));
        f.home().handleSerialPressed();
        // The long wait gives a repeated probe or a late failure message the chance to appear,
        // which the checks below would then catch.
        f.settle(3000);
        QVERIFY(!f.home().serialActive());
        QCOMPARE(f.home().snackBar()->current(), QString());
        // The queue is checked besides the shown text, as a message could also be waiting for its
        // turn.
        QCOMPARE(f.home().snackBar()->waiting(), 0);
        // One request and no more: the press ended the attempt before the probe was repeated.
        QCOMPARE(f.serial.requests.size(), 1);
    }

    // The BLE adapter itself is reached and unlocked, but no controller sits behind it. The link
    // therefore comes up first and is then given up, and the message has to point at the adapter
    // and its port instead of the USB cable.
    void adapterWithoutController()
    {
        ShellFixture::Options options;
        options.language = QStringLiteral("en");
        ShellFixture f(options);
        f.ble.adapter.controller = nullptr;
        QVERIFY(f.connectAdapter());
        // connectAdapter has already reported success, so this waits for the probe behind it to
        // fail and take the link down.
        QVERIFY(f.settleUntil([&] { return !f.home().bleActive(); }));
        const QString message = f.home().snackBar()->current();
        QVERIFY2(message.contains(QStringLiteral("adapter TRENLOK")) && message.contains(QStringLiteral("SYS port")),
                 qPrintable(message));
        QVERIFY(!f.link().isBLEConnected());
    }

    // The home screen holds the opacity an icon should have, and the connection row fades its
    // drawn icon towards it. The test first checks one flip of the blink and then the fade that
    // follows it.
    void activeLinkBlinks()
    {
        ShellFixture f;
        connectOverUsb(f);
        // The blink may stand at either of its two values here, so the expected one is worked out
        // from this start: from 1.0 it goes to blinkLowOpacity, from there back to 1.0.
        const double before = f.home().serialOpacity();
        // The limit leaves room for one change of the blink. The result is not looked at, because
        // the comparison below fails if nothing changed.
        f.settleUntil([&] { return f.home().serialOpacity() != before; }, HomeScreen::blinkMs + 10);
        QCOMPARE(f.home().serialOpacity(), before == 1.0 ? HomeScreen::blinkLowOpacity : 1.0);
        QCOMPARE(f.home().bleOpacity(), 1.0); // the inactive link stays at full opacity
        ConnectionRow *row = f.home().connectedView()->connectionRow();
        // The shown opacity is the target and follows the home screen at once; the drawn opacity
        // reaches it only over the fade.
        QCOMPARE(row->shownSerialOpacity(), f.home().serialOpacity());
        QCOMPARE(row->shownBleOpacity(), 1.0);

        // The icon is redrawn only at the fade's few steps and ends at the
        // blink's opacity; a restyle on the way keeps it there.
        const double to = f.home().serialOpacity();
        // Holds the distinct levels seen during the fade, as whole percent, so that 0.75 is kept
        // as 75 and tiny differences between doubles do not count as further levels.
        QSet<int> drawn;
        QElapsedTimer fading;
        fading.start();
        // The fade runs on the real clock: a loaded machine may draw it later.
        while (fading.elapsed() < 100 * ConnectionRow::fadeMs && row->drawnSerialOpacity() != to) {
            // The loop stops when the target is drawn, so the target itself is not in the set and
            // only the levels on the way are counted against fadeSteps.
            drawn << qRound(row->drawnSerialOpacity() * 100);
            QTest::qWait(5);
        }
        QCOMPARE(row->drawnSerialOpacity(), to);
        QVERIFY2(drawn.size() <= ConnectionRow::fadeSteps, qPrintable(QString::number(drawn.size())));
        QEvent restyle(QEvent::StyleChange);
        // sendEvent delivers before it returns, so the comparison that follows already sees the
        // restyled icon.
        QCoreApplication::sendEvent(row, &restyle);
        QCOMPARE(row->drawnSerialOpacity(), to);
        QCOMPARE(row->drawnBleOpacity(), 1.0);
    }

    // The button works as a switch: the press that opens the picker without a link ends the link
    // when there is one. The port has to be closed and the icon back at full opacity.
    void usbButtonDisconnects()
    {
        ShellFixture f;
        connectOverUsb(f);
        f.home().handleSerialPressed();
        QVERIFY(f.settleUntil([&] { return f.home().disconnectedView() != nullptr; }));
        QVERIFY(!f.home().serialActive());
        QVERIFY(!f.serial.isOpen());
        QCOMPARE(f.home().serialOpacity(), 1.0);
    }

    // The loss is told in the language of the application, so the same test runs once for each
    // text.
    void deviceLossIsReported_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("de") << "de" << QStringLiteral("Verbindung verloren!");
        QTest::newRow("en") << "en" << QStringLiteral("Device lost!");
    }
    void deviceLossIsReported()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        ShellFixture::Options options;
        options.language = language;
        ShellFixture f(options);
        connectOverUsb(f);
        // The port stays open and only the answers stop, so the loss has to be noticed from
        // missing replies and not from an error of the port.
        f.serial.silent = true;
        QVERIFY(f.settleUntil([&] { return f.home().disconnectedView() != nullptr; }));
        QVERIFY(!f.home().serialActive());
        QVERIFY(!f.home().bleActive());
        // The bar shows one message at a time, and others may be ahead of this one. That is why
        // the wait gets a longer limit than the others.
        QVERIFY(f.settleUntil([&] { return f.home().snackBar()->current() == message; }, 30000));
    }

    // The cable pulled during the parameter load: the link ends as on a
    // device loss, and the next press of the USB button connects again.
    void failedLoadEndsTheLink()
    {
        ShellFixture f;
        // The probe is not affected, so the connect gets as far as the parameter load and fails at
        // its first address request.
        f.serial.drop = [&](const FakeDeviceLink::Request &q) {
            if (q.cmd != SysCommand::CMDGetEEPAddrbyID)
                return false;
            // The port closes by itself, as on a pulled cable.
            (void)f.serial.close();
            return true;
        };
        f.home().handleSerialPressed();
        QVERIFY(f.settleUntil([&] { return f.openSheet() != nullptr; }));
        Q_EMIT f.openSheet()->list()->itemActivated(f.openSheet()->list()->item(0));
        // The expected text comes from the function that the application uses itself, in the
        // screen's language, so the test does not depend on the wording.
        const QString told = QVDeviceManager::loadFailedMessage(AppLocalizations::of(&f.home()));
        QVERIFY(f.settleUntil([&] { return f.home().snackBar()->current() == told; }));
        QVERIFY(!f.devices().device());
        QVERIFY(!f.home().serialActive());
        QCOMPARE(f.home().serialOpacity(), 1.0);

        // Without this the second connect would lose its port at the same request again.
        f.serial.drop = nullptr;
        // The helper starts with one press and expects the picker, so it passes only if nothing of
        // the first link is still taken as active.
        connectOverUsb(f);
        QVERIFY(f.home().serialActive());
    }

    // An editor opened over the whole window (the custom servo layout, the
    // stick parameters) closes with its device, lost or disconnected: it
    // never stays over the disconnected view bound to nothing.
    void overlaysCloseWithTheirDevice_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("lost"); // else the pilot disconnects
        // Gives four rows, each editor once with a lost device and once with a disconnect, since
        // the two ends take different ways to the disconnected view.
        for (const char *editor : {"servo layout", "stick parameters"}) {
            QTest::addRow("%s, device lost", editor) << QString::fromLatin1(editor) << true;
            QTest::addRow("%s, disconnected", editor) << QString::fromLatin1(editor) << false;
        }
    }
    void overlaysCloseWithTheirDevice()
    {
        QFETCH(QString, editor);
        QFETCH(bool, lost);
        ShellFixture f;
        connectOverUsb(f);
        QvDevice *device = f.devices().device();
        QVERIFY(device);
        // The page that opens it, as the pager shows it in the window.
        if (editor == QLatin1String("servo layout")) {
            // The page is a child of the window and not of the connected view, so its overlay does
            // not go away merely because that view is replaced.
            auto *g = new SetupGSwashplateMixingPage(device, &f.window);
            g->show();
            g->openCustomPage();
        } else {
            auto *style = new ParamStyle(device, &f.window);
            style->show();
            style->openParamsEditDialog(0);
        }
        f.settle();
        // A QPointer turns null when the overlay is deleted, so the overlay can still be asked
        // about after its end.
        QPointer<OverlayPage> overlay = f.window.findChild<OverlayPage *>();
        QVERIFY(overlay);
        QVERIFY(overlay->isVisible());
        // The page below has no device left to refresh from: it hears nothing.
        QSignalSpy heard(overlay.data(), &OverlayPage::closed);

        if (lost)
            f.serial.silent = true;
        else
            f.home().handleSerialPressed();
        QVERIFY(f.settleUntil([&] { return f.home().disconnectedView() != nullptr; }));
        // Both states are right at this point: already deleted, or hidden and waiting for its
        // deletion.
        QVERIFY(overlay.isNull() || !overlay->isVisible());
        // Objects given to deleteLater go only when their DeferredDelete event is handled. Sending
        // these events now makes the next check certain instead of a matter of timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(overlay.isNull());
        QCOMPARE(heard.count(), 0);
    }

    // Goes through demo mode from the real start button to its end. A demo counts as an active BLE
    // link, which is why a press of the BLE button ends it.
    void demoFlow()
    {
        ShellFixture f;
        f.home().disconnectedView()->findChild<QPushButton *>(QStringLiteral("startDemoButton"))->click();
        QVERIFY(f.settleUntil([&] { return f.home().connectedView() != nullptr; }));
        // The flag is static and not bound to one manager, so the test also checks that it is
        // cleared once the demo has ended.
        QVERIFY(QVDeviceManager::demoMode());
        QVERIFY(f.home().bleActive());
        QCOMPARE(f.home().snackBar()->current(), QStringLiteral("Demo-Modus aktiviert"));
        // Later redraws do not show the notice again.
        f.devices().openSettings();
        f.devices().backToMainMenu();
        f.settle();
        // The redraws could have queued the notice a second time behind the one still shown, so
        // the number of waiting messages is what tells.
        QCOMPARE(f.home().snackBar()->waiting(), 0);
        const QString status = f.home().connectedView()->statusText();
        QVERIFY2(status.contains(QStringLiteral("START")) && status.contains(QStringLiteral("Bank")), qPrintable(status));

        f.home().handleBlePressed(); // ends the demo
        QVERIFY(f.settleUntil([&] { return f.home().disconnectedView() != nullptr; }));
        QVERIFY(!QVDeviceManager::demoMode());
        QVERIFY(!f.home().bleActive());
    }

    // Both sections have one page, so the page index stays 0 when the section changes. A pager
    // that looked only at the index would miss the change, and b0 would never hear that it was
    // entered.
    void newSectionPageIsEntered()
    {
        // Being static, the log can be used in the lambda without a capture and outlives the pages
        // that write to it.
        static QStringList log;
        log.clear();
        ShellFixture::Options options;
        options.sections = [](const QvDevice &) {
            return QList<PageSection>{recordingSection(QStringLiteral("a"), 1, &log),
                                      recordingSection(QStringLiteral("b"), 1, &log)};
        };
        ShellFixture f(options);
        f.home().startDemo();
        QVERIFY(f.settleUntil([&] { return f.home().connectedView() != nullptr; }));
        f.devices().openSection(0);
        f.settle();
        f.devices().openSection(1); // one-page section to another, as the drawer does
        f.settle();
        f.devices().backToMainMenu();
        f.settle();
        // The order counts as much as the entries: a page has to hear its exit before the next one
        // is entered, and going back to the main menu ends the last one.
        QCOMPARE(log, (QStringList{QStringLiteral("enter a0"), QStringLiteral("exit a0"), QStringLiteral("enter b0"),
                                   QStringLiteral("exit b0")}));
        // With the section closed no page controller may be left for a page that is gone.
        QVERIFY(!f.devices().pageController());
    }

    // A second message does not replace the first but waits behind it. Moving the fake clock on by
    // exactly showMs ends the first and brings up the second.
    void statusMessagesQueue()
    {
        ShellFixture f;
        f.link().onStatus(QStringLiteral("first"));
        f.link().onStatus(QStringLiteral("second"));
        QCOMPARE(f.home().snackBar()->current(), QStringLiteral("first"));
        f.scheduler.advance(SnackBarQueue::showMs);
        QCOMPARE(f.home().snackBar()->current(), QStringLiteral("second"));
    }

    void helpOfTheDisconnectedView()
    {
        ShellFixture f;
        f.home().openHelp();
        QVERIFY(f.home().disconnectedView()->helpPanel()->isOpen());
        f.home().disconnectedView()->findChild<QPushButton *>(QStringLiteral("onlineManualLink"))->click();
        // The fake opener only records addresses, so the test sees the link that was asked for and
        // no browser starts.
        QCOMPARE(f.urlOpener.opened, QList<QUrl>{QUrl(QStringLiteral("https://manual.example.test/"))});
        f.devices().openSettings();
        f.settle();
        f.home().openHelp(); // the view that registered its help is gone: nothing opens
        QVERIFY(!f.home().disconnectedView());
    }

    void versionLabel()
    {
        ShellFixture f;
        // The fixture's version 1.2.0 is also the one that the manifests of updateOffered are
        // measured against.
        QCOMPARE(f.home().disconnectedView()->versionLabel()->text(), QStringLiteral("v1.2.0"));
    }

    void blePickerListsNamedDevices()
    {
        ShellFixture f;
        // AA is seen without a name at first and with one later, BB has its name from the start,
        // and CC never gets one. The list must therefore hold two rows. TRENLOK-1 comes ahead of
        // TRENLOK-2 although its name arrived later, at 1000 against 200.
        f.ble.sightings = {{{QStringLiteral("AA"), QString()}, 100},
                           {{QStringLiteral("BB"), QStringLiteral("TRENLOK-2")}, 200},
                           {{QStringLiteral("CC"), QString()}, 300},
                           {{QStringLiteral("AA"), QStringLiteral("TRENLOK-1")}, 1000}};
        f.home().handleBlePressed();
        f.settle();
        // The scan is still running, as the fake clock has not moved. Both the home screen and the
        // view it shows have to say so.
        QVERIFY(f.home().busy());
        QVERIFY(f.home().disconnectedView()->busy());
        // Ends the scan at once instead of waiting in real time; the picker is expected only after
        // it.
        f.scheduler.advance(kBleScanMs);
        f.settle();
        QVERIFY(!f.home().busy());
        QVERIFY(!f.ble.discovering());
        PickerSheet *sheet = f.openSheet();
        QVERIFY(sheet);
        QCOMPARE(rows(sheet->list()), (QStringList{QStringLiteral("TRENLOK-1"), QStringLiteral("TRENLOK-2")}));
        QTest::keyClick(sheet->list(), Qt::Key_Escape); // dismissed: nothing connects
        // Leaves time for an unwanted connect to start, so that the empty call list means
        // something.
        f.settle(500);
        QVERIFY(f.ble.connectCalls.isEmpty());
    }

    // A dialog or sheet destroyed before it answered (with its screen) ends
    // the wait for it: the picker returns, and a PIN flow ends as cancelled
    // instead of staying active and ignoring every later lock notice.
    void waitsEndWhenTheirScreenGoes_data()
    {
        QTest::addColumn<bool>("pinDialog"); // else the serial picker's sheet
        QTest::newRow("PIN dialog") << true;
        QTest::newRow("picker sheet") << false;
    }
    void waitsEndWhenTheirScreenGoes()
    {
        QFETCH(bool, pinDialog);
        ShellFixture f;
        if (!pinDialog) {
            // A press gives no result, so it is wrapped to tell when it has ended. Without that, a
            // press that hangs could not be told from one that returned.
            CoroResult<bool> picking(finished(f.home().handleSerialPressed()));
            QVERIFY(f.settleUntil([&] { return f.openSheet() != nullptr; }));
            // Stands for a sheet that goes with its screen: no row was picked and no key dismissed
            // it.
            delete f.openSheet();
            QVERIFY(f.settleUntil([&] { return picking.done(); }, 1000));
            QVERIFY(!f.link().isSerialOpen());
            return;
        }
        f.ble.adapter.pin = QStringLiteral("1111"); // the stored 5806 is refused
        // Looks the dialog up anew each time, because the first one is deleted and a second one is
        // expected later.
        auto dialog = [&] { return f.home().findChild<PinDialog *>(); };
        // The connect reports failure since the stored PIN does not fit; the question for another
        // one comes after that.
        QVERIFY(!f.connectAdapter());
        QVERIFY(f.settleUntil([&] { return dialog() != nullptr; }));
        delete dialog();
        QVERIFY(f.settleUntil([&] { return !f.link().isBLEConnected() && !f.home().bleActive(); }, 2000));
        // The next connect's lock notice prompts again.
        QVERIFY(!f.connectAdapter());
        // A PIN flow still marked as active would ignore this second lock notice, so a new dialog
        // shows that the first flow has really ended.
        QVERIFY(f.settleUntil([&] { return dialog() != nullptr; }));
    }

    // The end of the run as the host has it, with the adapter's PIN question
    // open: the application goes, and with it the platform it holds (here
    // the clock); then the event queue runs once more. The wait on the
    // question, which its screen's end resumes, must reach no service that
    // has gone meanwhile.
    void endOfRunWithThePinQuestionOpen()
    {
        ShellFixture::Options options;
        // Puts the clock in the application's hands, so that it goes when the application is
        // deleted and a wait resumed later could no longer use it.
        options.appOwnsClock = true;
        ShellFixture f(options);
        f.ble.adapter.pin = QStringLiteral("1111"); // the stored 5806 is refused
        QVERIFY(!f.connectAdapter());
        QVERIFY(f.settleUntil([&] { return f.home().findChild<PinDialog *>() != nullptr; }));
        QPointer<QWidget> question = f.home().findChild<PinDialog *>();
        // The exchange sets f.app to null before the delete begins, so the fixture keeps no
        // pointer to the application that is going.
        delete std::exchange(f.app, nullptr);
        QVERIFY(!question);
        // Delivers what was posted during the teardown. No check follows, because getting through
        // this call is the result.
        QCoreApplication::sendPostedEvents();
    }

    // Quitting while a refusal stands in the message bar, after the bar has
    // been raised past the leave (a pane change, a passing message): the
    // screen goes with its children, none of which may reach back into it.
    void quitWhileARefusalStands_data()
    {
        // Each row names one thing that happens between the refusal and the quit and raises the
        // message bar again.
        QTest::addColumn<QString>("then");
        QTest::newRow("settings opened") << "settings";
        QTest::newRow("section opened") << "section";
        QTest::newRow("passing message") << "message";
    }
    void quitWhileARefusalStands()
    {
        QFETCH(QString, then);
        static QStringList log;
        log.clear();
        ShellFixture::Options options;
        options.sections = [](const QvDevice &) { return QList<PageSection>{recordingSection(QStringLiteral("a"), 2, &log)}; };
        ShellFixture f(options);
        connectOverUsb(f);
        // The controller takes the capture and then stays in it.
        f.serial.answer = [](const FakeDeviceLink::Request &q) -> std::optional<QByteArray> {
            // Only a request to enter NO_MENU, which is how a menu is left, gets this prepared
            // answer. The size is tested first because at(1) needs a second byte. For other
            // requests nullopt leaves the answer to the fake, so connecting and entering still
            // work.
            if (q.cmd == SysCommand::CMDMenuControl && q.payload.startsWith(char(MenuControl::enter))
                && q.payload.size() > 1 && q.payload.at(1) == char(MenuType::NO_MENU))
                return QByteArray(1, 1);
            return std::nullopt;
        };
        QvDevice *device = f.devices().device();
        MenuLeave *leave = MenuLeave::of(f.home().connectedView(), device, MenuType::RECEIVER_MENU,
                                         MenuPoint::POINT_N, &AppLocalizations::rxFailsafeStillLive);
        (void)leave->enter();
        // The menu has to be really entered before the leave is sent; otherwise there would be
        // nothing for the controller to stay in.
        QVERIFY(f.settleUntil([&] { return device->currentMenuPoint() == MenuPoint::POINT_N; }));
        leave->send(MenuType::NO_MENU, MenuPoint::POINT_A);
        // A standing message is kept apart from the passing ones, so it is asked for with
        // standing() and not current().
        QVERIFY(f.settleUntil([&] { return !f.home().snackBar()->standing().isEmpty(); }));
        if (then == QLatin1String("settings"))
            f.devices().openSettings();
        else if (then == QLatin1String("section"))
            f.devices().openSection(0);
        else
            f.home().showMessage(QStringLiteral("passing"));
        f.settle();
        // The refusal has to survive the change, or the quit below would not meet the state this
        // test is about.
        QCOMPARE(f.home().snackBar()->standing().size(), 1);

        // Deletes the screen alone while the application and its services stay, so its children go
        // while the refusal still stands.
        delete f.app->homeScreen();
        QVERIFY(!f.app->homeScreen());
        // Only this row opened a page. That page has to hear exactly one exit although its screen
        // was destroyed, and the second page of the section was never entered.
        if (then == QLatin1String("section"))
            QCOMPARE(log, (QStringList{QStringLiteral("enter a0"), QStringLiteral("exit a0")}));
    }

    // Quitting with a picker open: the sheet goes with the screen, and the
    // press that opened it ends without touching the screen.
    void quitWithAPickerOpen_data()
    {
        QTest::addColumn<bool>("ble"); // else USB
        QTest::newRow("BLE") << true;
        QTest::newRow("USB") << false;
    }
    void quitWithAPickerOpen()
    {
        QFETCH(bool, ble);
        ShellFixture f;
        if (ble) {
            f.ble.sightings = {{{QStringLiteral("AA:01"), QStringLiteral("TRENLOK")}, 100}};
            f.home().handleBlePressed();
            // The BLE picker opens only after the scan, so the fake clock is moved to its end. The
            // USB list needs no scan.
            f.scheduler.advance(kBleScanMs);
        } else {
            f.home().handleSerialPressed();
        }
        QVERIFY(f.settleUntil([&] { return f.openSheet() != nullptr; }));

        // The press is still waiting for the sheet's answer here, so the delete ends that wait
        // together with the screen.
        delete f.app->homeScreen();
        QVERIFY(!f.app->homeScreen());
    }

    // With the adapter switched off the press has to end by itself: no scan is left running, no
    // sheet opens and the busy state is taken back.
    void blePickerEndsQuietlyWhenAdapterOff()
    {
        ShellFixture f;
        f.ble.powerState = BleAdapterState::Off;
        f.home().handleBlePressed();
        f.settle();
        QVERIFY(!f.home().busy());
        QVERIFY(!f.openSheet());
        QVERIFY(!f.ble.discovering());
    }

    void adapterDraftIsChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("pin");
        // Names the field at fault instead of the message, which the test looks up in the screen's
        // language.
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("valid") << "HELI1" << "600" << "1234" << QString();
        // Empty fields are a valid draft, and so is an off time of 0, the lowest value among these
        // rows that is accepted.
        QTest::newRow("empty name and pin leave them unchanged") << "" << "0" << "" << QString();
        QTest::newRow("name with separator") << "HE#LI" << "600" << "1234" << "name";
        QTest::newRow("name not ascii") << QStringLiteral("HÉLI") << "600" << "1234" << "name";
        QTest::newRow("half-typed pin") << "HELI" << "600" << "123" << "pin";
        QTest::newRow("pin with letter") << "HELI" << "600" << "12a4" << "pin";
        // The text has to be a number as a whole; the leading 12 does not save it.
        QTest::newRow("off time not a number") << "HELI" << "12a" << "1234" << "off";
        QTest::newRow("negative off time") << "HELI" << "-5" << "1234" << "off";
    }
    void adapterDraftIsChecked()
    {
        QFETCH(QString, name);
        QFETCH(QString, off);
        QFETCH(QString, pin);
        QFETCH(QString, refusal);
        ShellFixture f;
        f.devices().openSettings();
        f.settle();
        AppSettingsScreen &screen = *f.home().settingsScreen();
        screen.nameField()->setText(name);
        screen.offField()->setText(off);
        screen.pinField()->setText(pin);
        // The draft is an optional and is empty when any field is refused, so nothing half valid
        // can be passed on.
        const std::optional<AdapterDraft> draft = screen.checkedDraft();
        QCOMPARE(draft.has_value(), refusal.isEmpty());
        const AppLocalizations &texts = *AppLocalizations::of(&screen);
        const QMap<QString, QString> messages{{QStringLiteral("name"), texts.adapterNameInvalid()},
                                              {QStringLiteral("pin"), texts.adapterPinInvalid()},
                                              {QStringLiteral("off"), texts.adapterOffTimeInvalid()}};
        if (!refusal.isEmpty())
            QCOMPARE(screen.adapterMessage()->text(), messages.value(refusal));
        // Typing alone stores nothing: the PIN to unlock with stays the old one.
        QCOMPARE(f.settings().blePin(), QStringLiteral("5806"));
        QCOMPARE(f.settings().bleDeviceName(), QString());
    }

    // The draft is well formed, so the refusal comes from the home screen and not from the check
    // of the fields. Neither the settings nor the preferences nor the stored secret may change.
    void refusedApplyStoresNothing()
    {
        ShellFixture f;
        f.devices().openSettings();
        f.settle();
        AppSettingsScreen &screen = *f.home().settingsScreen();
        screen.pinField()->setText(QStringLiteral("4321"));
        screen.nameField()->setText(QStringLiteral("NEWNAME"));
        // Counting writes also catches one that stores the old value again, which a comparison of
        // values would miss.
        const int writes = f.preferences.writes;
        // No adapter in configuration mode: the home screen applies nothing.
        CoroResult<bool> taken(f.home().handleSaveBleConfig(*screen.checkedDraft()));
        QVERIFY(f.settleUntil([&] { return taken.done(); }));
        QVERIFY(!taken.value());
        QCOMPARE(f.settings().blePin(), QStringLiteral("5806"));
        QCOMPARE(f.preferences.writes, writes);
        // A secret that was never stored counts as unchanged too, hence the old PIN as the
        // default.
        QVERIFY(f.credentials.secrets.value(QStringLiteral("ble_pin"), QStringLiteral("5806")) == QStringLiteral("5806"));
    }

    void settingsTiles_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("bleId");
        QTest::addColumn<QString>("bleName");
        QTest::addColumn<QString>("usbText");
        QTest::addColumn<QString>("bleText");
        const QString dash = QStringLiteral("\u2014");
        QTest::newRow("nothing stored") << QString() << QString() << QString() << dash << dash;
        QTest::newRow("only ble id") << QString() << "AA:BB" << QString() << dash << "AA:BB";
        // A stored "-" marks a link that was cleared, so the tile shows the dash as if nothing
        // were stored, and not the sign itself.
        QTest::newRow("cleared links") << "-" << "-" << "-" << dash << dash;
        // The name is preferred when both are known; the id is shown only in its absence.
        QTest::newRow("name before id") << "/dev/ttyUSB0" << "AA:BB" << "TRENLOK" << "/dev/ttyUSB0" << "TRENLOK";
    }
    void settingsTiles()
    {
        QFETCH(QString, serial);
        QFETCH(QString, bleId);
        QFETCH(QString, bleName);
        QFETCH(QString, usbText);
        QFETCH(QString, bleText);
        ShellFixture f;
        // An empty column leaves the key out altogether, which is the state of an application that
        // never connected, and not the same as storing an empty text.
        if (!serial.isEmpty())
            f.preferences.setValue(QStringLiteral("last_serial_port"), serial);
        if (!bleId.isEmpty())
            f.preferences.setValue(QStringLiteral("last_ble_id"), bleId);
        if (!bleName.isEmpty())
            f.preferences.setValue(QStringLiteral("last_ble_name"), bleName);
        // The values were written past the settings object, so it has to read them again before
        // the screen is opened.
        f.settings().load();
        f.devices().openSettings();
        f.settle();
        AppSettingsScreen &screen = *f.home().settingsScreen();
        QCOMPARE(screen.lastUsbText(), usbText);
        QCOMPARE(screen.lastBleText(), bleText);
        // isVisibleTo asks whether the widget would show along with the screen, so the answer does
        // not depend on the window being on display.
        QVERIFY(!screen.adapterBlock()->isVisibleTo(&screen)); // no unlocked adapter
        QVERIFY(!screen.saveButton()->isVisibleTo(&screen));
    }

    void languageChoiceSwitchesTexts()
    {
        ShellFixture f;
        f.devices().openSettings();
        f.settle();
        AppSettingsScreen &screen = *f.home().settingsScreen();
        const int english = screen.languageBox()->findData(QStringLiteral("en"));
        screen.languageBox()->setCurrentIndex(english);
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user,
        // so the test sends it.
        Q_EMIT screen.languageBox()->activated(english);
        f.settle();
        QCOMPARE(f.settings().languageCode(), QStringLiteral("en"));
        // The help button belongs to the home screen and not to the settings, so its new name
        // shows that the switch reached the whole window.
        QCOMPARE(f.home().helpButton()->accessibleName(), QStringLiteral("Help"));
        QCOMPARE(f.preferences.value(QStringLiteral("app_locale")).toString(), QStringLiteral("en"));
    }

    // Follows the adapter's settings all the way: connect, ask for configuration mode, reconnect
    // into it, read the values, refuse a bad draft, send a good one, and see the adapter restart.
    // The steps build on each other and cannot be reordered.
    void adapterConfigurationRoundTrip()
    {
        ShellFixture f;
        f.ble.adapter.offSeconds = 600;
        QVERIFY(f.connectAdapter());
        f.devices().openSettings();
        f.settle();
        AppSettingsScreen *screen = f.home().settingsScreen();
        QVERIFY(screen->adapterBlock()->isVisibleTo(screen));
        QVERIFY(!screen->saveButton()->isEnabled()); // not in configuration mode yet
        QVERIFY(!screen->pinField()->isEnabled());
        QVERIFY(screen->loadButton()->isEnabled());

        // Load: the link drops; the next BLE connect enters configuration mode.
        screen->loadButton()->click();
        QVERIFY(f.settleUntil([&] { return !f.home().bleActive(); }));
        // In configuration mode the connect may not report the usual success, so being in that
        // mode is accepted as well.
        QVERIFY(f.connectAdapter() || f.link().configMode());
        QVERIFY(f.settleUntil([&] { return f.link().configMode() && f.home().settingsScreen(); }));
        // The adapter passes no probe on in configuration mode; its link stays.
        f.settle(3000);
        QVERIFY(f.home().bleActive());
        // The reconnect may have built the settings screen anew, so the old pointer must not be
        // used any longer.
        screen = f.home().settingsScreen();
        // The name comes from the adapter and arrives after the screen, so it is waited for; the
        // other fields are read once it is there.
        QVERIFY(f.settleUntil([&] { return screen->nameField()->text() == QStringLiteral("TRENLOK"); }));
        QCOMPARE(screen->offField()->text(), QStringLiteral("600"));
        QVERIFY(screen->saveButton()->isEnabled());
        QCOMPARE(screen->saveButton()->accessibleName(), QStringLiteral("Speichern & Neustart"));
        QCOMPARE(screen->saveButton()->text(), QStringLiteral("Speichern && Neustart")); // "&" shown, not a mnemonic

        // A half-typed PIN is refused and changes nothing.
        screen->pinField()->setText(QStringLiteral("12"));
        screen->saveButton()->click();
        f.settle();
        QVERIFY(screen->adapterMessage()->isVisibleTo(screen));
        // The draft has to be stopped before it reaches the adapter, so its count of saves is
        // checked along with the stored PIN.
        QCOMPARE(f.ble.adapter.saves, 0);
        QCOMPARE(f.settings().blePin(), QStringLiteral("5806"));

        // The adapter takes the draft: only now is it stored, then saved and restarted.
        screen->nameField()->setText(QStringLiteral("HELI"));
        screen->offField()->setText(QStringLiteral("300"));
        screen->pinField()->setText(QStringLiteral("1234"));
        screen->saveButton()->click();
        QVERIFY(f.settleUntil([&] { return f.ble.adapter.saves == 1; }));
        QCOMPARE(f.ble.adapter.name, QStringLiteral("HELI"));
        QCOMPARE(f.ble.adapter.pin, QStringLiteral("1234"));
        QCOMPARE(f.ble.adapter.offSeconds, 300);
        // The application needs the new PIN for its next connect, as the adapter no longer takes
        // the old one.
        QVERIFY(f.settleUntil([&] { return f.settings().blePin() == QStringLiteral("1234"); }));
        QCOMPARE(f.settings().bleDeviceName(), QStringLiteral("HELI"));
        QCOMPARE(f.settings().bleOffSeconds(), 300);
        // The restart takes the link down, and with it the screen returns from the settings to the
        // main menu.
        QVERIFY(f.settleUntil([&] { return !f.home().bleActive(); }));
        QCOMPARE(f.devices().paneMode(), LinkPaneMode::mainMenu);
    }

    void controlsHaveAccessibleNames()
    {
        ShellFixture f;
        // Walks over the widgets of the whole window, so it has to be called once in each state:
        // what the current view does not show is not checked.
        auto check = [&](const char *where) {
            for (QWidget *w : f.window.findChildren<QWidget *>()) {
                const bool interactive = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                    || qobject_cast<QComboBox *>(w) || qobject_cast<QListWidget *>(w);
                // The line edit inside a combo box is a part of it and has no name of its own to
                // give, so children of combo boxes are left out.
                if (!interactive || !w->isVisibleTo(&f.window) || qobject_cast<QComboBox *>(w->parentWidget()))
                    continue;
                const auto *b = qobject_cast<QAbstractButton *>(w);
                // The text of a button serves as its name. For the other kinds the text or the
                // rows are content, so they need an accessible name.
                const bool named = !w->accessibleName().isEmpty() || (b && !b->text().isEmpty());
                // Names the state, the class and the object, since the loop alone would not tell
                // which widget failed.
                QVERIFY2(named, qPrintable(QStringLiteral("%1: %2 %3").arg(QString::fromLatin1(where),
                                                                         QString::fromLatin1(w->metaObject()->className()),
                                                                         w->objectName())));
            }
        };
        check("disconnected");
        f.home().startDemo();
        QVERIFY(f.settleUntil([&] { return f.home().connectedView() != nullptr; }));
        check("connected");
        f.devices().openSettings();
        f.settle();
        check("settings");
    }

    void themeChoiceRepaints()
    {
        ShellFixture f;
        f.devices().openSettings();
        f.settle();
        AppSettingsScreen &screen = *f.home().settingsScreen();
        const int dark = screen.themeBox()->findData(int(ThemeMode::dark));
        screen.themeBox()->setCurrentIndex(dark);
        Q_EMIT screen.themeBox()->activated(dark);
        f.settle();
        QCOMPARE(f.settings().themeMode(), ThemeMode::dark);
        // Compares a colour of the application's palette, so the choice has to reach every window
        // and not just the setting.
        QCOMPARE(qApp->palette().color(QPalette::Window), buildDarkTheme().palette().color(QPalette::Window));
        // The box carries the mode as a number, while the preferences keep it as a word.
        QCOMPARE(f.preferences.value(QStringLiteral("themeMode")).toString(), QStringLiteral("dark"));
    }

    void updateOffered_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("downloadButton");
        QTest::addColumn<int>("opened");
        QTest::newRow("https link") << QByteArray("{\"latestVersion\":\"1.3.0\",\"releaseNotes\":\"<b>new</b>\",\"releaseUrl_mac\":\"https://example.test/t.dmg\"}") << true << true << 1;
        // The version is newer, so the dialog and its button still appear, but the click must not
        // open a link without https.
        QTest::newRow("http link refused") << QByteArray("{\"latestVersion\":\"1.3.0\",\"releaseNotes\":\"n\",\"releaseUrl_mac\":\"http://example.test/t.dmg\"}") << true << true << 0;
        QTest::newRow("no link: OK only") << QByteArray("{\"latestVersion\":\"1.3.0\"}") << true << false << 0;
        // The offered version equals the running one, so no dialog comes even though a link is
        // given.
        QTest::newRow("not newer") << QByteArray("{\"latestVersion\":\"1.2.0\",\"releaseUrl_mac\":\"https://x.test/\"}") << false << false << 0;
    }
    void updateOffered()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(bool, dialog);
        QFETCH(bool, downloadButton);
        QFETCH(int, opened);
        // Declared before the fixture, which is given its address, so that it is destroyed after
        // it.
        FakeManifestFetcher fetcher;
        fetcher.replies = {HttpReply{200, manifest}};
        ShellFixture::Options options;
        options.fetcher = &fetcher;
        options.manifestUrl = QUrl(QStringLiteral("https://example.test/tarvik.json"));
        ShellFixture f(options);
        f.settle(5);
        auto *shown = f.home().findChild<UpdateDialog *>();
        QCOMPARE(shown != nullptr, dialog);
        // The row without a dialog ends here; the checks below need one.
        if (!shown)
            return;
        QCOMPARE(fetcher.requested.size(), 1);
        auto *notes = shown->findChild<QLabel *>(QStringLiteral("updateNotes"));
        // The notes come from outside, so markup such as <b> has to appear as typed and not be
        // rendered.
        QCOMPARE(notes->textFormat(), Qt::PlainText);
        QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("updateVersion"))->text(), QStringLiteral("Version 1.3.0"));
        auto *download = shown->findChild<QPushButton *>(QStringLiteral("downloadButton"));
        QCOMPARE(download != nullptr, downloadButton);
        if (download)
            download->click();
        // The number of opened links tells the two rows with a button apart: 1 for https, 0 for
        // http.
        QCOMPARE(f.urlOpener.opened.size(), opened);
    }
};

// Supplies main() with an application object and runs the slots. The moc file has to be included
// after the class, because a Q_OBJECT class declared in a source file has its meta object code
// compiled here.
QTEST_MAIN(TstHomeScreen)
#include "tst_home_screen.moc"
