#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class Scheduler;
class SerialPlatform;
class BlePlatform;

// Key-value preferences (QSettings on the desktop).
class PreferencesStore
{
public:
    virtual ~PreferencesStore() = default;
    virtual QVariant value(const QString &key) const = 0; // invalid QVariant when absent
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
    bool contains(const QString &key) const { return value(key).isValid(); }
};

// The platform's credential store (the Secret Service through QtKeychain on Linux).
// Secrets never go anywhere else: where no store answers, callers keep them in
// memory for the run.
class CredentialStore
{
public:
    enum class Result { Ok, NotFound, Unavailable, Failed };
    struct ReadResult {
        Result result = Result::Failed;
        QString secret;
    };

    virtual ~CredentialStore() = default;
    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    virtual QCoro::Task<Result> write(QString key, QString secret) = 0;
    virtual QCoro::Task<Result> remove(QString key) = 0;
};

// Opens a link in the user's browser.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl &url) = 0;
};

// The native file picker. The answer comes through the callback, never by
// blocking: an empty list means the user cancelled.
class FilePicker
{
public:
    virtual ~FilePicker() = default;
    virtual void pickFiles(const QString &title, const QStringList &nameFilters,
                           std::function<void(QStringList)> done) = 0;
};

// Files dragged onto and dropped on the application's window. A screen that
// takes files listens while it is shown; the window reports only local paths,
// in the order the drop gave them, and leaves deciding what they are to the
// listener.
class FileDropListener
{
public:
    virtual ~FileDropListener() = default;
    // Files are over the window (true) or have left it or been dropped (false).
    virtual void fileDragHover(bool over) = 0;
    virtual void filesDropped(const QStringList &paths) = 0;
};

class FileDropSource
{
public:
    virtual ~FileDropSource() = default;
    // The window accepts drags only while at least one listener is added.
    // A listener removes itself before it goes away.
    virtual void addListener(FileDropListener *listener) = 0;
    virtual void removeListener(FileDropListener *listener) = 0;
};

// Facts of the installed application.
class AppInfo
{
public:
    virtual ~AppInfo() = default;
    virtual QString version() const = 0; // "major.minor.patch"
};

// What the host hands the application when it starts it. Tests build one from
// fakes; the desktop host builds one from the real services.
struct PlatformServices {
    Scheduler *scheduler = nullptr;
    PreferencesStore *preferences = nullptr;
    CredentialStore *credentials = nullptr;
    SerialPlatform *serial = nullptr;
    BlePlatform *ble = nullptr;
    UrlOpener *urlOpener = nullptr;
    FilePicker *filePicker = nullptr;
    FileDropSource *fileDrops = nullptr;
    AppInfo *appInfo = nullptr;
};
