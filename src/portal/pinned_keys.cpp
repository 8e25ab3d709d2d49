/*
 * Decides whether a TLS certificate may stand for a host by the digest of its public key, not by
 * who issued it. checkCertificate runs its tests in turn and the first that fails names the
 * verdict; the last one hashes the key bits taken from the DER and looks the digest up in the
 * host's pinned list. That list is the only state, and the constructor fills it.
 */
#include "portal/pinned_keys.h"

#include "portal/der_reader.h"

#include <QCryptographicHash>
#include <QSslCertificate>

PinnedKeys::PinnedKeys(const QHash<QString, QStringList> &digestsByHost)
{
    // Trimmed and lower-cased, a configured digest can equal the output of toHex().
    for (auto it = digestsByHost.begin(); it != digestsByHost.end(); ++it) {
        QStringList digests;
        for (const QString &digest : it.value())
            digests << digest.trimmed().toLower();
        m_digests.insert(it.key().toLower(), digests);
    }
}

bool PinnedKeys::accepts(const QString &host, const QString &digest) const
{
    // Only the host is folded to lower case here, so the digest must already be, as
    // publicKeyDigest returns it. An unlisted host yields an empty list and is refused.
    return !digest.isEmpty() && m_digests.value(host.toLower()).contains(digest);
}

QString publicKeyDigest(const QSslCertificate &certificate)
{
    const auto bits = subjectPublicKeyBits(certificate.toDer());
    if (!bits)
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(*bits, QCryptographicHash::Sha256).toHex());
}

namespace {

// The whole common name has to match: a name that merely begins with the
// host ("cn=portal.example.evil.net") names another host.
bool namesHost(const QSslCertificate &certificate, const QString &host)
{
    const QString wanted = host.toLower();
    for (const QString &name : certificate.subjectInfo(QSslCertificate::CommonName)) {
        const QString cn = name.toLower();
        if (cn == wanted || cn == QLatin1String("*.") + wanted || cn == QLatin1String("www.") + wanted)
            return true;
    }
    return false;
}

} // namespace

CertificateVerdict checkCertificate(const QSslCertificate &certificate, const QString &host,
                                    const PinnedKeys &pins, const QDateTime &now)
{
    if (certificate.isNull())
        return CertificateVerdict::noCertificate;
    if (!namesHost(certificate, host))
        return CertificateVerdict::wrongSubject;
    if (now < certificate.effectiveDate() || now > certificate.expiryDate())
        return CertificateVerdict::outsideValidity;
    const QString digest = publicKeyDigest(certificate);
    if (digest.isEmpty())
        return CertificateVerdict::noPublicKey;
    return pins.accepts(host, digest) ? CertificateVerdict::accepted : CertificateVerdict::notPinned;
}
