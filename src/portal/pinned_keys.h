#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

class QSslCertificate;

// For each host, the public keys its certificate may carry, each as the
// SHA-256 digest of the key's BIT STRING content (64 lower-case hex digits).
// A host without digests, or with an empty list, accepts no certificate.
class PinnedKeys
{
public:
    PinnedKeys() = default;
    explicit PinnedKeys(const QHash<QString, QStringList> &digestsByHost);

    bool accepts(const QString &host, const QString &digest) const;
    // Whether any key is pinned for host (else every connection is refused).
    bool hasKeysFor(const QString &host) const { return !m_digests.value(host).isEmpty(); }

private:
    QHash<QString, QStringList> m_digests;
};

enum class CertificateVerdict { accepted, noCertificate, wrongSubject, outsideValidity, noPublicKey, notPinned };

// The digest of the certificate's public key as above; empty when its DER
// holds no subject public key.
QString publicKeyDigest(const QSslCertificate &certificate);

// Whether a certificate may stand for host: a common name that is the host,
// "*." or "www." before it; now within its validity (both bounds count); its
// public key pinned for the host.
CertificateVerdict checkCertificate(const QSslCertificate &certificate, const QString &host,
                                    const PinnedKeys &pins, const QDateTime &now);
