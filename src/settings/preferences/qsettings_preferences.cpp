#include "settings/preferences/qsettings_preferences.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPreferences, "tarvik.preferences")

QSettingsPreferences::QSettingsPreferences()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvik"),
                 QStringLiteral("Tarvik Flow"))
{
}

QSettingsPreferences::QSettingsPreferences(const QString &iniFilePath)
    : m_settings(iniFilePath, QSettings::IniFormat)
{
}

QVariant QSettingsPreferences::value(const QString &key) const
{
    return m_settings.value(key);
}

void QSettingsPreferences::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    flush();
}

void QSettingsPreferences::remove(const QString &key)
{
    m_settings.remove(key);
    flush();
}

void QSettingsPreferences::flush()
{
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        qCWarning(lcPreferences) << "Preferences could not be written to" << m_settings.fileName();
}
