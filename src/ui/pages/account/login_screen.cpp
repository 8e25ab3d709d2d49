/*
 * Shows the login form or, when no portal service is set up, a notice with a button that hands
 * over to onUseLocalFiles. The first show queues one silent attempt at automatic login; the
 * buttons start the coroutines for login, password reset and registration. Each of these three
 * refuses to start while the screen is busy, sets it busy around its request and, after an await,
 * returns if the screen is gone. A successful login, automatic or typed, ends in onLoginSuccess;
 * failed requests of the three are told through say().
 */
#include "ui/pages/account/login_screen.h"

#include "device/qvdevice_manager.h"
#include "portal/auth_service.h"
#include "settings/l10n/app_localizations.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/kit/qvwidgets.h"
#include "ui/kit/veil.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginScreen::LoginScreen(AuthService &auth, QString demoLogin, QString demoPassword, QWidget *parent)
    : QWidget(parent)
    , m_auth(&auth)
    , m_title(new QLabel)
    , m_notice(new QLabel)
    , m_login(new QLineEdit)
    , m_password(new QLineEdit)
    , m_loginButton(new QPushButton)
    , m_createButton(new QPushButton)
    , m_forgotButton(new QPushButton)
    , m_localButton(new QPushButton)
    , m_form(new QWidget)
    , m_veil(new Veil(Veil::Shade::Faint, true, this))
{
    setObjectName(QStringLiteral("loginScreen"));
    auto *column = new QWidget;
    column->setMaximumWidth(520);
    auto *layout = new QVBoxLayout(column);
    layout->setSpacing(12);

    QFont titleFont = m_title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);

    m_notice->setObjectName(QStringLiteral("serviceNotice"));
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_notice);
    layout->addWidget(m_localButton);

    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    m_password->setEchoMode(QLineEdit::Password);
    form->addWidget(m_login);
    form->addWidget(m_password);
    form->addWidget(m_loginButton);
    auto *row = new QHBoxLayout;
    row->addWidget(m_createButton, 1);
    row->addWidget(m_forgotButton, 1);
    m_createButton->setFlat(true);
    m_forgotButton->setFlat(true);
    form->addLayout(row);
    layout->addWidget(m_form);

    // Centred by stretches, not by alignment: an aligned item is laid out
    // at its hint's width without the wrapped title's height, which left the
    // form squeezed.
    auto *centred = new QHBoxLayout;
    centred->addStretch();
    centred->addWidget(column, 1);
    centred->addStretch();
    auto *outer = new QVBoxLayout(this);
    // This makes the column, and with it the widgets created above without a parent, part of the
    // screen.
    outer->addLayout(centred);
    outer->addStretch();

    // Decided once, while the screen is built: either the form is shown or the notice with the
    // local files button, never both.
    const bool missing = serviceMissing();
    m_form->setVisible(!missing);
    m_notice->setVisible(missing);
    m_localButton->setVisible(missing);

    // In demo mode the given account is filled in and locked; otherwise the saved login and
    // password, if there are any, are offered for editing.
    if (QVDeviceManager::demoMode()) {
        m_login->setText(demoLogin);
        m_password->setText(demoPassword);
        m_login->setEnabled(false);
        m_password->setEnabled(false);
    } else {
        m_login->setText(auth.savedLogin().value_or(QString()));
        m_password->setText(auth.savedPassword().value_or(QString()));
    }

    connect(m_loginButton, &QPushButton::clicked, this, [this] { handleLogin(); });
    // Return in the field does not pass through the login button, so disabling that button does
    // not stop it; the busy state is tested instead.
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (!m_busy)
            handleLogin();
    });
    connect(m_createButton, &QPushButton::clicked, this, [this] { openRegisterDialog(); });
    connect(m_forgotButton, &QPushButton::clicked, this, [this] { openForgotDialog(); });
    connect(m_localButton, &QPushButton::clicked, this, [this] {
        if (onUseLocalFiles)
            onUseLocalFiles();
    });
    retranslate();
}

LoginScreen::~LoginScreen() = default;

// A service object that has been destroyed counts as missing too.
bool LoginScreen::serviceMissing() const
{
    return !m_auth || !m_auth->serviceConfigured();
}

void LoginScreen::retranslate()
{
    const AppLocalizations &t = textsFor(this);
    m_title->setText(t.loginTitle());
    m_notice->setText(t.fwServiceNotSetUp());
    m_localButton->setText(t.fwUseLocalFiles());
    m_login->setPlaceholderText(t.loginName());
    m_login->setAccessibleName(t.loginName());
    m_password->setPlaceholderText(t.password());
    m_password->setAccessibleName(t.password());
    m_loginButton->setText(t.logIn());
    m_createButton->setText(t.createAccount());
    m_forgotButton->setText(t.forgotPassword());
}

void LoginScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        retranslate();
}

// A second show before the queued call has run can queue another, as the flag is set only in
// tryAutoLogin(); that method tests it again, so just one attempt is made. A queued call is
// dropped if the screen is destroyed first.
void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    retranslate();
    // After the first frame: queued behind the paint of this show.
    if (!m_autoLoginTried && !QVDeviceManager::demoMode() && !serviceMissing())
        QMetaObject::invokeMethod(this, [this] { tryAutoLogin(); }, Qt::QueuedConnection);
}

