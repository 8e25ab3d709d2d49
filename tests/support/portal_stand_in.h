#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <optional>

class QSslServer;
class QSslSocket;

// A stand-in for the maker's portal: HTTPS/1.1 on a loopback port with a
// throw-away certificate, answering every command of the web service from a
// small model of accounts, devices and a firmware catalogue. Tests replace the
// answer of any command and read every request it received. It runs on the
// caller's event loop.
class PortalStandIn : public QObject
{
    Q_OBJECT

public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        // Never answer (for time-outs).
        bool silent = false;
        // Announce this length, send the body and close the connection: a
        // reply cut off on its way.
        std::optional<int> announcedLength;

        static Reply json(const QJsonObject &object, int status = 200);
        static Reply plain(int status, const QByteArray &body, const QByteArray &contentType = "text/plain");
        static Reply silence();
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QByteArray jsonData; // the form field, decoded
        QByteArray protocol; // agreed in the handshake (ALPN); empty when none was asked for
        QJsonObject command;
        QString name() const { return command.value(QLatin1String("command")).toString(); }
    };

    struct Account {
        QString password;
        QString status = QStringLiteral("active");
    };

    struct Device {
        int features = 0;
    };

    struct Firmware {
        QJsonObject entry;  // as listed in dataList
        QByteArray image;   // served by getData once commissioned or done
    };

    explicit PortalStandIn(QObject *parent = nullptr);
    ~PortalStandIn() override;

    // Certificate and key as PEM; takes effect for new connections, and every
    // open connection is dropped so that the next request shows it.
    bool setCertificate(const QByteArray &certificatePem, const QByteArray &keyPem);
    bool listen(quint16 port = 0);
    // Stops listening and drops every connection: the service is unreachable.
    void stop();
    quint16 port() const;
    void dropConnections();

    // A fixed answer for one command, or a function of the request.
    void setReply(const QString &command, Reply reply);
    void setHandler(const QString &command, std::function<Reply(const Request &)> handler);
    void clearReplies();

    QList<Request> requests;
    QHash<QString, Account> accounts;
    QHash<QString, Device> devices; // by uid
    QList<Firmware> catalogue;     // ids of "available" entries are catalogue ids
    // Sessions the stand-in handed out (the cookie value) and their login.
    QHash<QByteArray, QString> sessions;

    // Names, by default, of the commands that need a logged-in session.
    static bool needsSession(const QString &command);

private:
    void accept();
    void readFrom(QSslSocket *socket);
    Reply answer(const Request &request);
    Reply answerFromModel(const Request &request);
    void send(QSslSocket *socket, const Reply &reply, bool keepAlive);

    QSslServer *m_server;
    QSslConfiguration m_tls;
    QHash<QString, std::function<Reply(const Request &)>> m_handlers;
    QHash<QSslSocket *, QByteArray> m_buffers;
    int m_nextDataId = 9000;
    QHash<int, QByteArray> m_commissioned; // data id -> image
};
