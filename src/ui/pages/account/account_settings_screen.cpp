/*
 * Runs the account operations of a logged-in user as coroutines started by button clicks. Password
 * change and deletion first ask in a dialog, then set the screen busy, await the portal request
 * and report through say(); a successful deletion goes on into handleLogout(), which ends by
 * closing the screen and telling its owner. Since the screen or the service can be destroyed
 * during an await, these handlers hold QPointers and test them before going on. Automatic login
 * has a dialog of its own, askAutoLogin(), which stores the choice itself.
 */
#include "ui/pages/account/account_settings_screen.h"

#include "portal/auth_service.h"
#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/kit/qvwidgets.h"
#include "ui/kit/screen_wait.h"
#include "ui/kit/veil.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPushButton *actionButton(const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setMinimumSize(180, 35);
    button->setIcon(lineIcon(icon, parent->palette().color(QPalette::ButtonText)));
    return button;
}

} // namespace

AccountSettingsScreen::AccountSettingsScreen(AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , m_auth(&auth)
    , m_back(new QToolButton)
    , m_title(new QLabel)
    , m_autoLogin(actionButton(QStringLiteral("login"), this))
    , m_changePassword(actionButton(QStringLiteral("password"), this))
    , m_delete(new QPushButton(this))
    , m_logout(actionButton(QStringLiteral("logout"), this))
    , m_veil(new Veil(Veil::Shade::Faint, true, this))
{
    setObjectName(QStringLiteral("accountSettings"));
    setAutoFillBackground(true);
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(24, 24));
    m_back->setIcon(lineIcon(QStringLiteral("arrow_back"), palette().color(QPalette::WindowText)));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    m_delete->setMinimumSize(180, 35);
    m_delete->setIcon(lineIcon(QStringLiteral("delete_forever"), ThemeColors::white));
    m_delete->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; padding: 6px 14px; }"
                                           "QPushButton:disabled { background: %3; }")
                                .arg(ThemeColors::red900.name(), ThemeColors::white.name(),
                                     ThemeColors::red900.lighter(160).name()));

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(12);
    for (QPushButton *button : {m_autoLogin, m_changePassword, m_delete, m_logout})
        buttons->addWidget(button, 0, Qt::AlignHCenter);
    auto *outer = new QVBoxLayout(this);
    // Adding the bar to the screen's layout also makes the back arrow and the title, created
    // without a parent, children of this screen.
    outer->addLayout(bar);
    outer->addSpacing(24);
    outer->addLayout(buttons);
    outer->addStretch();

    // setBusy() leaves the arrow enabled, so the busy state is tested here: a click on it does not
    // close the screen while a request runs.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (!m_busy && onClose)
            onClose();
    });
    // The returned tasks are dropped: a QCoro task starts at once and runs on without its handle.
    connect(m_autoLogin, &QPushButton::clicked, this, [this] { handleAutoLogin(); });
    connect(m_changePassword, &QPushButton::clicked, this, [this] { handleChangePassword(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { handleDeleteAccount(); });
    connect(m_logout, &QPushButton::clicked, this, [this] { handleLogout(); });
    retranslate();
}

void AccountSettingsScreen::retranslate()
{
    const AppLocalizations &t = textsFor(this);
    m_back->setToolTip(t.back());
    m_back->setAccessibleName(t.back());
    m_title->setText(t.accountSettings());
    m_autoLogin->setText(t.autoLoginButton());
    m_changePassword->setText(t.changePassword());
    m_delete->setText(t.deleteAccount());
    m_logout->setText(t.logOut());
}

void AccountSettingsScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The texts are looked up through this widget, so a new parent is a reason to fetch them
    // again, like a new language.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        retranslate();
}

void AccountSettingsScreen::setBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton *button : {m_autoLogin, m_changePassword, m_delete, m_logout})
        button->setEnabled(!busy);
    m_veil->cover(busy);
}

void AccountSettingsScreen::say(const QString &message)
{
    if (MessageSink *sink = MessageSink::of(this))
        sink->showMessage(message);
}

// Empty both when the service is gone and when no login is saved.
QString AccountSettingsScreen::login() const
{
    return m_auth ? m_auth->savedLogin().value_or(QString()) : QString();
}

QCoro::Task<void> AccountSettingsScreen::handleAutoLogin()
{
    if (m_busy || !m_auth)
        co_return;
    const QString email = login();
    const QString password = m_auth->savedPassword().value_or(QString());
    // The dialog stores each change itself, so its answer is not used here.
    co_await askAutoLogin(this, *m_auth, email, password);
}