// The two text fields are not switched here, so demo mode's lock on them survives the end of a
// request.
void LoginScreen::setBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton *button : {m_loginButton, m_createButton, m_forgotButton})
        button->setEnabled(!busy);
    m_veil->cover(busy);
}

void LoginScreen::say(const QString &message)
{
    if (MessageSink *sink = MessageSink::of(this))
        sink->showMessage(message);
}

// Empty in demo mode, so that the dialogs do not start with the demo account's name as the email
// address.
QString LoginScreen::typedLogin() const
{
    return QVDeviceManager::demoMode() ? QString() : m_login->text().trimmed();
}

QCoro::Task<void> LoginScreen::tryAutoLogin()
{
    if (m_autoLoginTried || m_busy || !m_auth || serviceMissing())
        co_return;
    // Set before the await, so a second queued call returns at the test above. It is not reset
    // here, even after a failure.
    m_autoLoginTried = true;
    QPointer<LoginScreen> self(this);
    const AuthResult result = co_await m_auth->tryAutoLogin();
    if (!self)
        co_return;
    // Set after a failure as well as a success: it says only that the attempt is over.
    m_autoLoginEnded = true;
    // Nothing is shown: a failure here is the pilot's to notice on the form.
    if (result.ok && onLoginSuccess)
        onLoginSuccess();
}

QCoro::Task<void> LoginScreen::handleLogin()
{
    if (m_busy || !m_auth)
        co_return;
    // Spaces around the login are dropped; the password goes on exactly as typed, where a space
    // may count.
    const QString login = m_login->text().trimmed();
    const QString password = m_password->text();
    if (login.isEmpty() || password.isEmpty()) {
        say(textsFor(this).enterEmailAndPassword());
        co_return;
    }
    QPointer<LoginScreen> self(this);
    setBusy(true);
    const AuthResult result = co_await m_auth->login(login, password, &textsFor(this));
    // The screen may have been destroyed during the request, so no member is touched before this
    // test.
    if (!self)
        co_return;
    setBusy(false);
    if (result.ok) {
        if (onLoginSuccess)
            onLoginSuccess();
    } else {
        // The service's own message comes first; the general text stands in when there is none.
        say(result.message.value_or(textsFor(this).loginFailed()));
    }
}

QCoro::Task<void> LoginScreen::openForgotDialog()
{
    if (m_busy || !m_auth)
        co_return;
    QPointer<LoginScreen> self(this);
    const AppLocalizations &t = textsFor(this);
    // The lists are made outside the coroutine's frame, which cannot hold a braced list.
    const auto fields = [&] { return QList<PromptField>{{t.resetEmail(), typedLogin()}}; }();
    // The order gives the numbers tested below: 0 cancels, 1 sends.
    const auto buttons = [&] { return QList<PromptButton>{{t.cancel()}, {t.send()}}; }();
    const QString title = t.forgotPassword();
    const QString noText;
    const PromptAnswer answer = co_await PromptDialog::ask(this, title, noText, fields, buttons);
    if (!self || answer.button != 1)
        co_return;
    const QString email = answer.fields.value(0).trimmed();
    // An empty address ends the call without a request or a message.
    if (email.isEmpty())
        co_return;
    setBusy(true);
    const AuthResult result = co_await m_auth->requestPasswordReset(email, textsFor(this));
    if (!self)
        co_return;
    setBusy(false);
    say(result.ok ? textsFor(this).resetEmailSent() : result.message.value_or(textsFor(this).requestFailed()));
}

QCoro::Task<void> LoginScreen::openRegisterDialog()
{
    if (m_busy || !m_auth)
        co_return;
    QPointer<LoginScreen> self(this);
    const AppLocalizations &t = textsFor(this);
    // Copied into the check below, which runs later, while the dialog is open, and so does not
    // depend on `t`.
    const QString passwordsDiffer = t.passwordsDiffer();
    const auto fields = [&] {
        return QList<PromptField>{{t.email(), typedLogin()}, {t.password(), {}, true}, {t.repeatPassword(), {}, true}};
    }();
    const auto buttons = [&] { return QList<PromptButton>{{t.cancel()}, {t.create()}}; }();
    const std::function<void(PromptDialog &)> setUp = [passwordsDiffer](PromptDialog &dialog) {
        // Cancelling passes without a check. For button 1 the two password fields must be equal;
        // otherwise the dialog shows the error and the button is refused.
        dialog.accept = [&dialog, passwordsDiffer](int button) {
            if (button != 1 || dialog.fieldText(1) == dialog.fieldText(2))
                return true;
            dialog.showError(passwordsDiffer);
            return false;
        };
    };
    const QString title = t.createAccount();
    const QString noText;
    const PromptAnswer answer = co_await PromptDialog::ask(this, title, noText, fields, buttons, setUp);
    if (!self || answer.button != 1)
        co_return;
    const QString email = answer.fields.value(0).trimmed();
    setBusy(true);
    const QString password = answer.fields.value(1);
    const AuthResult result = co_await m_auth->registerAccount(email, password, textsFor(this));
    if (!self)
        co_return;
    setBusy(false);
    if (result.ok) {
        say(textsFor(this).accountCreated());
        // The demo fields hold the demo account and cannot be typed in.
        if (!QVDeviceManager::demoMode()) {
            // Registration does not log in: the new address is put into the form and the password
            // field emptied, so the pilot enters the new password there.
            m_login->setText(email);
            m_password->clear();
        }
    } else {
        say(result.message.value_or(textsFor(this).registrationFailed()));
    }
}
