#pragma once

#include "portal/command_json.h"
#include "portal/pinned_keys.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkCookieJar;
class QNetworkReply;
class QSslCertificate;
class Scheduler;

// Where the portal is and which keys it may present. The application takes
// these from the build (fromBuild); tests point them at their stand-in.
struct PortalEndpoint {
    QString host;
    quint16 port = 443;
    QString apiPath = QStringLiteral("/1.1");
    PinnedKeys pins;
    // The most a reply body may hold: a command's reply (the catalogue is the
    // largest) and a firmware image, with a wide margin over the models' images.
    qint64 maxReplyBytes = 4 << 20;
    qint64 maxFirmwareBytes = 8 << 20;

    static PortalEndpoint fromBuild();
    // https://host[:port]/1.1/ — every command is posted there.
    QUrl commandUrl() const;
};

// What one command gave: a reply (status below 400) or an error text.
struct PortalReply {
    QString error; // empty when a reply arrived
    int status = 0;
    QByteArray body;
    QByteArray location; // the first "Location" header, if any

    bool ok() const { return error.isEmpty(); }
    // The body as a JSON object, leading white space allowed; nullopt with
    // *why set when it is not one.
    std::optional<QJsonObject> jsonObject(QString *why = nullptr) const;

    static PortalReply failure(QString error);
};

// The client of the maker's account and firmware web service. Each command is
// one HTTPS POST of a form with the single field jsonData to the service path;
// the session lives in an in-memory cookie store kept for the object's life.
//
// No certificate authority is trusted. init() opens one TLS connection of its
// own, checks the certificate (common name, validity, pinned key digest) and
// only then builds the HTTP client; the HTTP client checks every new
// connection again and accepts a certificate only for the connection that
// presented it, so a key swapped later is refused.
//
// Commands never throw: a failed one gives a PortalReply with its error. The
// command JSON, cookies and passwords are never logged.
class FWNetwork : public QObject
{
    Q_OBJECT

public:
    // No data for this long aborts a request (also while connecting).
    static constexpr int idleTimeoutMs = 10000;

    FWNetwork(PortalEndpoint endpoint, Scheduler &scheduler, QObject *parent = nullptr);
    ~FWNetwork() override;

    const QString &host() const { return m_endpoint.host; }
    bool isOpen() const { return m_isOpen; }
    bool isInitialised() const { return m_http != nullptr; }
    const QSet<QString> &trustedHosts() const { return m_trustedHosts; }
    QNetworkCookieJar *cookieJar() const { return m_cookies; }

    // Empty on success; otherwise the reason, and nothing is built.
    QCoro::Task<QString> init();

    QCoro::Task<PortalReply> open();
    QCoro::Task<bool> ensureOpen();
    QCoro::Task<PortalReply> close();
    QCoro::Task<PortalReply> signOff();
    // signOff, then close; errors of either are dropped. The cookies stay.
    QCoro::Task<void> disconnect();

    QCoro::Task<PortalReply> authenticate(QString login, QString password);
    QCoro::Task<PortalReply> getUserInfo(QString name);
    QCoro::Task<PortalReply> registerAccount(QString login, QString password);
    QCoro::Task<PortalReply> requestPasswordReset(QString login);
    QCoro::Task<PortalReply> requestPasswordChange(QString login, QString newPassword);
    QCoro::Task<PortalReply> deleteAccount(QString login);
    QCoro::Task<PortalReply> checkDevice(int deviceTypeId, QString uid);
    QCoro::Task<PortalReply> getDeviceInfo(QString uid);
    QCoro::Task<PortalReply> takeDeviceOwnership(int deviceTypeId, QString uid);
    QCoro::Task<PortalReply> requestDeviceMovement(int deviceTypeId, QString uid);
    QCoro::Task<PortalReply> getCustomDataList(int deviceTypeId, QString uid);
    QCoro::Task<PortalReply> commissionCatalogEntry(qint64 catalogId, int deviceTypeId, QString uid);
    // The body is the firmware image as raw bytes.
    QCoro::Task<PortalReply> getFirmware(qint64 dataId, int deviceTypeId, QString uid);

    // Whether a handshake's certificate errors may be passed over: only for
    // a peer certificate that passes the pin check for a trusted host. A
    // handshake without a peer certificate is refused, whatever the errors
    // name (they may name any certificate of a chain the server sends).
    bool acceptsHandshake(const QString &host, const QSslCertificate &peer) const;

    // German only, as the service's users have always seen them.
    static QString pinningFailedText(const QString &host);
    static QString secureConnectionFailedText();
    static QString notInitialisedText();
    static QString replyTooLargeText(qint64 maxBytes);

private:
    struct Request;
    QCoro::Task<PortalReply> postCommand(QByteArray formBody, QUrl url, qint64 maxBytes);
    QCoro::Task<PortalReply> postCommand(const CommandJson &command);
    QCoro::Task<std::optional<QSslCertificate>> probeCertificate();
    void watchConnection(QNetworkReply *reply, const std::shared_ptr<Request> &request);
    // A redirect of open() is followed only to https on the service's host.
    std::optional<QUrl> sameServiceTarget(const QByteArray &location) const;

    PortalEndpoint m_endpoint;
    Scheduler &m_scheduler;
    QNetworkCookieJar *m_cookies;
    QNetworkAccessManager *m_http = nullptr;
    QSslConfiguration m_tls;
    QSet<QString> m_trustedHosts;
    bool m_isOpen = false;
};
