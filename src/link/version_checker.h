#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class Scheduler;

// The largest manifest taken; a longer body is no manifest of ours.
inline constexpr qsizetype kManifestMaxBytes = 64 * 1024;

// The answer to one GET: the final HTTP status (0 when no reply arrived) and
// the body.
struct HttpReply {
    int status = 0;
    QByteArray body;
};

// Fetches one address; tests replace it.
class ManifestFetcher
{
public:
    virtual ~ManifestFetcher() = default;
    virtual QCoro::Task<HttpReply> get(QUrl url) = 0;
};

// The update check's own HTTP client: plain GETs, 10 s until the reply has
// to be complete, redirects followed only towards equally safe addresses, a
// reply growing past kManifestMaxBytes aborted.
class NetworkManifestFetcher final : public QObject, public ManifestFetcher
{
public:
    explicit NetworkManifestFetcher(Scheduler &scheduler, QObject *parent = nullptr);
    QCoro::Task<HttpReply> get(QUrl url) override;

    static constexpr int timeoutMs = 10000;

private:
    Scheduler &m_scheduler;
    QNetworkAccessManager *m_network;
};

// One entry of the update manifest.
struct VersionInfo {
    QString latestVersion = QStringLiteral("1.0.0");
    QString releaseNotes;
    QString releaseUrlMac;

    // Missing or null keys take their defaults; a key holding anything but a
    // text makes the whole manifest unusable.
    static std::optional<VersionInfo> fromJson(const QJsonObject &json);

    // The download link when it is an absolute https address; a manifest may
    // not send the user anywhere else.
    std::optional<QUrl> releaseLink() const;
};

// Asks the manifest whether a newer version of the application exists. Any
// failure means "no update"; the check never reports an error.
class VersionChecker
{
public:
    VersionChecker(ManifestFetcher &fetcher, QUrl manifestUrl);

    QCoro::Task<std::optional<VersionInfo>> checkForUpdates();

    // The manifest entry when it names a version newer than installedVersion.
    // The decision and the dialog rest on one and the same reply.
    QCoro::Task<std::optional<VersionInfo>> availableUpdate(QString installedVersion);

    // Negative, 0 or positive as first is older than, equal to or newer than
    // second; pieces that are not numbers are dropped, only three count.
    static int compareVersions(const QString &first, const QString &second);

private:
    ManifestFetcher &m_fetcher;
    QUrl m_manifestUrl;
};
