/*
 * Drives the keychain-backed store through a real keyring: first by itself, then through the
 * settings object that keeps its PIN there. Each call blocks in QCoro::waitFor until its coroutine
 * ends, so the steps of a test run strictly in order. Entries may stay behind after a test; the
 * tests keep apart by using different service names.
 */
#include "settings/app_settings.h"
#include "settings/preferences/keychain_credential_store.h"

#include "fake_platform.h"
#include "private_keyring.h"

#include <QTest>

using Result = CredentialStore::Result;

// Runs against the Secret Service that with_keyring.sh starts for this test
// alone; the service name keeps it apart from anything else in that keyring.
class TestKeychainCredentialStore : public QObject
{
    Q_OBJECT

private slots:
    // A skip here makes QtTest skip the whole class, so no test runs without the private keyring.
    void initTestCase()
    {
        if (const auto why = privateKeyringMissing())
            QSKIP(why->constData());
    }

    void writeReadOverwriteRemove()
    {
        KeychainCredentialStore store(QStringLiteral("Tarvik Flow Test"));
        QCOMPARE(QCoro::waitFor(store.read("pin")).result, Result::NotFound);

        QCOMPARE(QCoro::waitFor(store.write("pin", "1234")), Result::Ok);
        CredentialStore::ReadResult r = QCoro::waitFor(store.read("pin"));
        QCOMPARE(r.result, Result::Ok);
        QCOMPARE(r.secret, QStringLiteral("1234"));

        QCOMPARE(QCoro::waitFor(store.write("pin", QString::fromUtf8("ä 9"))), Result::Ok);
        QCOMPARE(QCoro::waitFor(store.read("pin")).secret, QString::fromUtf8("ä 9"));

        QCOMPARE(QCoro::waitFor(store.remove("pin")), Result::Ok);
        QCOMPARE(QCoro::waitFor(store.read("pin")).result, Result::NotFound);
        // The entry is already gone: removing a missing key counts as Ok, not NotFound.
        QCOMPARE(QCoro::waitFor(store.remove("pin")), Result::Ok);
    }

    void keysAndServicesAreApart()
    {
        KeychainCredentialStore a(QStringLiteral("Tarvik Flow Test A"));
        KeychainCredentialStore b(QStringLiteral("Tarvik Flow Test B"));
        QCOMPARE(QCoro::waitFor(a.write("pin", "1111")), Result::Ok);
        QCOMPARE(QCoro::waitFor(a.write("other", "2222")), Result::Ok);
        QCOMPARE(QCoro::waitFor(b.read("pin")).result, Result::NotFound);
        QCOMPARE(QCoro::waitFor(a.read("pin")).secret, QStringLiteral("1111"));
    }

    void oldPinMovesIntoTheKeyring()
    {
        InMemoryPreferences prefs;
        prefs.setValue("ble_pin", "4321");
        KeychainCredentialStore store(QStringLiteral("Tarvik Flow Test Move"));
        {
            // Loading does the move. The scope ends this object before the next one loads, so the
            // second 4321 cannot come from its memory, nor from the preferences, which no longer
            // hold the key.
            AppSettings settings(prefs, store);
            QCoro::waitFor(settings.load());
            QCOMPARE(settings.blePin(), QStringLiteral("4321"));
        }
        QVERIFY(!prefs.contains("ble_pin"));
        AppSettings next(prefs, store);
        QCoro::waitFor(next.load());
        QCOMPARE(next.blePin(), QStringLiteral("4321"));
        QCoro::waitFor(next.setBlePin("8765"));
        QCOMPARE(QCoro::waitFor(store.read("ble_pin")).secret, QStringLiteral("8765"));
    }
};

QTEST_GUILESS_MAIN(TestKeychainCredentialStore)
#include "tst_keychain_credential_store.moc"
