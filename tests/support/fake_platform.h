#pragma once

#include "platform/platform_services.h"

#include <QHash>
#include <QList>

// Preferences kept in memory; writes are counted so tests can tell a save
// from none.
class InMemoryPreferences final : public PreferencesStore
{
public:
    QVariant value(const QString &key) const override { return m_values.value(key); }
    void setValue(const QString &key, const QVariant &value) override
    {
        ++writes;
        m_values.insert(key, value);
    }
    void remove(const QString &key) override
    {
        ++writes;
        m_values.remove(key);
    }
    QHash<QString, QVariant> all() const { return m_values; }
    int writes = 0;

private:
    QHash<QString, QVariant> m_values;
};

// A credential store in memory that answers at once; `available` and
// `failWrites` stand for a missing keyring and a refused write.
class InMemoryCredentialStore final : public CredentialStore
{
public:
    QCoro::Task<ReadResult> read(QString key) override
    {
        ++reads;
        if (!available)
            co_return ReadResult{Result::Unavailable, {}};
        if (!secrets.contains(key))
            co_return ReadResult{Result::NotFound, {}};
        co_return ReadResult{Result::Ok, secrets.value(key)};
    }
    QCoro::Task<Result> write(QString key, QString secret) override
    {
        ++writes;
        if (!available)
            co_return Result::Unavailable;
        if (failWrites)
            co_return Result::Failed;
        secrets.insert(key, secret);
        co_return Result::Ok;
    }
    QCoro::Task<Result> remove(QString key) override
    {
        if (!available)
            co_return Result::Unavailable;
        secrets.remove(key);
        co_return Result::Ok;
    }

    QHash<QString, QString> secrets;
    bool available = true;
    bool failWrites = false;
    int reads = 0;
    int writes = 0;
};

class RecordingUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// Drops as a test makes them: hover() and drop() tell every listener, as the
// window would.
class FakeFileDrops final : public FileDropSource
{
public:
    void addListener(FileDropListener *listener) override
    {
        if (!listeners.contains(listener))
            listeners.append(listener);
    }
    void removeListener(FileDropListener *listener) override { listeners.removeAll(listener); }
    void hover(bool over)
    {
        const auto current = listeners;
        for (FileDropListener *listener : current)
            listener->fileDragHover(over);
    }
    void drop(const QStringList &paths)
    {
        hover(false);
        const auto current = listeners;
        for (FileDropListener *listener : current)
            listener->filesDropped(paths);
    }
    QList<FileDropListener *> listeners;
};

class FixedAppInfo final : public AppInfo
{
public:
    explicit FixedAppInfo(QString v = QStringLiteral("1.0.0")) : m_version(std::move(v)) {}
    QString version() const override { return m_version; }

private:
    QString m_version;
};

// The services a link manager runs on in tests: everything faked, nothing
// for URLs, files or the version.
inline PlatformServices fakeLinkServices(Scheduler &scheduler, PreferencesStore &preferences,
                                         CredentialStore &credentials, SerialPlatform &serial, BlePlatform &ble)
{
    PlatformServices services;
    services.scheduler = &scheduler;
    services.preferences = &preferences;
    services.credentials = &credentials;
    services.serial = &serial;
    services.ble = &ble;
    return services;
}
