#pragma once

#include "platform/platform_services.h"

#include <QSettings>

// The preferences store of the desktop: QSettings in the user's configuration
// folder. Every write is flushed at once so a crash loses nothing.
class QSettingsPreferences final : public PreferencesStore
{
public:
    QSettingsPreferences();
    // An INI file at the given path, for tests and portable setups.
    explicit QSettingsPreferences(const QString &iniFilePath);

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

private:
    void flush();

    QSettings m_settings;
};
