/*
 * Serves preferences from memory and writes their changes to a file on a second thread. A change
 * updates m_values at once and is collected in m_pending; the first one queues handOff(), which
 * moves the whole batch into a queued call to the writer. The writer merges it with what failed
 * earlier and applies it through QSettings. Batches travel inside the calls, so the threads share
 * no container and need no lock.
 */
#include "settings/preferences/qsettings_preferences.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPreferences, "tarvik.preferences")

PreferencesFileWriter::PreferencesFileWriter(QString fileName, QSettings::Format format)
    : m_fileName(std::move(fileName))
    , m_format(format)
{
}

void PreferencesFileWriter::write(const PreferenceChanges &changes)
{
    // A newer change replaces an unwritten one for the same key: a kept 1 followed by 2 writes
    // only 2.
    m_unwritten.insert(changes);
    if (m_unwritten.isEmpty())
        return;
    // A QSettings of its own for every write: its status tells of this write
    // alone, where a long-lived one keeps its first error for ever.
    QSettings settings(m_fileName, m_format);
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it) {
        if (it.value())
            settings.setValue(it.key(), *it.value());
        else
            settings.remove(it.key());
    }
    // Forces the write now; without it status() would be asked before the file was touched.
    settings.sync();
    if (settings.status() == QSettings::NoError) {
        if (m_failing)
            qCInfo(lcPreferences) << "Preferences written again to" << m_fileName;
        m_unwritten.clear();
        m_failing = false;
        return;
    }
    if (!m_failing)
        qCWarning(lcPreferences) << "Preferences could not be written to" << m_fileName
                                 << "; they are kept and written with the next change";
    m_failing = true;
}

QSettingsPreferences::QSettingsPreferences()
    : QSettingsPreferences(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvik"),
                                     QStringLiteral("Tarvik Flow")))
{
}

QSettingsPreferences::QSettingsPreferences(const QString &iniFilePath)
    : QSettingsPreferences(QSettings(iniFilePath, QSettings::IniFormat))
{
}

QSettingsPreferences::QSettingsPreferences(const QSettings &settings)
    : m_writer(new PreferencesFileWriter(settings.fileName(), settings.format()))
{
    for (const QString &key : settings.allKeys())
        m_values.insert(key, settings.value(key));
    m_thread.setObjectName(QStringLiteral("preferences writer"));
    m_writer->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
}

QSettingsPreferences::~QSettingsPreferences()
{
    // The last write goes out even with nothing new, to try again what failed.
    QMetaObject::invokeMethod(
        m_writer,
        [writer = m_writer, changes = std::exchange(m_pending, {})] {
            // Queued behind the batches already handed off, so this write runs last and only then
            // ends the thread's event loop.
            writer->write(changes);
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
    // The thread has ended, so no write can still be using the writer.
    delete m_writer;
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
    // Only the first change of a batch posts the hand-off: three setValue() calls in one turn lead
    // to one handOff(). The test must come before the insert below, or the batch would never look
    // empty and nothing would be posted.
    if (m_pending.isEmpty())
        QMetaObject::invokeMethod(&m_context, [this] { handOff(); }, Qt::QueuedConnection);
    m_pending.insert(key, std::move(value));
}

void QSettingsPreferences::handOff()
{
    if (m_pending.isEmpty())
        return;
    QMetaObject::invokeMethod(
        m_writer, [writer = m_writer, changes = std::exchange(m_pending, {})] { writer->write(changes); },
        Qt::QueuedConnection);
}
