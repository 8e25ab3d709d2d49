/*
 * Tests how a certificate is accepted or refused by host name, validity dates and pinned public
 * key, and the byte walk that finds the key inside a certificate. The fixture has to be set up
 * first, as it supplies the certificate files and the expected digests. Table rows name a file, a
 * host and pins; the test turns these into a key list and compares one verdict. The DER rows need
 * no fixture data and go straight to the parser.
 */
#include "portal/der_reader.h"
#include "portal/pinned_keys.h"

#include "portal_fixture.h"

#include <QSslCertificate>
#include <QTest>

// Both types travel as table columns, which Qt Test stores as QVariant, so the meta-type system
// must know them.
Q_DECLARE_METATYPE(CertificateVerdict)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

// The certificate check on the certificates of scripts/portal_certificates.sh,
// and the DER walk on hand-made bytes.
class TestPinnedKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none of them runs without the
        // fixture.
        QVERIFY(m_fixture.setUp());
    }

    void digestMatchesOpenssl()
    {
        // The digests were computed by openssl from the certificates themselves.
        QCOMPARE(publicKeyDigest(certificate("good.pem")), m_fixture.digestA);
        // Same digest as good.pem although the certificate differs: only the key counts, so a new
        // certificate for the same key keeps its pin.
        QCOMPARE(publicKeyDigest(certificate("www.pem")), m_fixture.digestA);
        QCOMPARE(publicKeyDigest(certificate("swapped.pem")), m_fixture.digestB);
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("pins"); // "A", "B" or a literal digest
        QTest::addColumn<CertificateVerdict>("expected");

        const auto ok = CertificateVerdict::accepted;
        QTest::newRow("pinned key") << "good.pem" << "localhost" << QStringList{"A"} << ok;
        QTest::newRow("host in other case") << "good.pem" << "LocalHost" << QStringList{"A"} << ok;
        QTest::newRow("one of several pins") << "good.pem" << "localhost" << QStringList{"B", "A"} << ok;
        QTest::newRow("www before the host") << "www.pem" << "localhost" << QStringList{"A"} << ok;
        QTest::newRow("another host's name") << "other.pem" << "localhost" << QStringList{"A"}
                                             << CertificateVerdict::wrongSubject;
        QTest::newRow("name only begins with the host")
            << "good.pem" << "local" << QStringList{"A"} << CertificateVerdict::wrongSubject;
        QTest::newRow("expired") << "expired.pem" << "localhost" << QStringList{"A"}
                                 << CertificateVerdict::outsideValidity;
        QTest::newRow("not yet valid") << "future.pem" << "localhost" << QStringList{"A"}
                                       << CertificateVerdict::outsideValidity;
        QTest::newRow("other key") << "swapped.pem" << "localhost" << QStringList{"A"}
                                   << CertificateVerdict::notPinned;
        QTest::newRow("empty pin list refuses all") << "good.pem" << "localhost" << QStringList{}
                                                    << CertificateVerdict::notPinned;
        QTest::newRow("empty digest text") << "good.pem" << "localhost" << QStringList{""}
                                           << CertificateVerdict::notPinned;
        QTest::newRow("no certificate") << "missing.pem" << "localhost" << QStringList{"A"}
                                        << CertificateVerdict::noCertificate;
    }

    void verdicts()
    {
        QFETCH(QString, file);
        QFETCH(QString, host);
        QFETCH(QStringList, pins);
        QFETCH(CertificateVerdict, expected);
        // The letters become the fixture's digests; other text, such as the empty one, goes
        // through unchanged as a literal pin.
        for (QString &pin : pins) {
            if (pin == QLatin1String("A"))
                pin = m_fixture.digestA;
            else if (pin == QLatin1String("B"))
                pin = m_fixture.digestB;
        }
        // Both names get the same pins, so the row with host "local" can be refused only for its
        // subject and not for lack of pins.
        const PinnedKeys keys({{QStringLiteral("localhost"), pins}, {QStringLiteral("local"), pins}});
        QCOMPARE(checkCertificate(certificate(file), host, keys, QDateTime::currentDateTimeUtc()), expected);
    }

    void pinsForAnotherHostDoNotCount()
    {
        // Name, dates and key would pass here; the pin is filed under portal.example, so the
        // lookup for localhost finds nothing.
        const PinnedKeys keys({{QStringLiteral("portal.example"), {m_fixture.digestA}}});
        QCOMPARE(checkCertificate(certificate("good.pem"), "localhost", keys, QDateTime::currentDateTimeUtc()),
                 CertificateVerdict::notPinned);
    }

    void validityBoundsCount()
    {
        // The certificate's own dates serve as the clock, so the result does not depend on the day
        // of the run. Both end points are inclusive; one second after expiry is already too late.
        const QSslCertificate expired = certificate("expired.pem");
        const PinnedKeys keys({{QStringLiteral("localhost"), {m_fixture.digestA}}});
        QCOMPARE(checkCertificate(expired, "localhost", keys, expired.effectiveDate()), CertificateVerdict::accepted);
        QCOMPARE(checkCertificate(expired, "localhost", keys, expired.expiryDate()), CertificateVerdict::accepted);
        QCOMPARE(checkCertificate(expired, "localhost", keys, expired.expiryDate().addSecs(1)),
                 CertificateVerdict::outsideValidity);
    }

    void publicKeyBits_data()
    {
        QTest::addColumn<QByteArray>("der");
        QTest::addColumn<std::optional<QByteArray>>("expected");

        // SEQUENCE { SEQUENCE { SEQUENCE {}, BIT STRING 00 AB } } inside the certificate SEQUENCE.
        const QByteArray spki = QByteArray::fromHex("3006" "3000" "030200ab");
        // Adds two SEQUENCE headers with one-byte lengths: the 8 bytes of spki become 30 08 plus
        // 8, then 30 0a plus 10, 12 bytes in all. Short-form lengths end at 127, so tbs may hold
        // at most 125 bytes.
        const auto wrap = [](const QByteArray &tbs) {
            const QByteArray inner = char(0x30) + QByteArray(1, char(tbs.size())) + tbs;
            return char(0x30) + QByteArray(1, char(inner.size())) + inner;
        };
        // The leading 00 is the BIT STRING's count of unused bits; the parser hands it back along
        // with the key bytes.
        const std::optional<QByteArray> bits = QByteArray::fromHex("00ab");
        const std::optional<QByteArray> none;
        QTest::newRow("minimal") << wrap(spki) << bits;
        // The name is a SEQUENCE too, but starts with a SET, so the walk has to pass it and go on
        // to the key.
        QTest::newRow("after version, serial and a name")
            << wrap(QByteArray::fromHex("a003020102" "020101" "3004" "3102" "0500") + spki) << bits;
        QTest::newRow("long-form tag skipped") << wrap(QByteArray::fromHex("1f810100") + spki) << bits;
        QTest::newRow("long-form length") << QByteArray::fromHex("30810a" "3008") + spki << bits;
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("not a sequence") << QByteArray::fromHex("0400") << none;
        QTest::newRow("truncated") << wrap(spki).chopped(1) << none;
        QTest::newRow("length past the end") << QByteArray::fromHex("30ff") << none;
        QTest::newRow("indefinite length") << QByteArray::fromHex("3080" "0000") << none;
        QTest::newRow("five length octets") << QByteArray::fromHex("3085ffffffffff") << none;
        // As a signed 32-bit number this length would be -1 and could slip under a check against
        // the remaining size.
        QTest::newRow("huge four-octet length") << QByteArray::fromHex("3084ffffffff00") << none;
        QTest::newRow("tag cut off") << QByteArray::fromHex("1f81") << none;
        QTest::newRow("no public key") << wrap(QByteArray::fromHex("020101" "3000")) << none;
        QTest::newRow("empty bit string") << wrap(QByteArray::fromHex("3004" "3000" "0300")) << none;
        QTest::newRow("bit string first") << wrap(QByteArray::fromHex("3006" "030200ab" "3000")) << none;
    }

    void publicKeyBits()
    {
        QFETCH(QByteArray, der);
        QFETCH(std::optional<QByteArray>, expected);
        QCOMPARE(subjectPublicKeyBits(der), expected);
    }

private:
    QSslCertificate certificate(const char *file) const { return certificate(QString::fromLatin1(file)); }
    QSslCertificate certificate(const QString &file) const { return QSslCertificate(m_fixture.read(file), QSsl::Pem); }

    PortalFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestPinnedKeys)
#include "tst_pinned_keys.moc"
