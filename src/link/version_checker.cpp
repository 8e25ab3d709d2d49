/*
 * Downloads a JSON manifest over https and decides whether it announces a newer version than the
 * installed one. availableUpdate calls checkForUpdates, which gets the manifest through the
 * fetcher and has VersionInfo::fromJson parse it, and then compares the version numbers. A failed
 * download, a malformed manifest and an up-to-date installation all end in an empty result, so the
 * caller cannot tell them apart.
 */
#include "link/version_checker.h"

#include "link/reply_end.h"
#include "platform/scheduler.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>


NetworkManifestFetcher::NetworkManifestFetcher(Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_network(new QNetworkAccessManager(this))
{
}

QCoro::Task<HttpReply> NetworkManifestFetcher::get(QUrl url)
{
    QNetworkRequest request(url);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QPointer<QNetworkReply> reply = m_network->get(request);
    // abort() makes the reply finish with an error, which wakes the wait below; the size limit
    // works the same way.
    const Scheduler::TimerId timeout = m_scheduler.callLater(timeoutMs, reply, [reply] {
        if (reply)
            reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kManifestMaxBytes)
            reply->abort();
    });
    co_await ReplyEnd(reply);
    // The reply went with its network client, and this object may be gone too, so return without
    // touching any member.
    if (!reply)
        co_return HttpReply{};
    m_scheduler.cancel(timeout);
    HttpReply result;
    if (reply->error() == QNetworkReply::NoError) {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
    }
    // The reply is the caller's to delete; without this it would stay until the network manager is
    // destroyed.
    reply->deleteLater();
    co_return result;
}

namespace {

// A missing or null key gives fallback; any other non-text fails.
std::optional<QString> readText(const QJsonObject &json, const QString &key, const QString &fallback)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Leaves out pieces that are not whole numbers: "1.2.beta" gives 1 and 2.
QList<int> numericPieces(const QString &version)
{
    QList<int> numbers;
    for (const QString &piece : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const int n = piece.toInt(&ok);
        if (ok)
            numbers.append(n);
    }
    return numbers;
}

} // namespace

std::optional<VersionInfo> VersionInfo::fromJson(const QJsonObject &json)
{
    const auto url = readText(json, QStringLiteral("releaseUrl_mac"), QString());
    const auto latest = readText(json, QStringLiteral("latestVersion"), QStringLiteral("1.0.0"));
    const auto minimum = readText(json, QStringLiteral("minimumVersion"), QStringLiteral("1.0.0"));
    const auto notes = readText(json, QStringLiteral("releaseNotes"), QString());
    // One value of the wrong type rejects the whole manifest: a latestVersion of 2 instead of "2"
    // fails, while a missing one counts as "1.0.0".
    if (!url || !latest || !minimum || !notes)
        return std::nullopt;
    return VersionInfo{*latest, *notes, *url};
}

// Gives the link only if it is strictly valid https with a host, so callers must handle an empty
// result even for a parsed manifest.
std::optional<QUrl> VersionInfo::releaseLink() const
{
    const QUrl url(releaseUrlMac, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

VersionChecker::VersionChecker(ManifestFetcher &fetcher, QUrl manifestUrl)
    : m_fetcher(fetcher), m_manifestUrl(std::move(manifestUrl))
{
}

QCoro::Task<std::optional<VersionInfo>> VersionChecker::checkForUpdates()
{
    // The manifest decides what the user is offered to download: it comes over https or not at all.
    if (!m_manifestUrl.isValid() || m_manifestUrl.scheme() != QLatin1String("https") || m_manifestUrl.host().isEmpty())
        co_return std::nullopt;
    const HttpReply reply = co_await m_fetcher.get(m_manifestUrl);
    // Checks the size again because the fetcher is an interface, and another implementation need
    // not limit the download.
    if (reply.status != 200 || reply.body.size() > kManifestMaxBytes)
        co_return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        co_return std::nullopt;
    co_return VersionInfo::fromJson(doc.object());
}

QCoro::Task<std::optional<VersionInfo>> VersionChecker::availableUpdate(QString installedVersion)
{
    const std::optional<VersionInfo> info = co_await checkForUpdates();
    // An equal or newer installed version gets no offer: 1.3.0 installed against 1.2.9 in the
    // manifest compares as 1.
    if (!info || installedVersion.isEmpty() || compareVersions(installedVersion, info->latestVersion) >= 0)
        co_return std::nullopt;
    co_return info;
}

// Compares the first three numbers as integers, with missing ones as 0. So "1.10.0" is above
// "1.9.0" (10 against 9), "1.2" equals "1.2.0", and a fourth number has no effect.
int VersionChecker::compareVersions(const QString &first, const QString &second)
{
    const QList<int> a = numericPieces(first);
    const QList<int> b = numericPieces(second);
    for (int i = 0; i < 3; ++i) {
        const int x = a.value(i, 0);
        const int y = b.value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}