QCoro::Task<void> AccountSettingsScreen::handleChangePassword()
{
    if (m_busy || !m_auth)
        co_return;
    // Both objects can be destroyed while the dialog or the request is awaited, so these pointers
    // are tested before either is touched again.
    QPointer<AccountSettingsScreen> self(this);
    QPointer<AuthService> auth = m_auth;
    const QString name = login();
    const AppLocalizations &t = textsFor(this);
    const QString invalid = t.passwordInputInvalid();
    // The lists are made outside the coroutine's frame, which cannot hold a braced list.
    const auto fields = [&] {
        return QList<PromptField>{{t.currentPassword(), {}, true}, {t.newPassword(), {}, true}, {t.repeatShort(), {}, true}};
    }();
    const auto buttons = [&] { return QList<PromptButton>{{t.cancel()}, {t.save()}}; }();
    const std::function<void(PromptDialog &)> setUp = [invalid](PromptDialog &dialog) {
        // Button 0, cancel, passes unchecked. Button 1, save, passes only if the current and the
        // new password are filled in and the repetition equals the new one. The dialog can be
        // captured by reference because it holds this function itself.
        dialog.accept = [&dialog, invalid](int button) {
            const bool valid = !dialog.fieldText(0).isEmpty() && !dialog.fieldText(1).isEmpty()
                            && dialog.fieldText(1) == dialog.fieldText(2);
            if (button != 1 || valid)
                return true;
            dialog.showError(invalid);
            return false;
        };
    };
    const QString title = t.changePassword();
    const QString noText;
    const PromptAnswer answer = co_await PromptDialog::ask(this, title, noText, fields, buttons, setUp);
    if (!self || answer.button != 1 || !auth)
        co_return;
    const QString current = answer.fields.value(0);
    const QString next = answer.fields.value(1);
    setBusy(true);
    const AuthResult result = co_await auth->requestPasswordChange(name, current, next, textsFor(this));
    if (!self)
        co_return;
    // Lifted whether the request succeeded or not, so a refused change can be tried again.
    setBusy(false);
    say(result.ok ? textsFor(this).passwordChanged() : result.message.value_or(textsFor(this).errorChangingPassword()));
}

QCoro::Task<void> AccountSettingsScreen::handleDeleteAccount()
{
    if (m_busy || !m_auth)
        co_return;
    QPointer<AccountSettingsScreen> self(this);
    QPointer<AuthService> auth = m_auth;
    const QString name = login();
    const AppLocalizations &t = textsFor(this);
    const auto buttons = [&] { return QList<PromptButton>{{t.cancel()}, {t.confirm(), true}}; }();
    const QString title = t.deleteAccount();
    const QString question = t.deleteAccountQuestion();
    const QList<PromptField> noFields;
    const PromptAnswer answer = co_await PromptDialog::ask(this, title, question, noFields, buttons);
    if (!self || answer.button != 1 || !auth)
        co_return;
    setBusy(true);
    const AuthResult result = co_await auth->deleteAccount(name, textsFor(this));
    if (!self)
        co_return;
    // A failed deletion keeps the session and frees the controls for another try.
    if (!result.ok) {
        setBusy(false);
        say(result.message.value_or(textsFor(this).errorDeletingAccount()));
        co_return;
    }
    // The screen is still busy here, which handleLogout() accepts: it tests only the service, not
    // the busy state. The buttons stay disabled meanwhile, so a click cannot start a second
    // logout.
    co_await handleLogout();
}

QCoro::Task<void> AccountSettingsScreen::handleLogout()
{
    if (!m_auth)
        co_return;
    QPointer<AccountSettingsScreen> self(this);
    setBusy(true);
    co_await m_auth->logout();
    if (!self)
        co_return;
    // Closing may remove this screen: take the callbacks first.
    const auto close = onClose;
    const auto loggedOut = onLogout;
    if (close)
        close();
    if (loggedOut)
        loggedOut();
    // The screen can outlive its closing, for instance when no callback is set; only then are
    // there controls to free.
    if (self)
        setBusy(false);
}

// Email and password are taken by value, so they live in the coroutine's frame across the await.
// The parent and the service reference are used only before it; afterwards the QPointer tells
// whether the dialog still exists.
QCoro::Task<bool> askAutoLogin(QWidget *parent, AuthService &service, QString email, QString password)
{
    const AppLocalizations &t = textsFor(parent);
    QPointer<AuthService> auth(&service);
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setModal(true);
    dialog->setObjectName(QStringLiteral("autoLoginDialog"));
    dialog->setWindowTitle(t.autoLoginTitle());
    dialog->setAccessibleName(t.autoLoginTitle());
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    auto *heading = new QLabel(t.autoLoginTitle(), dialog);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(20);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);
    auto *box = new QCheckBox(t.autoLoginCheck(), dialog);
    box->setAccessibleName(t.autoLoginCheck());
    // Set before toggled is connected, so showing the stored state does not store it again.
    box->setChecked(service.autoLogin().isAutoLoginEnabled());
    layout->addWidget(box);
    auto *close = new QPushButton(t.close(), dialog);
    close->setAccessibleName(t.close());
    layout->addWidget(close, 0, Qt::AlignRight);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(box, &QCheckBox::toggled, dialog, [auth, email, password](bool on) {
        if (!auth)
            return;
        // Runs on by itself; the helper lives as long as the session.
        if (on)
            (void)auth->autoLogin().setAutoLogin(email, password);
        else
            (void)auth->autoLogin().clear();
    });
    // open() returns at once, unlike exec(); the answer is awaited below while the event loop goes
    // on.
    dialog->open();
    UntilAnsweredOrGone closed(dialog.data(), &QDialog::finished);
    // The dialog is destroyed with its parent. The box is then gone too and must not be read, so
    // the answer is false.
    if (!co_await closed || !dialog)
        co_return false;
    const bool ticked = box->isChecked();
    // The dialog may still be busy sending its signal, so it is deleted later, from the event
    // loop.
    dialog->deleteLater();
    co_return ticked;
}
