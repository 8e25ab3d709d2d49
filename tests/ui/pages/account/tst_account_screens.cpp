#include "page_gallery.h"
#include "device/qvdevice_manager.h"
#include "portal/auth_service.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/pages/account/account_settings_screen.h"
#include "ui/pages/account/login_screen.h"

#include "coro_test.h"
#include "fake_platform.h"
#include "platform/scheduler.h"
#include "menu_page_rig.h"

#include "../../../portal/portal_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Reply = PortalStandIn::Reply;

namespace {

// The one account init() registers. It has no blanks around it, so tests can add some and expect
// exactly this text back.
const QString kLogin = QStringLiteral("pilot@example.com");
const QString kPassword = QStringLiteral("Sup3r-Secret!");

// Finds an open prompt by its window title, so the caller must pass the title in the language the
// screen was opened in. Returns null while there is none, which lets it serve as a spinUntil()
// condition.
PromptDialog *openPrompt(const QString &title)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<PromptDialog *>(w);
        // A closed dialog can stay in the list of top-level widgets until it is deleted, so
        // visibility is checked too.
        if (dialog && dialog->isVisible() && dialog->windowTitle() == title)
            return dialog;
    }
    return nullptr;
}

// Goes by object name instead of title and so does not depend on the language. Null means that no
// such dialog is visible, which the last wait of autoLoginDialogStoresTheChoice() uses to see it
// close.
QDialog *openAutoLoginDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("autoLoginDialog") && w->isVisible())
            return qobject_cast<QDialog *>(w);
    }
    return nullptr;
}

} // namespace

