/*
 * Walks the firmware page from state to state with clicks, portal replies and dropped files, and
 * stops at each state to check the control names and save a picture. gallery() runs once for each
 * theme and language, stores both for the helpers, and calls four scenes that each reset the
 * shared portal and build their own rigs. Portal traffic needs real events, while an install to
 * the device also needs the manual clock moved. A failed QVERIFY in a helper returns from that
 * helper only.
 */
#include "firmware_page_rig.h"

#include "gallery_dir.h"
#include "page_gallery.h"
#include "settings/theme_controller.h"
#include "ui/kit/themed_style.h"
#include "ui/pages/account/account_settings_screen.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QTest>

using Reply = PortalStandIn::Reply;

// Renders the firmware page in each of its states, the account screens and
// every dialog of the firmware and account flows, in both themes and both
// languages, to PNG files (TARVIK_TEST_OUTPUT_DIR/pages), and checks that
// every control on them has a name.
class TstFirmwareGallery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both are shared by all rows; if either fails here, Qt Test skips the test functions.
        QVERIFY(openPagesGallery(&m_dir));
        QVERIFY(m_portal.setUp());
    }

    void gallery_data() { addGalleryRows(); }

    void gallery()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        // The look is applied before a scene builds its widgets, so they are created in the theme
        // they are pictured in.
        applyGalleryTheme(dark);
        m_language = language;
        // With the dark theme and "en", the picture "login" is saved as "firmware_dark_en_login".
        m_prefix = QStringLiteral("firmware_%1_%2_").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), language);

        onlineStates();
        registrationDialogs();
        localStates();
        accountDialogs();
        // The style sheet belongs to the application and would otherwise carry over into the next
        // test.
        qApp->setStyleSheet(QString());
    }

    // A switch of the theme while the page is up, as the application makes
    // it (its theme controller, and the look that follows it): the Install
    // icon is drawn as on a page built in the new theme.
    void installIconFollowsTheTheme_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("catalogue") << false;
        QTest::newRow("local files") << true;
    }

    void installIconFollowsTheTheme()
    {
        QFETCH(bool, local);
        resetPortal();
        FirmwarePageRig rig(m_portal);
        auto *theme = new ThemeController(&rig.host);
        QObject::connect(theme, &ThemeController::changed, theme, [theme] { applyAppLook(theme->current()); });
        theme->setMode(ThemeMode::light);
        // Applied directly as well, so that the light start does not depend on setMode() emitting
        // changed.
        applyAppLook(theme->current());
        rig.useLocalFiles(local);
        FirmwareUpdatePage *page = rig.makePage();
        QCoreApplication::processEvents();
        // Icons cannot be compared with each other, so both are drawn at the same size and
        // compared as images.
        const auto iconOf = [](FirmwareUpdatePage *p) { return p->installButton()->icon().pixmap(22, 22).toImage(); };
        // The page starts light, so going dark first makes both rounds a real switch, there and
        // back.
        for (ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
            theme->setMode(mode);
            QCoreApplication::processEvents();
            // The reference page is built after the switch and under the same host, so only the
            // moment of building differs from the page under test.
            const auto fresh = std::make_unique<FirmwareUpdatePage>(rig.device.get(), &rig.host);
            fresh->show();
            QCoreApplication::processEvents();
            QVERIFY2(iconOf(page) == iconOf(fresh.get()), theme->isDark() ? "dark" : "light");
        }
        qApp->setStyleSheet(QString());
    }

