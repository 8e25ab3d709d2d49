/*
 * Plays the portal as an HTTPS server on the loopback address. The bytes of each connection gather
 * in m_buffers until readFrom() can cut out a whole request, which it records in requests and
 * passes to answer(). A handler set for the command answers first; otherwise a small model does,
 * working on the accounts, sessions, devices and catalogue that the test fills. send() then writes
 * the reply on the same socket. A client can complete its handshake only after setCertificate()
 * has succeeded.
 */
#include "portal_stand_in.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QUrl>

namespace {

// Splits the raw body before decoding, so an encoded & or = inside a value does not cut it short:
// jsonData=%7B%22a%22%3A1%7D gives {"a":1}. The first field of that name wins, and a missing one
// gives an empty array.
QByteArray formField(const QByteArray &body, const QByteArray &name)
{
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0 || pair.left(eq) != name)
            continue;
        QByteArray value = pair.mid(eq + 1);
        // A plus stands for a space in form data. It is replaced before the percent decoding, so
        // that %2B still comes out as a plus.
        value.replace('+', ' ');
        return QByteArray::fromPercentEncoding(value);
    }
    return {};
}

// A status not listed, such as the 405 from answer(), gets a filler phrase; clients go by the
// number.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Looks the header up in lower case because readFrom() stores names that way. From "a=1;
// session=5f" it returns 5f, and without such a cookie an empty array.
QByteArray sessionCookie(const PortalStandIn::Request &request)
{
    for (const QByteArray &part : request.headers.value("cookie").split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.startsWith("session="))
            return trimmed.mid(8);
    }
    return {};
}

} // namespace

