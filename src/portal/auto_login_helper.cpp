/*
 * Keeps the automatic-login choice in two places: the flag and the address go to the preferences,
 * the password to the credential store. Reading also carries an old password over from the
 * preferences, and m_runPassword stands in while a store write is open or after it failed. The
 * store calls are awaited, so code after them looks at a QPointer before it touches members.
 */
#include "portal/auto_login_helper.h"

#include "platform/platform_services.h"

#include <QPointer>

AutoLoginHelper::AutoLoginHelper(PreferencesStore &preferences, CredentialStore &credentials, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_credentials(credentials)
{
}

bool AutoLoginHelper::isAutoLoginEnabled() const
{
    return m_preferences.value(enabledKey).toBool();
}

QCoro::Task<AutoLoginData> AutoLoginHelper::getAutoLoginData()
{
    AutoLoginData data;
    const QVariant email = m_preferences.value(emailKey);
    if (email.isValid())
        data.email = email.toString();

    const QVariant oldPassword = m_preferences.value(passwordKey);
    // The clear-text copy goes at once, whatever the store answers.
    if (oldPassword.isValid())
        m_preferences.remove(passwordKey);

    QPointer<AutoLoginHelper> self(this);
    const CredentialStore::ReadResult stored = co_await m_credentials.read(passwordKey);
    // Nothing of the object may be used once it is gone; data lives in the coroutine itself and
    // can still be returned.
    if (!self)
        co_return data;
    // The store's answer wins over both the old password and m_runPassword, so a leftover old one
    // cannot replace the stored secret.
    if (stored.result == CredentialStore::Result::Ok) {
        data.password = stored.secret;
        co_return data;
    }
    if (oldPassword.isValid()) {
        const QString password = oldPassword.toString();
        const CredentialStore::Result written = co_await m_credentials.write(passwordKey, password);
        if (self && written != CredentialStore::Result::Ok)
            m_runPassword = password;
        data.password = password;
        co_return data;
    }
    data.password = m_runPassword;
    co_return data;
}

QCoro::Task<void> AutoLoginHelper::setAutoLogin(QString email, QString password)
{
    m_preferences.setValue(enabledKey, true);
    m_preferences.setValue(emailKey, email);
    m_preferences.remove(passwordKey);
    // Meanwhile, and for good if the store refuses it, the password is held
    // for this run.
    m_runPassword = password;
    QPointer<AutoLoginHelper> self(this);
    const CredentialStore::Result written = co_await m_credentials.write(passwordKey, password);
    if (self && written == CredentialStore::Result::Ok)
        m_runPassword.reset();
}

QCoro::Task<void> AutoLoginHelper::clear()
{
    m_preferences.remove(enabledKey);
    m_preferences.remove(emailKey);
    m_preferences.remove(passwordKey);
    // Forgotten before the wait, so a slow store does not keep the copy in memory.
    m_runPassword.reset();
    co_await m_credentials.remove(passwordKey);
}