// The login screen and the account settings screen against the local portal
// stand-in: validation, the dialogs, automatic login and its stored
// credentials, password change, deletion and logout.
class TestAccountScreens : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests; if it fails, Qt Test runs none of them.
    void initTestCase() { QVERIFY(m_portal.setUp()); }

    // Runs before each data row, not just once per test function. The stores come before the
    // service that is built from them, and cleanup() has already dropped the previous service when
    // they are replaced here.
    void init()
    {
        QVDeviceManager::setDemoMode(false);
        QVERIFY(m_portal.reset());
        // Replaces the whole account map, so a demo account or a registered one from an earlier
        // test is gone.
        m_portal.standIn.accounts = {{kLogin, {kPassword}}};
        m_prefs = std::make_unique<InMemoryPreferences>();
        m_store = std::make_unique<InMemoryCredentialStore>();
        // The service gets a callable instead of a fixed flag. The demo tests switch the mode on
        // after init(), and the lambda reads the value current at the time of each call.
        m_auth = std::make_unique<AuthService>(m_portal.endpoint(), m_scheduler, *m_prefs, *m_store,
                                               [] { return QVDeviceManager::demoMode(); });
        m_host = std::make_unique<MenuPageHost>();
        m_successes = 0;
    }

    // The host goes first because the screens under it were built with a reference to the service.
    // Resetting the service first would leave them referring to a destroyed object.
    void cleanup()
    {
        m_host.reset();
        m_auth.reset();
        // The mode is static and outlives the objects of a test, so it has to be switched back by
        // hand.
        QVDeviceManager::setDemoMode(false);
    }

    // An empty message stands for a login that succeeds. Blanks are treated differently in the two
    // fields: a login of three blanks counts as missing, while a password of three blanks is sent
    // as typed.
    void loginChecksItsFields_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        QTest::newRow("blank login") << "   " << kPassword << "Please enter email and password" << false;
        QTest::newRow("empty password") << kLogin << "" << "Please enter email and password" << false;
        QTest::newRow("blank password is sent") << kLogin << "   " << "Invalid credentials." << true;
        QTest::newRow("wrong password") << kLogin << "wrong" << "Invalid credentials." << true;
        QTest::newRow("right, with blanks around the login") << "  " + kLogin + " " << kPassword << "" << true;
    }

    void loginChecksItsFields()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        LoginScreen *screen = makeLogin();
        screen->loginField()->setText(login);
        screen->passwordField()->setText(password);
        // Submits with the Return key, so the keyboard route is covered here; other tests click
        // the button.
        QTest::keyClick(screen->passwordField(), Qt::Key_Return);
        // Ends with its message, or with the login.
        QVERIFY(spinUntil([&] { return !screen->busy() && (!m_host->messages.isEmpty() || m_successes > 0); }, 10000));
        // Compares the whole list, so a second message would fail the test as well.
        QCOMPARE(m_host->messages, message.isEmpty() ? QStringList{} : QStringList{message});
        const auto attempts = m_portal.requestsNamed("authenticate");
        QCOMPARE(attempts.isEmpty(), !sent);
        if (sent) {
            QCOMPARE(attempts.first().command.value("login").toString(), login.trimmed());
            QCOMPARE(attempts.first().command.value("password").toString(), password);
        }
        QCOMPARE(m_successes, message.isEmpty() ? 1 : 0);
    }

    // In the application's theme (padded buttons and fields) and at any
    // width, every field and button gets the height it asks for: a squeezed
    // one cuts its text.
    void loginFormIsNeverSqueezed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        // Two languages by two widths give four rows, with names such as "de, 420 wide".
        for (const char *language : {"en", "de"}) {
            for (int width : {700, 420})
                QTest::addRow("%s, %d wide", language, width) << QString::fromLatin1(language) << width;
        }
    }
    void loginFormIsNeverSqueezed()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        applyGalleryTheme(false);
        // Set before the screen is built, so its controls are laid out with the texts of this
        // language from the start.
        m_host->localization.setLanguageCode(language);
        LoginScreen *screen = makeLogin();
        screen->resize(width, 600);
        // Lets the pending layout work run; before that the heights are not the ones the user
        // would see.
        QCoreApplication::processEvents();
        QList<QWidget *> controls;
        // Controls are collected by type, so a field or button added to the form later is checked
        // without a change here.
        for (auto *field : screen->findChildren<QLineEdit *>())
            controls << field;
        for (auto *button : screen->findChildren<QPushButton *>())
            controls << button;
        for (QWidget *control : controls) {
            // A focused field's thicker outline asks for more than it is laid out with.
            if (control->isVisibleTo(screen) && !control->hasFocus()) {
                QVERIFY2(control->height() >= control->sizeHint().height(),
                         qPrintable(QStringLiteral("%1: %2 < %3")
                                        .arg(control->accessibleName())
                                        .arg(control->height())
                                        .arg(control->sizeHint().height())));
            }
        }
        // The style sheet belongs to the application and not to the host, so cleanup() does not
        // remove it.
        qApp->setStyleSheet({});
    }

    // In demo mode the form comes up filled and locked, and the login starts only with the click.
    // The mode is switched on before makeLogin() because the fields are checked right after
    // construction.
    void demoModeShowsTheDemoAccount()
    {
        QVDeviceManager::setDemoMode(true);
        m_portal.standIn.accounts.insert("demo", {"demo-password"});
        LoginScreen *screen = makeLogin();
        QCOMPARE(screen->loginField()->text(), QStringLiteral("demo"));
        QVERIFY(!screen->loginField()->isEnabled());
        QVERIFY(!screen->passwordField()->isEnabled());
        QCoreApplication::processEvents(); // where the automatic login would start
        QVERIFY(!screen->autoLoginTried()); // no automatic login in demo mode
        QVERIFY(m_portal.standIn.requests.isEmpty());
        screen->loginButton()->click();
        QVERIFY(spinUntil([&] { return m_successes == 1; }, 10000));
        // A demo login leaves no saved login behind, and the prompt opened next must not offer the
        // name "demo" either.
        QVERIFY(!m_auth->savedLogin());
        (void)screen->openForgotDialog();
        QVERIFY(spinUntil([] { return openPrompt("Forgot password") != nullptr; }));
        QCOMPARE(openPrompt("Forgot password")->fieldText(0), QString());
        openPrompt("Forgot password")->reject();
    }

    // Outside demo mode a registration puts the new address into the login field and empties the
    // password, as registration() checks. Here both fields must keep the demo values, so that the
    // following click still logs in.
    void demoRegistrationKeepsTheDemoFields()
    {
        QVDeviceManager::setDemoMode(true);
        m_portal.standIn.accounts.insert("demo", {"demo-password"});
        LoginScreen *screen = makeLogin();
        (void)screen->openRegisterDialog();
        QVERIFY(spinUntil([] { return openPrompt("Create account") != nullptr; }));
        PromptDialog *dialog = openPrompt("Create account");
        dialog->field(0)->setText("new@example.com");
        dialog->field(1)->setText("one");
        dialog->field(2)->setText("one");
        dialog->press(1);
        QVERIFY(spinUntil([&] { return !screen->busy() && !m_host->messages.isEmpty(); }, 10000));
        QCOMPARE(m_host->messages, QStringList{"Account created. Please log in."});
        QCOMPARE(screen->loginField()->text(), QStringLiteral("demo"));
        QCOMPARE(screen->passwordField()->text(), QStringLiteral("demo-password"));
        screen->loginButton()->click();
        QVERIFY(spinUntil([&] { return m_successes == 1; }, 10000));
        // Still the one message from the registration: the login has added none.
        QCOMPARE(m_host->messages.size(), 1);
    }

    // The switch and the password are checked separately because they are kept in different
    // places, the preferences and the credential store. A rejected password clears both. A status
    // 500 says nothing about the password, so both stay and a later start can try again.
    void automaticLogin_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<bool>("serverFails");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("enabledAfterwards");
        QTest::addColumn<bool>("passwordKept");
        QTest::newRow("valid") << true << kPassword << false << true << true << true;
        QTest::newRow("wrong password") << true << "old" << false << false << false << false;
        QTest::newRow("server error keeps the login") << true << kPassword << true << false << true << true;
        // Stored credentials stay where the pilot switched automatic login off.
        QTest::newRow("switched off") << false << kPassword << false << false << false << true;
    }

    void automaticLogin()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, storedPassword);
        QFETCH(bool, serverFails);
        QFETCH(bool, loggedIn);
        QFETCH(bool, enabledAfterwards);
        QFETCH(bool, passwordKept);
        // Storing also switches automatic login on, so the row that wants it off has to overwrite
        // the flag afterwards. The comparison below confirms this starting state before the screen
        // exists.
        storeAutoLogin(storedPassword);
        if (!enabled)
            m_prefs->setValue(AutoLoginHelper::enabledKey, false);
        QCOMPARE(m_auth->autoLogin().isAutoLoginEnabled(), enabled);
        // Must be in place before makeLogin(), since the attempt starts by itself once the event
        // loop runs.
        if (serverFails)
            m_portal.standIn.setReply("authenticate", Reply::json({}, 500));
        LoginScreen *screen = makeLogin();
        // The attempt also counts as ended when it is switched off and nothing is sent, so one
        // wait serves all rows.
        QVERIFY(spinUntil([&] { return screen->autoLoginEnded(); }, 10000));
        if (enabled)
            QVERIFY(heard("authenticate"));
        QCOMPARE(m_auth->loggedIn(), loggedIn);
        QCOMPARE(m_successes, loggedIn ? 1 : 0);
        // Automatic login fails silently: neither the wrong password nor the server error may show
        // a message.
        QVERIFY(m_host->messages.isEmpty());
        if (!enabled)
            QVERIFY(m_portal.requestsNamed("authenticate").isEmpty());
        QCOMPARE(m_auth->autoLogin().isAutoLoginEnabled(), enabledAfterwards);
        QCOMPARE(m_store->secrets.contains(AutoLoginHelper::passwordKey), passwordKept);
    }

    // Follows one registration through a mismatch and its correction. The prompt takes over the
    // address from the login field without its blanks.
    void registration()
    {
        LoginScreen *screen = makeLogin();
        screen->loginField()->setText(" new@example.com ");
        screen->passwordField()->setText("typed");
        (void)screen->openRegisterDialog();
        QVERIFY(spinUntil([] { return openPrompt("Create account") != nullptr; }));
        PromptDialog *dialog = openPrompt("Create account");
        QCOMPARE(dialog->fieldText(0), QStringLiteral("new@example.com"));
        dialog->field(1)->setText("one");
        dialog->field(2)->setText("two");
        // With "one" against "two" the prompt stays open, shows its error and keeps the first
        // password, so only the repeat needs correcting.
        dialog->press(1);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->error(), QStringLiteral("Passwords do not match"));
        QCOMPARE(dialog->fieldText(1), QStringLiteral("one"));
        dialog->field(2)->setText("one");
        dialog->press(1);
        QVERIFY(heard("createAccount"));
        QVERIFY(spinUntil([&] { return !screen->busy() && !m_host->messages.isEmpty(); }, 10000));
        QCOMPARE(m_host->messages, QStringList{"Account created. Please log in."});
        QCOMPARE(screen->loginField()->text(), QStringLiteral("new@example.com"));
        // The password typed before the registration is cleared and not paired with the new
        // address.
        QCOMPARE(screen->passwordField()->text(), QString());
    }

    void passwordReset_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty sends nothing") << "  " << "";
        QTest::newRow("sent") << kLogin << "Email sent. Please check your inbox.";
    }

    void passwordReset()
    {
        QFETCH(QString, email);
        QFETCH(QString, message);
        LoginScreen *screen = makeLogin();
        (void)screen->openForgotDialog();
        QVERIFY(spinUntil([] { return openPrompt("Forgot password") != nullptr; }));
        openPrompt("Forgot password")->field(0)->setText(email);
        openPrompt("Forgot password")->press(1);
        // The blank address produces no message to wait for, so that row only waits until the
        // screen is idle.
        QVERIFY(spinUntil([&] { return !screen->busy() && (message.isEmpty() || !m_host->messages.isEmpty()); }, 10000));
        QCOMPARE(m_host->messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // Both sides are true for the blank address and both false for the real one: a request
        // goes out exactly when a message is expected.
        QCOMPARE(m_portal.requestsNamed("recoverPassword").isEmpty(), message.isEmpty());
    }

    // The three fields are the current password, the new one and its repeat. The first two rows
    // are refused inside the dialog; "wrong current" passes those checks and fails later with a
    // message.
    void changePassword_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message"); // the snack bar; "" when the dialog stays open
        QTest::addColumn<bool>("changed");
        QTest::newRow("no new password") << QStringList{kPassword, "", ""} << "" << false;
        QTest::newRow("repeat differs") << QStringList{kPassword, "n3w", "n3x"} << "" << false;
        QTest::newRow("wrong current") << QStringList{"wrong", "n3w", "n3w"} << "Invalid credentials." << false;
        QTest::newRow("changed") << QStringList{kPassword, "n3w", "n3w"} << "Password changed successfully" << true;
    }

    void changePassword()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        AccountSettingsScreen *screen = loggedInAccount();
        screen->changePasswordButton()->click();
        QVERIFY(spinUntil([] { return openPrompt("Change password") != nullptr; }));
        PromptDialog *dialog = openPrompt("Change password");
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(dialog->field(i)->echoMode(), QLineEdit::Password);
            dialog->field(i)->setText(fields.at(i));
        }
        dialog->press(1);
        // A refused input keeps the dialog open, so it is closed with button 0 here.
        if (message.isEmpty()) {
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->error(), QStringLiteral("Invalid input or passwords do not match."));
            dialog->press(0);
        } else {
            QVERIFY(spinUntil([&] { return !m_host->messages.isEmpty(); }, 10000));
            QCOMPARE(m_host->messages, QStringList{message});
        }
        // A wrong current password also leaves this count at zero: it is rejected before the
        // change command is sent.
        QCOMPARE(m_portal.requestsNamed("changePwdForUser").size(), changed ? 1 : 0);
        QCOMPARE(m_portal.standIn.accounts.value(kLogin).password, changed ? QStringLiteral("n3w") : kPassword);
    }

    // The number is the index of the dialog button: 0 cancels, 1 confirms.
    void deleteAccount_data()
    {
        QTest::addColumn<int>("press");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Cancel") << 0 << false;
        QTest::newRow("Confirm") << 1 << true;
    }

    void deleteAccount()
    {
        QFETCH(int, press);
        QFETCH(bool, deleted);
        AccountSettingsScreen *screen = loggedInAccount();
        // Gives the deletion a stored login to clear; after a cancel it must still be there.
        storeAutoLogin(kPassword);
        QVERIFY(m_auth->autoLogin().isAutoLoginEnabled());
        bool loggedOut = false;
        screen->onLogout = [&] { loggedOut = true; };
        screen->deleteButton()->click();
        QVERIFY(spinUntil([] { return openPrompt("Delete account") != nullptr; }));
        PromptDialog *dialog = openPrompt("Delete account");
        QCOMPARE(dialog->button(1)->objectName(), QStringLiteral("destructive"));
        dialog->press(press);
        // Waits for both effects, since the callback alone does not show that the stored login has
        // been cleared.
        if (deleted)
            QVERIFY(spinUntil([&] { return loggedOut && !m_auth->autoLogin().isAutoLoginEnabled(); }, 10000));
        QCOMPARE(m_portal.standIn.accounts.contains(kLogin), !deleted);
        QCOMPARE(m_auth->loggedIn(), !deleted);
        QCOMPARE(loggedOut, deleted);
        QCOMPARE(m_auth->autoLogin().isAutoLoginEnabled(), !deleted);
    }

    // While the request runs, the screen takes no second one.
    void accountRequestsDisableTheScreen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("password change") << "changePwdForUser";
        QTest::newRow("deletion") << "deleteUser";
    }

    void accountRequestsDisableTheScreen()
    {
        QFETCH(QString, command);
        AccountSettingsScreen *screen = loggedInAccount();
        QList<bool> enabledWhileSent;
        // The handler runs after the request was sent and before its reply exists, which is the
        // moment when the buttons must be disabled.
        m_portal.standIn.setHandler(command, [&](const PortalStandIn::Request &) {
            for (QPushButton *button : {screen->autoLoginButton(), screen->changePasswordButton(),
                                        screen->deleteButton(), screen->logoutButton()})
                enabledWhileSent << button->isEnabled();
            // A failure keeps the account, so the test can go on to check that the screen is
            // usable again.
            return Reply::json({}, 500);
        });
        QVERIFY(sendAccountRequest(screen, command));
        QVERIFY(heard(command));
        QVERIFY(spinUntil([&] { return !m_host->messages.isEmpty(); }, 10000));
        // Exactly four entries also means that the handler ran once; a second request would have
        // made it eight.
        QCOMPARE(enabledWhileSent, QList<bool>(4, false));
        QVERIFY(screen->changePasswordButton()->isEnabled());
        QVERIFY(!screen->busy());
    }

    // The service answers after the pilot switched the language: the screen's
    // text set of the start is gone by then.
    void languageSwitchWhileARequestRuns_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("login") << "authenticate";
        QTest::newRow("registration") << "createAccount";
        QTest::newRow("password reset") << "recoverPassword";
        QTest::newRow("password change") << "changePwdForUser";
        QTest::newRow("deletion") << "deleteUser";
    }

    void languageSwitchWhileARequestRuns()
    {
        QFETCH(QString, command);
        // Switches to German between request and reply. The status 500 then forces a message,
        // which shows the language that was used.
        m_portal.standIn.setHandler(command, [this](const PortalStandIn::Request &) {
            m_host->localization.setLanguageCode(QStringLiteral("de"));
            return Reply::json({}, 500);
        });
        // The account commands need a login first. That login sends "authenticate", which the
        // handler does not touch because it is registered for the tested command only.
        if (command == QLatin1String("changePwdForUser") || command == QLatin1String("deleteUser")) {
            QVERIFY(sendAccountRequest(loggedInAccount(), command));
        } else {
            LoginScreen *screen = makeLogin();
            // The registration and reset prompts take their address from this field, so the
            // branches below do not type one.
            screen->loginField()->setText(kLogin);
            screen->passwordField()->setText(kPassword);
            if (command == QLatin1String("authenticate")) {
                screen->loginButton()->click();
            } else if (command == QLatin1String("createAccount")) {
                (void)screen->openRegisterDialog();
                QVERIFY(spinUntil([] { return openPrompt("Create account") != nullptr; }));
                openPrompt("Create account")->field(1)->setText("one");
                openPrompt("Create account")->field(2)->setText("one");
                openPrompt("Create account")->press(1);
            } else {
                (void)screen->openForgotDialog();
                QVERIFY(spinUntil([] { return openPrompt("Forgot password") != nullptr; }));
                openPrompt("Forgot password")->press(1);
            }
        }
        QVERIFY(heard(command));
        QVERIFY(spinUntil([&] { return !m_host->messages.isEmpty(); }, 10000));
        // Worded in the language the request started in.
        QCOMPARE(m_host->messages, QStringList{"Network error: HTTP status 500"});
    }

    // The checkbox takes effect at once, without a confirming button. Ticking it puts the address
    // into the preferences and the password into the credential store; unticking removes the
    // password and switches automatic login off.
    void autoLoginDialogStoresTheChoice()
    {
        AccountSettingsScreen *screen = loggedInAccount();
        screen->autoLoginButton()->click();
        QVERIFY(spinUntil([] { return openAutoLoginDialog() != nullptr; }));
        auto *box = openAutoLoginDialog()->findChild<QCheckBox *>();
        // A plain login does not switch automatic login on.
        QVERIFY(!box->isChecked());
        box->click();
        QVERIFY(spinUntil([&] { return m_store->secrets.value(AutoLoginHelper::passwordKey) == kPassword; }));
        QCOMPARE(m_prefs->value(AutoLoginHelper::emailKey).toString(), kLogin);
        QVERIFY(m_auth->autoLogin().isAutoLoginEnabled());
        // The password never goes to the preferences.
        for (const QVariant &value : m_prefs->all())
            QVERIFY(value.toString() != kPassword);
        box->click();
        QVERIFY(spinUntil([&] { return !m_store->secrets.contains(AutoLoginHelper::passwordKey); }));
        QVERIFY(!m_auth->autoLogin().isAutoLoginEnabled());
        openAutoLoginDialog()->findChild<QPushButton *>()->click();
        QVERIFY(spinUntil([] { return openAutoLoginDialog() == nullptr; }));
    }

