#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class CredentialStore;
class PreferencesStore;

struct AutoLoginData {
    std::optional<QString> email;
    std::optional<QString> password;
};

// The user's automatic-login choice between runs: "auto_login" and
// "auto_login_email" in the preferences, the password only in the credential
// store. A password that an earlier version kept in the preferences
// ("auto_login_password") leaves them on its first read, also when the store
// does not take it; it then lives in memory for this run only.
class AutoLoginHelper : public QObject
{
    Q_OBJECT

public:
    static inline const QString enabledKey = QStringLiteral("auto_login");
    static inline const QString emailKey = QStringLiteral("auto_login_email");
    // The old preference key, and the password's name in the credential store.
    static inline const QString passwordKey = QStringLiteral("auto_login_password");

    AutoLoginHelper(PreferencesStore &preferences, CredentialStore &credentials, QObject *parent = nullptr);

    bool isAutoLoginEnabled() const;
    QCoro::Task<AutoLoginData> getAutoLoginData();
    QCoro::Task<void> setAutoLogin(QString email, QString password);
    QCoro::Task<void> clear();

private:
    PreferencesStore &m_preferences;
    CredentialStore &m_credentials;
    // A password the store did not take, kept for this run.
    std::optional<QString> m_runPassword;
};
