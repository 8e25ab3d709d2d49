/*
 * Posts JSON commands over HTTPS to one service whose certificate is checked against pinned keys.
 * init() must succeed first: it probes the certificate on a separate connection and then creates
 * m_http, without which postCommand refuses to send. The named commands build a CommandJson and
 * end in postCommand, which watches the certificate, the silence and the size of a reply and
 * returns a PortalReply. open() and close() keep m_isOpen, which lets ensureOpen() skip a needless
 * open. Code that resumes after a wait checks a QPointer to the client before using its members.
 */
#include "portal/fwnetwork.h"

#include "link/reply_end.h"
#include "platform/one_shot.h"
#include "platform/scheduler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslSocket>


#include <cmath>
#include <coroutine>
#include <memory>

namespace {

const QByteArray kFormContentType = "application/x-www-form-urlencoded";

// Both the probe and the real requests start from this configuration; they differ in verifyMode
// alone, so a change here reaches both.
QSslConfiguration pinnedTlsConfiguration(QSslSocket::PeerVerifyMode verifyMode)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // No authority vouches for the service; only its pinned key does.
    tls.setCaCertificates({});
    tls.setPeerVerifyMode(verifyMode);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // A resumed session would skip the certificate: every connection shows it.
    tls.setSslOption(QSsl::SslOptionDisableSessionTickets, true);
    tls.setSslOption(QSsl::SslOptionDisableSessionSharing, true);
    tls.setSslOption(QSsl::SslOptionDisableSessionPersistence, true);
    return tls;
}

// The commands that name a device by its type and serial, and nothing more.
CommandJson deviceCommand(const QString &name, int deviceTypeId, const QString &uid)
{
    // The chain of add() calls works on a temporary and yields a reference to it; returning by
    // value copies the command before the temporary ends.
    return CommandJson(name).add(QStringLiteral("deviceTypeId"), deviceTypeId).add(QStringLiteral("uid"), uid);
}

QStringList splitDigests(const QString &digests)
{
    // Blank parts are dropped: "a, ,b" gives "a" and "b", so the pins hold no empty digest.
    QStringList list;
    for (const QString &digest : digests.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!digest.trimmed().isEmpty())
            list << digest.trimmed();
    }
    return list;
}

} // namespace

PortalEndpoint PortalEndpoint::fromBuild()
{
    PortalEndpoint endpoint;
    endpoint.host = QStringLiteral(TARVIK_PORTAL_HOST);
    endpoint.port = TARVIK_PORTAL_PORT;
    endpoint.pins = PinnedKeys({{endpoint.host, splitDigests(QStringLiteral(TARVIK_PORTAL_PINNED_DIGESTS))}});
    return endpoint;
}

QUrl PortalEndpoint::commandUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    // The default port stays out of the URL, so a plain port() would answer -1; sameServiceTarget
    // therefore has to ask with port(443).
    if (port != 443)
        url.setPort(port);
    // The closing slash matters when a relative Location is resolved: against /api/ the target "x"
    // becomes /api/x, against /api it would become /x.
    url.setPath(apiPath.endsWith(QLatin1Char('/')) ? apiPath : apiPath + QLatin1Char('/'));
    return url;
}