PortalStandIn::Reply PortalStandIn::Reply::json(const QJsonObject &object, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

PortalStandIn::Reply PortalStandIn::Reply::plain(int status, const QByteArray &body, const QByteArray &contentType)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

// Makes readFrom() send nothing and leave the connection open, so the client has to give up by
// itself.
PortalStandIn::Reply PortalStandIn::Reply::silence()
{
    Reply reply;
    reply.silent = true;
    return reply;
}

PortalStandIn::PortalStandIn(QObject *parent) : QObject(parent), m_server(new QSslServer(this))
{
    // QSslServer announces a connection once its handshake is done, so accept() gets sockets that
    // are already encrypted.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &PortalStandIn::accept);
    // A failed handshake (the client refused the certificate) just ends that connection.
    connect(m_server, &QSslServer::errorOccurred, this, [](QSslSocket *socket, QAbstractSocket::SocketError) {
        socket->deleteLater();
    });
}

PortalStandIn::~PortalStandIn() = default;

// Returns false and keeps the configuration in use when the certificate or the key cannot be read.
// It can be called again while listening, to change the certificate between requests.
bool PortalStandIn::setCertificate(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    const QSslCertificate certificate(certificatePem, QSsl::Pem);
    // QSslKey must be told the algorithm, so the PEM is tried as an elliptic curve key first and
    // then as RSA.
    QSslKey key(keyPem, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull())
        return false;
    m_tls = QSslConfiguration::defaultConfiguration();
    m_tls.setLocalCertificate(certificate);
    m_tls.setPrivateKey(key);
    m_tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_tls.setProtocol(QSsl::TlsV1_2OrLater);
    // Offers HTTP/2 first, as a real service may: a client that asks for it
    // shows in Request::protocol.
    m_tls.setAllowedNextProtocols(
        {QByteArray(QSslConfiguration::ALPNProtocolHTTP2), QByteArray(QSslConfiguration::NextProtocolHttp1_1)});
    m_server->setSslConfiguration(m_tls);
    // Open connections were made under the earlier certificate; dropping them forces clients
    // through a new handshake.
    dropConnections();
    return true;
}

// Port 0 lets the system pick a free port, which port() then reports.
bool PortalStandIn::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

void PortalStandIn::stop()
{
    m_server->close();
    // Closing the server only ends listening; accepted sockets have to be dropped separately.
    dropConnections();
}

quint16 PortalStandIn::port() const
{
    return m_server->serverPort();
}

void PortalStandIn::dropConnections()
{
    const auto sockets = m_buffers.keys();
    m_buffers.clear();
    for (QSslSocket *socket : sockets) {
        // Detached first, so that abort() does not set off the disconnected handler from accept()
        // for a socket already being cleaned up here.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

// Shares one table with setHandler(), so the later call for a command replaces the earlier one.
// The reply is copied and serves every request until then.
void PortalStandIn::setReply(const QString &command, Reply reply)
{
    m_handlers.insert(command, [reply](const Request &) { return reply; });
}

void PortalStandIn::setHandler(const QString &command, std::function<Reply(const Request &)> handler)
{
    m_handlers.insert(command, std::move(handler));
}

// Commands go back to being answered by the model; accounts, sessions and recorded requests stay.
void PortalStandIn::clearReplies()
{
    m_handlers.clear();
}

// Only answerFromModel() asks this, so a handler set by the test replies without a session.
bool PortalStandIn::needsSession(const QString &command)
{
    static const QStringList commands{QStringLiteral("changePwdForUser"), QStringLiteral("deleteUser"),
                                      QStringLiteral("checkDeviceRegistration"), QStringLiteral("getDeviceInformation"),
                                      QStringLiteral("takeDeviceOwnership"), QStringLiteral("requestDeviceMovement"),
                                      QStringLiteral("getDataList"), QStringLiteral("commissionCatalogEntry"),
                                      QStringLiteral("getData")};
    return commands.contains(command);
}

void PortalStandIn::accept()
{
    while (QTcpSocket *pending = m_server->nextPendingConnection()) {
        auto *socket = qobject_cast<QSslSocket *>(pending);
        if (!socket) {
            pending->deleteLater();
            continue;
        }
        // The buffer has to exist before any read, since readFrom() ignores sockets that have
        // none.
        m_buffers.insert(socket, {});
        connect(socket, &QIODevice::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes that came in before readyRead was connected might bring no further signal, so they
        // are read now.
        readFrom(socket);
    }
}

// A request may arrive in pieces and several may arrive together, so bytes are appended to the
// buffer and the loop takes out whole requests until one is incomplete.
void PortalStandIn::readFrom(QSslSocket *socket)
{
    if (!m_buffers.contains(socket))
        return;
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes below.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Only the first colon separates, so a value such as localhost:8443 stays whole.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // No length header means no body. With the header end at 120 and a length of 30, the
        // request is complete at 120 + 4 + 30 = 154 bytes.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        request.jsonData = formField(request.body, "jsonData");
        request.protocol = socket->sslConfiguration().nextNegotiatedProtocol();
        request.command = QJsonDocument::fromJson(request.jsonData).object();
        // Recorded before it is answered, so requests that meet silence are listed too.
        requests.append(request);

        const Reply reply = answer(request);
        if (reply.silent)
            return;
        send(socket, reply, request.headers.value("connection").toLower() != "close");
    }
}

// An announced length lets a test fake a broken download: with 1000 announced and 10 bytes in the
// body, the client still expects 990 when the connection closes.
void PortalStandIn::send(QSslSocket *socket, const Reply &reply, bool keepAlive)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.announcedLength.value_or(int(reply.body.size()))) + "\r\n";
    // After a made-up length the client could not tell where the next reply begins, so the
    // connection is not reused.
    keepAlive = keepAlive && !reply.announcedLength;
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    socket->write(out + reply.body);
    // Qt writes out the pending bytes before it closes the connection.
    if (!keepAlive)
        socket->disconnectFromHost();
}

// Handlers come before the path check, so a test can answer a command on another path, for
// instance after a redirect. They still see POST requests only.
PortalStandIn::Reply PortalStandIn::answer(const Request &request)
{
    if (request.method != "POST")
        return Reply::plain(405, {});
    if (const auto handler = m_handlers.value(request.name()))
        return handler(request);
    if (request.path != "/1.1/")
        return Reply::plain(404, "not found", "text/plain");
    return answerFromModel(request);
}

PortalStandIn::Reply PortalStandIn::answerFromModel(const Request &request)
{
    const QJsonObject &c = request.command;
    const QString name = request.name();
    // An empty login means that the cookie is missing or its session is unknown.
    const QString login = sessions.value(sessionCookie(request));
    if (needsSession(name) && login.isEmpty())
        return Reply::json({{"result", false}, {"error", "not logged in"}}, 403);

    if (name == QLatin1String("open"))
        return Reply::json({{"success", true}, {"version", QJsonObject{{"major", 1}, {"minor", 1}, {"patch", 0}}}});
    if (name == QLatin1String("close"))
        return Reply::json({{"result", true}});
    if (name == QLatin1String("signOff")) {
        sessions.remove(sessionCookie(request));
        return Reply::json({{"result", true}});
    }
    if (name == QLatin1String("authenticate")) {
        const QString user = c.value("login").toString();
        const auto account = accounts.constFind(user);
        // createAccount leaves accounts "unconfirmed", so a new one cannot sign in until the test
        // sets its status to "active". A refusal is still a 200, with result false.
        const bool ok = account != accounts.constEnd() && account->password == c.value("password").toString()
            && account->status == QLatin1String("active");
        Reply reply = Reply::json({{"result", ok}});
        if (ok) {
            // Each sign-in gets its own random session, so one user can hold several at once.
            const QByteArray session = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
            sessions.insert(session, user);
            reply.headers.append({"Set-Cookie", "session=" + session + "; Path=/; Secure; HttpOnly"});
        }
        return reply;
    }
    if (name == QLatin1String("getUserInformation")) {
        const auto account = accounts.constFind(c.value("name").toString());
        if (account == accounts.constEnd())
            return Reply::json({{"result", false}});
        return Reply::json({{"result", true}, {"user", QJsonObject{{"status", account->status}}}});
    }
    if (name == QLatin1String("createAccount")) {
        const QString user = c.value("login").toString();
        // Here result is a number, not a boolean: 1 for a name already taken, 0 with status 201
        // for a new account.
        if (accounts.contains(user))
            return Reply::json({{"result", 1}});
        accounts.insert(user, Account{c.value("password").toString(), QStringLiteral("unconfirmed")});
        return Reply::json({{"result", 0}}, 201);
    }
    if (name == QLatin1String("recoverPassword"))
        return Reply::json({{"result", true}});
    if (name == QLatin1String("changePwdForUser")) {
        // A session may change only its own account; another login gets a 403.
        if (c.value("login").toString() != login)
            return Reply::json({{"result", false}}, 403);
        accounts[login].password = c.value("password").toString();
        return Reply::json({{"result", true}});
    }
    if (name == QLatin1String("deleteUser")) {
        if (c.value("login").toString() != login)
            return Reply::json({{"result", false}}, 403);
        accounts.remove(login);
        return Reply::json({{"result", true}});
    }
    const QString uid = c.value("uid").toString();
    if (name == QLatin1String("checkDeviceRegistration")) {
        // A device counts as registered as soon as it is in devices.
        const bool exists = devices.contains(uid);
        return Reply::json({{"result", true},
                            {"device", QJsonObject{{"exists", exists}, {"selfRegistered", exists},
                                                   {"takeOwnership", false}, {"requestOwnership", false},
                                                   {"moveRequested", false}}}});
    }
    if (name == QLatin1String("getDeviceInformation")) {
        if (!devices.contains(uid))
            return Reply::json({{"result", false}});
        return Reply::json({{"result", true}, {"device", QJsonObject{{"features", devices.value(uid).features}}}});
    }
    if (name == QLatin1String("takeDeviceOwnership") || name == QLatin1String("requestDeviceMovement")) {
        // Adds an unknown device with a default record and puts a known one back unchanged, so its
        // features survive.
        devices.insert(uid, devices.value(uid));
        return Reply::json({{"result", true}});
    }
    if (name == QLatin1String("getDataList")) {
        QJsonArray list;
        for (const Firmware &firmware : catalogue)
            list.append(firmware.entry);
        return Reply::json({{"result", true}, {"dataList", list}});
    }
    // Needs an entry with that id whose status is "available". The image is stored under a new
    // data id for getData, while the entry keeps its status and can be commissioned again.
    if (name == QLatin1String("commissionCatalogEntry")) {
        for (const Firmware &firmware : catalogue) {
            if (firmware.entry.value("id").toInt() == c.value("catalogId").toInt()
                && firmware.entry.value("status").toString() == QLatin1String("available")) {
                const int dataId = m_nextDataId++;
                m_commissioned.insert(dataId, firmware.image);
                return Reply::json({{"result", true}, {"customDataId", dataId}});
            }
        }
        return Reply::json({{"result", false}});
    }
    if (name == QLatin1String("getData")) {
        // The id is either one handed out by commissionCatalogEntry or that of a catalogue entry
        // already "done"; if both match, the catalogue's image is sent.
        const int dataId = c.value("dataId").toInt();
        QByteArray image = m_commissioned.value(dataId);
        for (const Firmware &firmware : catalogue) {
            if (firmware.entry.value("id").toInt() == dataId && firmware.entry.value("status").toString() == QLatin1String("done"))
                image = firmware.image;
        }
        // An unknown id and an empty image both end here.
        if (image.isEmpty())
            return Reply::plain(404, "no such data", "text/plain");
        return Reply::plain(200, image, "application/octet-stream");
    }
    return Reply::json({{"result", false}, {"error", "unknown command"}}, 400);
}
