#include "gallery_dir.h"
#include "shell/close_sequence.h"
#include "shell/widgets/connected_view.h"
#include "shell/widgets/disconnected_view.h"
#include "settings/l10n/app_localizations.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/kit/side_panel.h"
#include "ui/pages/firmware/firmware_upload.h"
#include "shell/widgets/snack_bar.h"
#include "recording_pages.h"
#include "shell_fixture.h"

#include <QDir>
#include <QPainter>
#include <QtTest>

// Draws the main screens in both languages and both themes into PNG files
// (under TARVIK_TEST_OUTPUT_DIR) for a look by eye, and checks each is drawn.
class TstShellRender : public QObject
{
    Q_OBJECT

private:
    static QString outputDir() { return galleryDir(QStringLiteral("shell")); }

    static void save(QWidget &window, const QString &name)
    {
        QCoreApplication::processEvents();
        const QImage image = window.grab().toImage();
        QVERIFY(!image.isNull());
        // A drawn screen shows text and controls: many colours on a coarse grid.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY(colours.size() > 8);
        QVERIFY(image.save(outputDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // The language and theme of the current data row.
    static ShellFixture::Options rowOptions()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        ShellFixture::Options options;
        options.language = language;
        options.theme = theme;
        // The device's own sections (titles, icons, enabled flags) with a
        // stand-in page for every key.
        static const PageRegistry registry = [] {
            static QStringList log;
            const int count = int(PageKey::unsupportedDevice) + 1;
            const QList<DevicePageBuilder> pages = recordingPages(QStringLiteral("Page "), count, &log);
            PageRegistry r;
            for (int key = 0; key < count; ++key)
                r.add(PageKey(key), pages.at(key));
            return r;
        }();
        options.sections = [](const QvDevice &device) { return registry.sections(device); };
        return options;
    }
    static QString rowSuffix()
    {
        const ShellFixture::Options options = rowOptions();
        return options.language + QLatin1Char('_') + options.theme;
    }

    // The port picked in the USB picker, and the device connected over it.
    static bool connectOverSerial(ShellFixture &f)
    {
        f.home().handleSerialPressed();
        if (!f.settleUntil([&] { return f.openSheet() != nullptr; }))
            return false;
        Q_EMIT f.openSheet()->list()->itemActivated(f.openSheet()->list()->item(0));
        return f.settleUntil([&] { return f.home().connectedView() != nullptr; });
    }

    // Closes the window, saves the question the close asks over it, and
    // answers "close anyway".
    void closeAndSaveQuestion(ShellFixture &f, const QString &name)
    {
        f.window.close();
        CloseSequence *closing = f.app->closeSequence();
        QVERIFY(f.settleUntil([&] { return closing->stage() == CloseSequence::Stage::asking; }));
        QTest::qWait(300);
        // The question is a window of its own: drawn over the window's middle, where it opens.
        PromptDialog *question = closing->question();
        QVERIFY(question->isVisible());
        QPixmap shot = f.window.grab();
        {
            QPainter painter(&shot);
            const QPixmap dialog = question->grab();
            painter.drawPixmap(QRect(QPoint(), dialog.size()).translated(shot.rect().center() - dialog.rect().center()), dialog);
        }
        QVERIFY(shot.save(outputDir() + QLatin1Char('/') + name + rowSuffix() + QStringLiteral(".png")));
        question->press(CloseSequence::closeAnywayButton);
        QVERIFY(f.settleUntil([&] { return !f.window.isVisible(); }));
    }

private slots:
    void screens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        for (const char *language : {"de", "en"}) {
            for (const char *theme : {"light", "dark"})
                QTest::addRow("%s_%s", language, theme) << QString::fromLatin1(language) << QString::fromLatin1(theme);
        }
    }
    void screens()
    {
        ShellFixture f(rowOptions());
        const QString suffix = rowSuffix();
        save(f.window, QStringLiteral("home_") + suffix);

        f.home().openHelp();
        QTest::qWait(300);
        save(f.window, QStringLiteral("home_help_") + suffix);
        f.home().disconnectedView()->helpPanel()->close();

        f.home().handleSerialPressed();
        QVERIFY(f.settleUntil([&] { return f.openSheet() != nullptr; }));
        QTest::qWait(300);
        save(f.window, QStringLiteral("picker_usb_") + suffix);

        // The picked port opens, but no controller answers on it.
        f.serial.silent = true;
        Q_EMIT f.openSheet()->list()->itemActivated(f.openSheet()->list()->item(0));
        QVERIFY(f.settleUntil([&] { return !f.home().snackBar()->current().isEmpty(); }));
        QTest::qWait(300);
        save(f.window, QStringLiteral("no_controller_") + suffix);
        f.settle(SnackBarQueue::showMs);

        f.home().startDemo();
        QVERIFY(f.settleUntil([&] { return f.home().connectedView() != nullptr; }));
        f.home().connectedView()->finishIntro();
        save(f.window, QStringLiteral("connected_demo_") + suffix);

        f.home().openDrawer();
        QTest::qWait(300);
        save(f.window, QStringLiteral("drawer_") + suffix);

        f.home().drawer()->close();
        f.devices().openSection(0);
        f.settle(SnackBarQueue::showMs); // the demo notice has gone
        QTest::qWait(350);
        save(f.window, QStringLiteral("pager_") + suffix);

        // A standing message with its action, and a passing one above it.
        {
            QObject owner;
            f.home().showStandingMessage(&owner, {&AppLocalizations::rxFailsafeStillLive, &AppLocalizations::sendAgain, [] {}});
            f.home().showMessage(AppLocalizations::of(&f.home())->demoModeActivated());
            f.settle();
            save(f.window, QStringLiteral("standing_message_") + suffix);
            // On a narrow window the texts wrap to more lines.
            f.window.resize(360, 720);
            f.settle();
            save(f.window, QStringLiteral("standing_message_narrow_") + suffix);
            f.window.resize(1000, 720);
            f.settle(SnackBarQueue::showMs);
        }
        QVERIFY(f.home().snackBar()->standing().isEmpty());

        f.devices().openSettings();
        f.settle();
        QTest::qWait(300);
        save(f.window, QStringLiteral("settings_") + suffix);
    }

    // Closing while the device refuses to leave its menu: the pilot is asked.
    void closeQuestion_data() { screens_data(); }
    void closeQuestion()
    {
        ShellFixture f(rowOptions());
        QVERIFY(connectOverSerial(f));
        // The device takes the capture, then refuses every leave.
        const auto before = f.serial.answer;
        f.serial.answer = [before](const FakeDeviceLink::Request &request) -> std::optional<QByteArray> {
            if (request.cmd == SysCommand::CMDMenuControl && request.payload.startsWith(char(MenuControl::enter)))
                return QByteArray(1, 0);
            return before ? before(request) : std::nullopt;
        };
        QvDevice *device = f.devices().device();
        (void)device->sysEnterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_N);
        QVERIFY(f.settleUntil([&] { return device->currentMenuPoint() == MenuPoint::POINT_N; }));
        f.serial.answer = [](const FakeDeviceLink::Request &request) -> std::optional<QByteArray> {
            if (request.cmd == SysCommand::CMDMenuControl && request.payload.startsWith(char(MenuControl::enter)))
                return QByteArray(1, 1);
            return std::nullopt;
        };
        closeAndSaveQuestion(f, QStringLiteral("close_question_"));
    }

    // Closing during a firmware upload: the pilot is asked to wait for it.
    void closeDuringUploadQuestion_data() { screens_data(); }
    void closeDuringUploadQuestion()
    {
        ShellFixture f(rowOptions());
        QVERIFY(connectOverSerial(f));
        // An upload under way: its object on the window, its units a flow on the link.
        new FirmwareUpload(&f.home(), f.devices().device(), &f.devices(), UpdateProgress{});
        const InterfaceManager::Flow units = f.link().beginFlow();
        closeAndSaveQuestion(f, QStringLiteral("close_upload_question_"));
    }

    void adapterSettings_data() { screens_data(); }
    void adapterSettings()
    {
        ShellFixture f(rowOptions());
        QVERIFY(f.connectAdapter());
        f.devices().openSettings();
        f.settle();
        QTest::qWait(350);
        save(f.window, QStringLiteral("settings_adapter_") + rowSuffix());
    }
};

QTEST_MAIN(TstShellRender)
#include "tst_shell_render.moc"