std::optional<QJsonObject> PortalReply::jsonObject(QString *why) const
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body.trimmed(), &error);
    if (error.error != QJsonParseError::NoError) {
        if (why)
            *why = error.errorString();
        return std::nullopt;
    }
    if (!doc.isObject()) {
        if (why)
            *why = QStringLiteral("reply is not a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

PortalReply PortalReply::failure(QString error)
{
    PortalReply reply;
    reply.error = std::move(error);
    return reply;
}

QString FWNetwork::pinningFailedText(const QString &host)
{
    return QStringLiteral("TLS Certificate Pinning Fehler: ") + host
        + QStringLiteral(" ist nicht vertrauenswürdig");
}

QString FWNetwork::secureConnectionFailedText()
{
    return QStringLiteral("Konnte keine sichere Verbindung zum Server aufbauen (TLS Pinning fehlgeschlagen).");
}

QString FWNetwork::notInitialisedText()
{
    return QStringLiteral("FWNetwork nicht initialisiert. Rufe init() auf.");
}

QString FWNetwork::replyTooLargeText(qint64 maxBytes)
{
    return QStringLiteral("the server's reply is larger than %1 KiB and was refused").arg(maxBytes / 1024);
}

FWNetwork::FWNetwork(PortalEndpoint endpoint, Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_endpoint(std::move(endpoint))
    , m_scheduler(scheduler)
    , m_cookies(new QNetworkCookieJar(this))
{
}

FWNetwork::~FWNetwork() = default;

QCoro::Task<std::optional<QSslCertificate>> FWNetwork::probeCertificate()
{
    QPointer<FWNetwork> self(this);
    // Accepts whatever the server shows: this connection only looks at the
    // certificate and sends nothing.
    auto socket = std::make_unique<QSslSocket>();
    // VerifyNone lets the handshake finish without an authority; the verdict on the certificate
    // falls in init(), before m_http exists.
    socket->setSslConfiguration(pinnedTlsConfiguration(QSslSocket::VerifyNone));
    OneShot<bool> handshake(m_scheduler);
    QObject::connect(socket.get(), &QSslSocket::encrypted, socket.get(), [handshake] { handshake.complete(true); });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, socket.get(),
                     [handshake] { handshake.complete(false); });
    socket->connectToHostEncrypted(m_endpoint.host, m_endpoint.port);
    const std::optional<bool> encrypted = co_await handshake.wait(idleTimeoutMs);
    std::optional<QSslCertificate> certificate;
    // Copied out before abort() ends the connection. The socket belongs to this coroutine, so it
    // is deleted on return even if the client has gone.
    if (self && encrypted.value_or(false) && !socket->peerCertificate().isNull())
        certificate = socket->peerCertificate();
    socket->abort();
    co_return certificate;
}

QCoro::Task<QString> FWNetwork::init()
{
    // m_http doubles as the mark of a finished init(), so a repeated call returns at once with the
    // empty text that stands for no error.
    if (m_http)
        co_return QString();
    QPointer<FWNetwork> self(this);
    const std::optional<QSslCertificate> certificate = co_await probeCertificate();
    if (!self)
        co_return QString();
    const QString refused = pinningFailedText(m_endpoint.host);
    // A failed probe and a refused certificate give the same text; this call then creates no
    // m_http, so init() can be tried again.
    if (!certificate
        || checkCertificate(*certificate, m_endpoint.host, m_endpoint.pins, QDateTime::currentDateTimeUtc())
            != CertificateVerdict::accepted)
        co_return refused;
    // A second init() may have finished during the wait; its manager, with the cookie jar attached
    // to it, is kept.
    if (m_http)
        co_return QString();
    m_trustedHosts.insert(m_endpoint.host.toLower());
    // With VerifyPeer and an empty authority list the handshake reports errors, which brings the
    // decision to the sslErrors handler in watchConnection().
    m_tls = pinnedTlsConfiguration(QSslSocket::VerifyPeer);
    m_http = new QNetworkAccessManager(this);
    // The manager takes over the jar as its parent, so m_cookies lives as long as m_http from here
    // on.
    m_http->setCookieJar(m_cookies);
    m_http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    co_return QString();
}

bool FWNetwork::acceptsHandshake(const QString &host, const QSslCertificate &peer) const
{
    // The clock is read at each handshake, so the acceptance given in init() does not carry over
    // to later connections.
    return !peer.isNull() && m_trustedHosts.contains(host.toLower())
        && checkCertificate(peer, host, m_endpoint.pins, QDateTime::currentDateTimeUtc())
        == CertificateVerdict::accepted;
}

// What one request learned while it ran.
struct FWNetwork::Request {
    // Set by the signal handlers and read after the wait: an aborted reply reports just a
    // cancellation, so the flags keep the reason.
    bool refusedCertificate = false;
    bool timedOut = false;
    bool tooLarge = false;
};

// Called right after post(), before control returns to the event loop, so the handlers are in
// place when the handshake starts to report. They share request with postCommand, and the guarded
// pointer covers a reply that is already deleted.
void FWNetwork::watchConnection(QNetworkReply *reply, const std::shared_ptr<Request> &request)
{
    QPointer<QNetworkReply> guarded(reply);
    // A new connection: its certificate decides, and only for this connection
    // (the errors passed on name the certificate they are about).
    connect(reply, &QNetworkReply::sslErrors, this, [this, guarded, request](const QList<QSslError> &errors) {
        if (!guarded)
            return;
        // Errors that are not ignored here make Qt break off the handshake by itself; the flag
        // merely records why.
        if (acceptsHandshake(guarded->url().host(), guarded->sslConfiguration().peerCertificate()))
            guarded->ignoreSslErrors(errors);
        else
            request->refusedCertificate = true;
    });
    // Every finished handshake is looked at again, also one whose errors an
    // earlier connection's acceptance already covered.
    connect(reply, &QNetworkReply::encrypted, this, [this, guarded, request] {
        if (guarded && !acceptsHandshake(guarded->url().host(), guarded->sslConfiguration().peerCertificate())) {
            request->refusedCertificate = true;
            // Here the handshake has succeeded, so nothing else would stop the request; abort()
            // has to.
            guarded->abort();
        }
    });
}

// Parameters are taken by value, so they live in the coroutine whatever becomes of the caller's
// temporaries. The request is prepared, watched and awaited; then the outcome is sorted from the
// most specific reason to the general one.
QCoro::Task<PortalReply> FWNetwork::postCommand(QByteArray formBody, QUrl url, qint64 maxBytes)
{
    if (!m_http)
        co_return PortalReply::failure(notInitialisedText());
    QPointer<FWNetwork> self(this);
    QNetworkRequest httpRequest(url);
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, kFormContentType);
    httpRequest.setSslConfiguration(m_tls);
    httpRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    httpRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Automatic);
    // Qt 6.4 still sends requests queued on an HTTP/2 connection after one of
    // them was aborted (a refused certificate, a time-out): one request per
    // connection of HTTP/1.1 keeps an abort final.
    httpRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The manager owns the reply and is itself a child of the client, so destroying the client
    // deletes the reply while this coroutine waits.
    QPointer<QNetworkReply> reply = m_http->post(httpRequest, formBody);
    auto request = std::make_shared<Request>();
    watchConnection(reply, request);

    SchedulerTimer idle(m_scheduler);
    // Limits silence, not total time: progress on the reply starts the count again, so a long
    // download may run on while data arrive.
    const auto restartIdle = [&idle, reply, request] {
        idle.start(idleTimeoutMs, [reply, request] {
            request->timedOut = true;
            if (reply)
                reply->abort();
        });
    };
    restartIdle();
    // A body beyond the limit is refused as soon as it is announced or seen.
    const auto checkSize = [reply, request, maxBytes](qint64 received, qint64 announced) {
        // A length equal to the limit passes. With maxBytes 1000 an announced 1001 aborts without
        // waiting for the body; an unknown length is -1 and leaves the count of received bytes to
        // decide.
        if (reply && (received > maxBytes || announced > maxBytes)) {
            request->tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::uploadProgress, reply, restartIdle);
    connect(reply, &QNetworkReply::downloadProgress, reply, restartIdle);
    connect(reply, &QNetworkReply::downloadProgress, reply, checkSize);
    connect(reply, &QNetworkReply::metaDataChanged, reply, restartIdle);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, checkSize] {
        if (reply)
            checkSize(0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::encrypted, reply, restartIdle);

    co_await ReplyEnd(reply);
    idle.stop();
    if (!self || !reply)
        co_return PortalReply::failure(QStringLiteral("request ended with its client"));
    reply->deleteLater();
    // The handlers hold a reference to idle, which ends with this coroutine, while the reply lives
    // until the event loop deletes it; the connections are cut before that.
    reply->disconnect();

    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (request->refusedCertificate || error == QNetworkReply::SslHandshakeFailedError
        || reply->errorString().toLower().contains(QLatin1String("certificate")))
        co_return PortalReply::failure(secureConnectionFailedText());
    if (request->timedOut)
        co_return PortalReply::failure(QStringLiteral("no data from the server for %1 s").arg(idleTimeoutMs / 1000));
    if (request->tooLarge)
        co_return PortalReply::failure(replyTooLargeText(maxBytes));
    // Qt also sets an error for these statuses; testing the number first gives the caller the
    // status instead of Qt's text.
    if (status >= 400)
        co_return PortalReply::failure(QStringLiteral("HTTP status %1").arg(status));
    // Whatever the status line said: a body cut off by a closed connection
    // is no reply.
    if (error != QNetworkReply::NoError || status <= 0)
        co_return PortalReply::failure(reply->errorString());

    PortalReply result;
    // Redirects and other statuses below 400 arrive here as successful replies, so callers that
    // need 200 must ask for it.
    result.status = status;
    result.body = reply->readAll();
    result.location = reply->rawHeader("Location");
    co_return result;
}

QCoro::Task<PortalReply> FWNetwork::postCommand(const CommandJson &command)
{
    // The form body is built before the coroutine starts, so command may be a temporary, as it is
    // in authenticate().
    return postCommand(command.toFormBody(), m_endpoint.commandUrl(), m_endpoint.maxReplyBytes);
}

std::optional<QUrl> FWNetwork::sameServiceTarget(const QByteArray &location) const
{
    const QUrl base = m_endpoint.commandUrl();
    const QUrl target = base.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
    // An explicit :443 and a missing port compare equal through port(443). A change of scheme,
    // host or port, or a user name in the address, refuses the target.
    if (!target.isValid() || target.scheme() != QLatin1String("https")
        || target.host().compare(base.host(), Qt::CaseInsensitive) != 0 || target.port(443) != base.port(443)
        || !target.userInfo().isEmpty())
        return std::nullopt;
    return target;
}

QCoro::Task<PortalReply> FWNetwork::open()
{
    QPointer<FWNetwork> self(this);
    const CommandJson command(QStringLiteral("open"));
    PortalReply reply = co_await postCommand(command);
    if (!self || !reply.ok())
        co_return reply;
    if (reply.status >= 300 && reply.status <= 399 && !reply.location.trimmed().isEmpty()) {
        if (const auto target = sameServiceTarget(reply.location.trimmed())) {
            // The same command is posted once more, and a redirect in the second reply is not
            // followed. If this attempt fails, the first reply stands.
            PortalReply second = co_await postCommand(command.toFormBody(), *target, m_endpoint.maxReplyBytes);
            if (!self)
                co_return reply;
            if (second.ok())
                reply = second;
        }
    }

    const QByteArray trimmed = reply.body.trimmed();
    if (!trimmed.startsWith('{'))
        co_return reply;
    const std::optional<QJsonObject> body = reply.jsonObject();
    if (!body)
        co_return reply;
    const bool success = body->value(QLatin1String("success")) == QJsonValue(true);
    const QJsonValue version = body->value(QLatin1String("version"));
    if (!version.isObject())
        co_return reply;
    const QJsonObject parts = version.toObject();
    // Numbers, taken as whole numbers; one beyond 64 bits is no version.
    const auto number = [&parts](const char *name) -> std::optional<qint64> {
        const QJsonValue v = parts.value(QLatin1String(name));
        if (!v.isDouble())
            return std::nullopt;
        const double whole = std::trunc(v.toDouble());
        // The range is tested before the conversion, since turning an out-of-range double into
        // qint64 is undefined. Written as a negation, the test also rejects NaN.
        if (!(std::abs(whole) < 0x1p63))
            return std::nullopt;
        return qint64(whole);
    };
    // Major and patch need just be present, even as 0; minor must be 1. So 0.1.0 and 3.1.7 open
    // the session, 1.2.0 does not. An answer that does not fit leaves an earlier m_isOpen
    // unchanged.
    if (success && number("minor") == 1 && number("major") && number("patch"))
        m_isOpen = true;
    co_return reply;
}

QCoro::Task<bool> FWNetwork::ensureOpen()
{
    if (m_isOpen)
        co_return true;
    QPointer<FWNetwork> self(this);
    const PortalReply reply = co_await open();
    // self is tested first because m_isOpen is a member. A 200 reply without a fitting version is
    // not enough.
    co_return self && reply.ok() && reply.status == 200 && m_isOpen;
}

QCoro::Task<PortalReply> FWNetwork::close()
{
    QPointer<FWNetwork> self(this);
    PortalReply reply = co_await postCommand(CommandJson(QStringLiteral("close")));
    // Cleared even if the command failed, so the next ensureOpen() sends open again.
    if (self)
        m_isOpen = false;
    co_return reply;
}

QCoro::Task<PortalReply> FWNetwork::signOff()
{
    return postCommand(CommandJson(QStringLiteral("signOff")));
}

QCoro::Task<void> FWNetwork::disconnect()
{
    QPointer<FWNetwork> self(this);
    // The sign-off's reply is ignored: close() follows whether it was accepted or not.
    co_await signOff();
    if (!self)
        co_return;
    co_await close();
}

QCoro::Task<PortalReply> FWNetwork::authenticate(QString login, QString password)
{
    return postCommand(CommandJson(QStringLiteral("authenticate"))
                           .add(QStringLiteral("login"), login)
                           .add(QStringLiteral("password"), password));
}

QCoro::Task<PortalReply> FWNetwork::getUserInfo(QString name)
{
    return postCommand(CommandJson(QStringLiteral("getUserInformation")).add(QStringLiteral("name"), name));
}

QCoro::Task<PortalReply> FWNetwork::registerAccount(QString login, QString password)
{
    return postCommand(CommandJson(QStringLiteral("createAccount"))
                           .add(QStringLiteral("login"), login)
                           .add(QStringLiteral("password"), password));
}

QCoro::Task<PortalReply> FWNetwork::requestPasswordReset(QString login)
{
    return postCommand(CommandJson(QStringLiteral("recoverPassword")).add(QStringLiteral("login"), login));
}

QCoro::Task<PortalReply> FWNetwork::requestPasswordChange(QString login, QString newPassword)
{
    return postCommand(CommandJson(QStringLiteral("changePwdForUser"))
                           .add(QStringLiteral("login"), login)
                           .add(QStringLiteral("password"), newPassword));
}

QCoro::Task<PortalReply> FWNetwork::deleteAccount(QString login)
{
    return postCommand(CommandJson(QStringLiteral("deleteUser")).add(QStringLiteral("login"), login));
}

QCoro::Task<PortalReply> FWNetwork::checkDevice(int deviceTypeId, QString uid)
{
    return postCommand(deviceCommand(QStringLiteral("checkDeviceRegistration"), deviceTypeId, uid));
}

QCoro::Task<PortalReply> FWNetwork::getDeviceInfo(QString uid)
{
    return postCommand(CommandJson(QStringLiteral("getDeviceInformation")).add(QStringLiteral("uid"), uid));
}

QCoro::Task<PortalReply> FWNetwork::takeDeviceOwnership(int deviceTypeId, QString uid)
{
    return postCommand(deviceCommand(QStringLiteral("takeDeviceOwnership"), deviceTypeId, uid));
}

QCoro::Task<PortalReply> FWNetwork::requestDeviceMovement(int deviceTypeId, QString uid)
{
    return postCommand(deviceCommand(QStringLiteral("requestDeviceMovement"), deviceTypeId, uid));
}

QCoro::Task<PortalReply> FWNetwork::getCustomDataList(int deviceTypeId, QString uid)
{
    return postCommand(CommandJson(QStringLiteral("getDataList"))
                           .add(QStringLiteral("requestTypes"), QJsonArray{QStringLiteral("custom")})
                           .add(QStringLiteral("deviceTypeId"), deviceTypeId)
                           .add(QStringLiteral("uid"), uid)
                           .add(QStringLiteral("filterTypes"),
                                QJsonArray{QStringLiteral("firmware"), QStringLiteral("fwLatest")}));
}

QCoro::Task<PortalReply> FWNetwork::commissionCatalogEntry(qint64 catalogId, int deviceTypeId, QString uid)
{
    // catalogId goes in as a 64-bit integer, which QJsonValue keeps exactly, so an id above 2^53
    // is not rounded to another one.
    return postCommand(CommandJson(QStringLiteral("commissionCatalogEntry"))
                           .add(QStringLiteral("catalogId"), catalogId)
                           .add(QStringLiteral("deviceTypeId"), deviceTypeId)
                           .add(QStringLiteral("uid"), uid)
                           .add(QStringLiteral("forceFree"), false));
}

QCoro::Task<PortalReply> FWNetwork::getFirmware(qint64 dataId, int deviceTypeId, QString uid)
{
    const CommandJson command = CommandJson(QStringLiteral("getData"))
                                    .add(QStringLiteral("type"), QStringLiteral("custom"))
                                    .add(QStringLiteral("dataId"), dataId)
                                    .add(QStringLiteral("deviceTypeId"), deviceTypeId)
                                    .add(QStringLiteral("uid"), uid);
    // Calls the full overload because an image has its own limit, maxFirmwareBytes, instead of
    // maxReplyBytes.
    return postCommand(command.toFormBody(), m_endpoint.commandUrl(), m_endpoint.maxFirmwareBytes);
}