private:
    void resetPortal()
    {
        QVERIFY(m_portal.reset());
        auto &s = m_portal.standIn;
        // This is the account logIn() types in, and the device below has the UID the rig gives its
        // own device.
        s.accounts = {{kPilot, {kPilotPassword}}};
        s.devices = {{kUid, {3}}};
        sim::ImageSpec spec;
        spec.dataMajor = 3;
        const QByteArray img = sim::headedImage(spec);
        // The three entries share one image and differ in their JSON. The last has no "features",
        // so the list is also drawn with an entry that lacks it.
        s.catalogue = {{QJsonObject{{"id", 42}, {"status", "done"}, {"description", "Firmware v5.9.4"},
                                    {"created", "2026-11-02"}, {"features", 1}},
                        img},
                       {QJsonObject{{"id", 43}, {"status", "available"}, {"description", "Firmware v5.9.2"},
                                    {"created", "2026-08-14"}, {"features", 3}},
                        img},
                       {QJsonObject{{"id", 44}, {"status", "available"}, {"description", "Firmware v5.8.0"},
                                    {"created", "2026-02-01"}},
                        img}};
    }

    void onlineStates()
    {
        resetPortal();
        {
            // An empty pin list is a value of its own, not the same as std::nullopt below. The
            // inner block ends this rig before the next one uses the portal.
            FirmwarePageRig rig(m_portal, QStringList{}, m_language);
            rig.makePage();
            save(rig.host, "login_not_set_up");
        }
        FirmwarePageRig rig(m_portal, std::nullopt, m_language);
        FirmwareUpdatePage *page = rig.makePage();
        save(rig.host, "login");
        QVERIFY(rig.logIn());
        // Three is the number of entries resetPortal() puts in the catalogue. Waiting for loading
        // to end as well keeps the busy state out of the picture.
        QVERIFY(rig.spin([&] { return page->updates().size() == 3 && !page->loading(); }, 10000));
        save(rig.host, "catalogue");
        page->installButton()->click();
        QVERIFY(rig.spin([&] { return openPrompt() != nullptr; }, 10000));
        saveDialog(openPrompt(), "dialog_data_version");
        openPrompt()->press(0);
        // installEnded() does not move the manual clock, so the answer to the prompt must itself
        // end the install.
        QVERIFY(rig.installEnded());
        page->openAccountSettings();
        save(rig.host, "account_settings");
    }

    void registrationDialogs()
    {
        // Each record sets one flag beside "exists", and that flag decides which dialog opens.
        const std::pair<const char *, QJsonObject> cases[] = {
            {"dialog_take_ownership", QJsonObject{{"exists", true}, {"takeOwnership", true}}},
            {"dialog_waiting_move", QJsonObject{{"exists", true}, {"moveRequested", true}}},
            {"dialog_request_ownership", QJsonObject{{"exists", true}, {"requestOwnership", true}}},
        };
        for (const auto &[name, record] : cases) {
            resetPortal();
            // The reply must be in place before logIn(), because the registration check follows
            // the login.
            m_portal.standIn.setReply("checkDeviceRegistration", Reply::json({{"result", true}, {"device", record}}));
            FirmwarePageRig rig(m_portal, std::nullopt, m_language);
            rig.makePage();
            QVERIFY(rig.logIn());
            QVERIFY(rig.spin([] { return openPrompt() != nullptr; }, 10000));
            saveDialog(openPrompt(), name);
            openPrompt()->press(0);
            // Gives the closed prompt's follow-up events time to run before the rig is destroyed.
            QTest::qWait(20);
        }
    }

    void localStates()
    {
        resetPortal();
        FirmwarePageRig rig(m_portal, std::nullopt, m_language);
        // Set before makePage(), so that the page is built with local files as its source.
        rig.useLocalFiles(true);
        FirmwareUpdatePage *page = rig.makePage();
        save(rig.host, "local_empty");
        const QDir dir(rig.folder.path());
        sim::ImageSpec good;
        good.notes = QStringLiteral("Governor start smoother; rescue gain range widened.");
        good.records = sim::fillerRecords(8, 60);
        sim::ImageSpec other;
        // This image is for other hardware than the rig's device, which brings up the prompt saved
        // below.
        other.hardware = 3;
        const std::pair<const char *, QByteArray> files[] = {{"vnplus_5_9_4.upd", sim::headedImage(good)},
                                                             {"lirra_5_9_4.upd", sim::headedImage(other)}};
        QStringList paths;
        for (const auto &[name, image] : files) {
            QFile f(dir.filePath(name));
            // The file closes at the end of each round, so its text is on disk before the path is
            // dropped.
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(sim::updText(image));
            paths << f.fileName();
        }
        rig.drops.hover(true);
        rig.drops.drop(paths);
        // Hovering again after the drop gives a picture with a drag over the window and the
        // dropped files in the list.
        rig.drops.hover(true);
        page->localView()->select(1);
        save(rig.host, "local_files");
        rig.drops.hover(false);
        page->installButton()->click();
        QVERIFY(rig.spin([] { return openPrompt() != nullptr; }, 5000));
        saveDialog(openPrompt(), "dialog_wrong_hardware");
        openPrompt()->press(0);
        QVERIFY(rig.installEnded());
        page->localView()->select(0);
        page->installButton()->click();
        // The transfer runs on the manual clock, so spin() would not do here. Five progress steps
        // put the picture in the middle of an install.
        QVERIFY(rig.advanceUntil([&] { return rig.steps.size() >= 5; }, 20000));
        save(rig.host, "update_card");
        // The install is run to its end, so that the rig is not destroyed halfway through it.
        QVERIFY(rig.advanceUntil([&] { return !page->installing(); }, 30000));
    }

    void accountDialogs()
    {
        resetPortal();
        FirmwarePageRig rig(m_portal, std::nullopt, m_language);
        FirmwareUpdatePage *page = rig.makePage();
        LoginScreen *login = page->loginScreen();
        login->loginField()->setText(kPilot);
        (void)login->openForgotDialog();
        QVERIFY(rig.spin([] { return openPrompt() != nullptr; }));
        saveDialog(openPrompt(), "dialog_forgot_password");
        openPrompt()->press(0);
        (void)login->openRegisterDialog();
        QVERIFY(rig.spin([] { return openPrompt() != nullptr; }));
        // The two fields differ on purpose: button 1 must then leave the dialog open, or the
        // saveDialog() after it would get a null prompt.
        openPrompt()->field(1)->setText("one");
        openPrompt()->field(2)->setText("two");
        openPrompt()->press(1);
        saveDialog(openPrompt(), "dialog_create_account");
        openPrompt()->press(0);
        QVERIFY(rig.logIn());
        QVERIFY(rig.spin([&] { return !page->loading() && page->view() == FirmwareUpdatePage::View::Catalogue; }, 10000));
        page->openAccountSettings();
        AccountSettingsScreen *account = page->accountScreen();
        account->changePasswordButton()->click();
        QVERIFY(rig.spin([] { return openPrompt() != nullptr; }));
        // Only the first field is filled, so button 1 must again leave the dialog open for the
        // picture.
        openPrompt()->field(0)->setText("x");
        openPrompt()->press(1);
        saveDialog(openPrompt(), "dialog_change_password");
        openPrompt()->press(0);
        account->deleteButton()->click();
        QVERIFY(rig.spin([] { return openPrompt() != nullptr; }));
        saveDialog(openPrompt(), "dialog_delete_account");
        // Button 0 leaves without deleting, as the account screen is still used below.
        openPrompt()->press(0);
        account->autoLoginButton()->click();
        // openPrompt() finds only a PromptDialog, so this dialog is looked up by its object name
        // among the top-level windows.
        QDialog *autoLogin = nullptr;
        QVERIFY(rig.spin([&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("autoLoginDialog") && w->isVisible())
                    autoLogin = qobject_cast<QDialog *>(w);
            }
            return autoLogin != nullptr;
        }));
        saveDialog(autoLogin, "dialog_auto_login");
        autoLogin->reject();
        QTest::qWait(20);
    }

    void checkNames(QWidget &host, const QString &name)
    {
        for (QWidget *w : host.findChildren<QWidget *>()) {
            const bool interactive = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                || qobject_cast<QAbstractSlider *>(w);
            // isVisibleTo() asks whether the control would show if host did, so hidden parts of
            // the page are skipped even when host itself is not on screen.
            if (!interactive || !w->isVisibleTo(&host))
                continue;
            const auto *b = qobject_cast<QAbstractButton *>(w);
            // A button may be named by its text. An icon-only button, a line edit or a slider
            // needs an accessible name.
            const bool named = !w->accessibleName().isEmpty() || (b && !b->text().isEmpty());
            QVERIFY2(named, qPrintable(QStringLiteral("%1: %2").arg(name, QLatin1String(w->metaObject()->className()))));
        }
    }

    void save(QWidget &widget, const QString &name)
    {
        // Lets pending layout and state changes take effect before the names are read and the
        // picture is drawn.
        QCoreApplication::processEvents();
        checkNames(widget, name);
        render(widget, name);
    }

    void saveDialog(QWidget *dialog, const QString &name)
    {
        // Callers pass openPrompt() straight in, which is null when no prompt is open.
        QVERIFY(dialog);
        // A dialog is fitted to its contents, whereas save() keeps the size the widget already
        // has.
        dialog->adjustSize();
        QCoreApplication::processEvents();
        checkNames(*dialog, name);
        render(*dialog, name);
    }

    void render(QWidget &widget, const QString &name)
    {
        // A plain QWidget subclass draws a style sheet background only with this attribute; the
        // fill below covers the palette's background.
        widget.setAttribute(Qt::WA_StyledBackground);
        widget.setAutoFillBackground(true);
        QVERIFY2(saveWidgetPng(widget, m_dir, m_prefix + name), qPrintable(m_prefix + name));
    }

    // Outlives every rig, since the rigs are locals of the test methods and hold a session against
    // this portal.
    PortalFixture m_portal;
    QDir m_dir;
    QString m_language;
    QString m_prefix;
};

QTEST_MAIN(TstFirmwareGallery)
#include "tst_firmware_gallery.moc"
