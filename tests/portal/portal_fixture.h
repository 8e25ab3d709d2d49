#pragma once

#include "portal/fwnetwork.h"
#include "portal_stand_in.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// Throw-away certificates made by scripts/portal_certificates.sh (openssl only),
// and a stand-in portal on loopback showing one of them.
class PortalFixture
{
public:
    // For initTestCase: fails the test when the certificates or the stand-in are not ready.
    bool setUp()
    {
        const QString failed = start();
        if (!failed.isEmpty())
            qWarning("portal fixture: %s", qPrintable(failed));
        return failed.isEmpty();
    }

    // Empty when everything is ready; otherwise why not.
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        QProcess make;
        make.start(QStringLiteral("bash"), {QStringLiteral(TARVIK_SOURCE_DIR "/scripts/portal_certificates.sh"), m_dir.path()});
        if (!make.waitForFinished(60000) || make.exitCode() != 0)
            return QStringLiteral("making certificates failed: ") + QString::fromLocal8Bit(make.readAllStandardError());
        digestA = QString::fromLatin1(read("digest_a.txt").trimmed());
        digestB = QString::fromLatin1(read("digest_b.txt").trimmed());
        if (digestA.size() != 64 || digestB.size() != 64)
            return QStringLiteral("no digests");
        if (!show("good.pem") || !standIn.listen())
            return QStringLiteral("stand-in did not start");
        return {};
    }

    // Between test functions: no set replies, no recorded requests, the good certificate.
    bool reset()
    {
        standIn.clearReplies();
        standIn.requests.clear();
        return show(QStringLiteral("good.pem"));
    }

    QByteArray read(const QString &name) const
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The stand-in shows this certificate (with its key) from the next connection on.
    bool show(const QString &certificate)
    {
        const QByteArray key = read(certificate == QLatin1String("swapped.pem") ? QStringLiteral("key_b.pem")
                                                                                : QStringLiteral("key_a.pem"));
        return standIn.setCertificate(read(certificate), key);
    }

    // The stand-in's address with key A pinned for it, unless told otherwise.
    PortalEndpoint endpoint(std::optional<QStringList> digests = std::nullopt) const
    {
        PortalEndpoint endpoint;
        endpoint.host = QStringLiteral("localhost");
        endpoint.port = standIn.port();
        endpoint.pins = PinnedKeys({{endpoint.host, digests.value_or(QStringList{digestA})}});
        return endpoint;
    }

    QList<PortalStandIn::Request> requestsNamed(const QString &name) const
    {
        QList<PortalStandIn::Request> found;
        for (const auto &request : standIn.requests) {
            if (request.name() == name)
                found << request;
        }
        return found;
    }

    QString digestA;
    QString digestB;
    PortalStandIn standIn;

private:
    QTemporaryDir m_dir;
};
