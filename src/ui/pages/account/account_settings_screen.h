#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class AuthService;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class Veil;

// The full screen on which a logged-in pilot manages the portal account:
// automatic login, password change, account deletion and logout. The login
// name of every operation is the session's remembered one ("" after a login
// in demo mode). Its controls are disabled while a password change, a
// deletion or a logout runs, so that no second request goes out meanwhile.
class AccountSettingsScreen : public QWidget
{
    Q_OBJECT

public:
    AccountSettingsScreen(AuthService &auth, QWidget *parent = nullptr);

    // The back arrow, and the end of a logout.
    std::function<void()> onClose;
    // After a logout or an account deletion, once the screen has closed.
    std::function<void()> onLogout;

    QToolButton *backButton() const { return m_back; }
    QPushButton *autoLoginButton() const { return m_autoLogin; }
    QPushButton *changePasswordButton() const { return m_changePassword; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *logoutButton() const { return m_logout; }
    bool busy() const { return m_busy; }

    QCoro::Task<void> handleAutoLogin();
    QCoro::Task<void> handleChangePassword();
    QCoro::Task<void> handleDeleteAccount();
    QCoro::Task<void> handleLogout();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void setBusy(bool busy);
    void say(const QString &message);
    QString login() const;

    QPointer<AuthService> m_auth;
    QToolButton *m_back;
    QLabel *m_title;
    QPushButton *m_autoLogin;
    QPushButton *m_changePassword;
    QPushButton *m_delete;
    QPushButton *m_logout;
    Veil *m_veil;
    bool m_busy = false;
};

// The small dialog in which automatic login is switched on (storing email
// and password) or off; each tick or untick is stored at once. Gives the
// box's value when it closes.
QCoro::Task<bool> askAutoLogin(QWidget *parent, AuthService &auth, QString email, QString password);