private:
    // Waits up to ten seconds for the first request of this name and returns false if none comes.
    // The reply may still be under way at that point, so callers wait separately for its effect.
    bool heard(const QString &command)
    {
        return spinUntil([&] { return !m_portal.requestsNamed(command).isEmpty(); }, 10000);
    }

    // Confirms a deletion, or saves a valid password change, on the screen.
    bool sendAccountRequest(AccountSettingsScreen *screen, const QString &command)
    {
        // Reports failure through its result because QVERIFY returns without a value and cannot be
        // used in a function that returns bool.
        const bool deletion = command == QLatin1String("deleteUser");
        const QString title = deletion ? QStringLiteral("Delete account") : QStringLiteral("Change password");
        (deletion ? screen->deleteButton() : screen->changePasswordButton())->click();
        if (!spinUntil([&] { return openPrompt(title) != nullptr; }))
            return false;
        PromptDialog *dialog = openPrompt(title);
        // For a deletion the condition is false from the start and no field is touched. For a
        // password change the fields become the current password, "n3w" and "n3w".
        for (int i = 0; !deletion && i < 3; ++i)
            dialog->field(i)->setText(i == 0 ? kPassword : QStringLiteral("n3w"));
        dialog->press(1);
        return true;
    }

    // Saves the login through the service, as the dialog would, and returns once that has
    // finished, so callers can read the stores directly.
    void storeAutoLogin(const QString &password)
    {
        // The lambda is a temporary that is gone after this statement, while its coroutine may
        // still be suspended. It therefore captures nothing and takes parameters, which are kept
        // in the coroutine's own frame; the password is passed by value for the same reason.
        CoroResult<bool> stored([](AuthService &auth, QString secret) -> QCoro::Task<bool> {
            co_await auth.autoLogin().setAutoLogin(kLogin, secret);
            co_return true;
        }(*m_auth, password));
        QVERIFY(spinUntil([&] { return stored.done(); }));
    }

    // The host is the parent and owns the screen, so tests use the returned pointer without
    // deleting it, and only until cleanup().
    LoginScreen *makeLogin()
    {
        auto *screen = new LoginScreen(*m_auth, QStringLiteral("demo"), QStringLiteral("demo-password"), m_host.get());
        // Set before the event loop runs again; an automatic login could otherwise succeed before
        // anyone counts it.
        screen->onLoginSuccess = [this] { ++m_successes; };
        screen->resize(500, 400);
        m_host->show();
        screen->show();
        return screen;
    }

    AccountSettingsScreen *loggedInAccount()
    {
        CoroResult<AuthResult> login(m_auth->login(kLogin, kPassword));
        spinUntil([&] { return login.done(); }, 10000);
        auto *screen = new AccountSettingsScreen(*m_auth, m_host.get());
        m_host->show();
        screen->show();
        return screen;
    }

    // Members are destroyed in reverse order, so the service goes before the stores, the scheduler
    // and the portal it was built with.
    PortalFixture m_portal;
    QtScheduler m_scheduler;
    std::unique_ptr<InMemoryPreferences> m_prefs;
    std::unique_ptr<InMemoryCredentialStore> m_store;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<MenuPageHost> m_host;
    // Counts calls instead of keeping a flag, so a login reported twice is noticed.
    int m_successes = 0;
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
