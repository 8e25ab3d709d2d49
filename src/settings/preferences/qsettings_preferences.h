#pragma once

#include "platform/platform_services.h"

#include <QHash>
#include <QObject>
#include <QThread>

#include <optional>

class QSettings;

// The preferences store of the desktop: QSettings in the user's configuration
// folder. Reads come from a copy held in memory. The file is written on a
// thread of its own, so a slow disk (lock file, temporary file, fdatasync,
// rename) never holds up the event loop, and a reply from the device waiting
// on the line is read at once. Every change made in one turn of the event
// loop goes out as one write of the file, started in the next turn, so a
// crash soon after loses nothing. The destructor writes what is pending and
// waits for it.
class QSettingsPreferences final : public PreferencesStore
{
public:
    QSettingsPreferences();
    // An INI file at the given path, for tests and portable setups.
    explicit QSettingsPreferences(const QString &iniFilePath);
    ~QSettingsPreferences() override;

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

private:
    // A key's new value; none removes it.
    using Changes = QHash<QString, std::optional<QVariant>>;

    explicit QSettingsPreferences(QSettings *settings);
    void change(const QString &key, std::optional<QVariant> value);
    void handOff();

    QHash<QString, QVariant> m_values;
    Changes m_pending;
    // Lives on the event loop's thread; the hand-off of a turn's changes is
    // posted to it.
    QObject m_context;
    QThread m_writer;
    // Used only on m_writer once constructed.
    QSettings *m_settings;
};
