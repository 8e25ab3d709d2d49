#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class AuthService;
class QLabel;
class QLineEdit;
class QPushButton;
class Veil;

// The form through which the pilot logs in to the maker's firmware portal,
// with account creation and password reset in dialogs of their own. Once
// shown it tries the stored automatic login once (never in demo mode); a
// failed automatic login is silent, and whether the stored credentials are
// kept is the session's rule (kept unless the service refused them).
//
// A build that names no key of the service cannot log in: the screen then
// says that the online service is not set up and offers the local images.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    // In demo mode the fields show the demo account and cannot be edited.
    LoginScreen(AuthService &auth, QString demoLogin, QString demoPassword, QWidget *parent = nullptr);
    ~LoginScreen() override;

    // After a successful login, manual or automatic; not awaited.
    std::function<void()> onLoginSuccess;
    // The "use local firmware files" button of a build without the service.
    std::function<void()> onUseLocalFiles;

    QLineEdit *loginField() const { return m_login; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *loginButton() const { return m_loginButton; }
    QPushButton *createButton() const { return m_createButton; }
    QPushButton *forgotButton() const { return m_forgotButton; }
    QPushButton *localFilesButton() const { return m_localButton; }
    bool busy() const { return m_busy; }
    bool serviceMissing() const;
    bool autoLoginTried() const { return m_autoLoginTried; }
    // The automatic login has been tried and has ended, either way.
    bool autoLoginEnded() const { return m_autoLoginEnded; }

    QCoro::Task<void> handleLogin();
    QCoro::Task<void> openForgotDialog();
    QCoro::Task<void> openRegisterDialog();
    QCoro::Task<void> tryAutoLogin();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setBusy(bool busy);
    void retranslate();
    void say(const QString &message);
    // The login field's text without surrounding blanks ("" in demo mode).
    QString typedLogin() const;

    QPointer<AuthService> m_auth;
    QLabel *m_title;
    QLabel *m_notice;
    QLineEdit *m_login;
    QLineEdit *m_password;
    QPushButton *m_loginButton;
    QPushButton *m_createButton;
    QPushButton *m_forgotButton;
    QPushButton *m_localButton;
    QWidget *m_form;
    Veil *m_veil;
    bool m_busy = false;
    bool m_autoLoginTried = false;
    bool m_autoLoginEnded = false;
};
