#pragma once

#include "platform/platform_services.h"

#include <QHash>
#include <QObject>
#include <QSettings>
#include <QThread>

#include <optional>

// A key's new value; none removes it.
using PreferenceChanges = QHash<QString, std::optional<QVariant>>;

// Writes changes to the preferences file, on the writer thread it lives on.
// A write that fails (a full disk, a folder standing where the file must go)
// keeps its changes and puts them in front of the next write, and the store
// tries once more when it ends; the failure is logged once until a write
// gets through again.
class PreferencesFileWriter : public QObject
{
public:
    PreferencesFileWriter(QString fileName, QSettings::Format format);

    void write(const PreferenceChanges &changes);

private:
    const QString m_fileName;
    const QSettings::Format m_format;
    PreferenceChanges m_unwritten;
    bool m_failing = false;
};

// The preferences store of the desktop: QSettings in the user's configuration
// folder. Reads come from a copy held in memory. The file is written on a
// thread of its own, so a slow disk (lock file, temporary file, fdatasync,
// rename) never holds up the event loop, and a reply from the device waiting
// on the line is read at once. Every change made in one turn of the event
// loop goes out as one write of the file, started in the next turn, so a
// crash soon after loses nothing. The destructor writes what is pending,
// tries again what failed, and waits for it.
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
    explicit QSettingsPreferences(const QSettings &settings);
    void change(const QString &key, std::optional<QVariant> value);
    void handOff();

    QHash<QString, QVariant> m_values;
    PreferenceChanges m_pending;
    // Lives on the event loop's thread; the hand-off of a turn's changes is
    // posted to it.
    QObject m_context;
    QThread m_thread;
    // Used only on m_thread once constructed.
    PreferencesFileWriter *m_writer;
};
