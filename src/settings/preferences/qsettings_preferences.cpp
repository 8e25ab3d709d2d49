#include "settings/preferences/qsettings_preferences.h"

#include <QLoggingCategory>
#include <QSettings>

Q_LOGGING_CATEGORY(lcPreferences, "tarvik.preferences")

QSettingsPreferences::QSettingsPreferences()
    : QSettingsPreferences(new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvik"),
                                         QStringLiteral("Tarvik Flow")))
{
}

QSettingsPreferences::QSettingsPreferences(const QString &iniFilePath)
    : QSettingsPreferences(new QSettings(iniFilePath, QSettings::IniFormat))
{
}

QSettingsPreferences::QSettingsPreferences(QSettings *settings)
    : m_settings(settings)
{
    for (const QString &key : m_settings->allKeys())
        m_values.insert(key, m_settings->value(key));
    m_writer.setObjectName(QStringLiteral("preferences writer"));
    m_settings->moveToThread(&m_writer);
    m_writer.start(QThread::LowPriority);
}

QSettingsPreferences::~QSettingsPreferences()
{
    handOff();
    // Queued behind every write handed off, so the thread ends after them.
    QMetaObject::invokeMethod(m_settings, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    m_writer.wait();
    delete m_settings;
}

QVariant QSettingsPreferences::value(const QString &key) const
{
    return m_values.value(key);
}

void QSettingsPreferences::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    change(key, value);
}

void QSettingsPreferences::remove(const QString &key)
{
    m_values.remove(key);
    change(key, std::nullopt);
}

void QSettingsPreferences::change(const QString &key, std::optional<QVariant> value)
{
    if (m_pending.isEmpty())
        QMetaObject::invokeMethod(&m_context, [this] { handOff(); }, Qt::QueuedConnection);
    m_pending.insert(key, std::move(value));
}

void QSettingsPreferences::handOff()
{
    if (m_pending.isEmpty())
        return;
    QMetaObject::invokeMethod(
        m_settings,
        [settings = m_settings, changes = std::exchange(m_pending, {})] {
            for (auto it = changes.begin(); it != changes.end(); ++it) {
                if (it.value())
                    settings->setValue(it.key(), *it.value());
                else
                    settings->remove(it.key());
            }
            settings->sync();
            if (settings->status() != QSettings::NoError)
                qCWarning(lcPreferences) << "Preferences could not be written to" << settings->fileName();
        },
        Qt::QueuedConnection);
}
