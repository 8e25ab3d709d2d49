/*
 * Checks that the automatic-login password moves from the preferences into a real keyring, can be
 * read back by a new helper, and is replaced and removed there. One test goes through these steps
 * in order, each building on what the one before left in the keyring.
 */
#include "portal/auto_login_helper.h"
#include "settings/preferences/keychain_credential_store.h"

#include "fake_platform.h"
#include "private_keyring.h"

#include <QTest>

// The automatic-login password against the Secret Service that
// with_keyring.sh starts for this test alone.
class TestAutoLoginKeyring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Skipping here skips the whole class, so it never runs against another keyring.
        if (const auto why = privateKeyringMissing())
            QSKIP(why->constData());
    }

    void oldPreferenceMovesIntoTheKeyring()
    {
        InMemoryPreferences prefs;
        KeychainCredentialStore store(QStringLiteral("Tarvik Flow Test Portal"));
        prefs.setValue(AutoLoginHelper::enabledKey, true);
        prefs.setValue(AutoLoginHelper::emailKey, "pilot@example.com");
        // The non-ASCII letter shows that the text survives the keyring's encoding.
        prefs.setValue(AutoLoginHelper::passwordKey, "s3cret ä");
        {
            // The inner scope destroys this helper, and any password in its memory, before the
            // stores are checked.
            AutoLoginHelper helper(prefs, store);
            const AutoLoginData data = QCoro::waitFor(helper.getAutoLoginData());
            QCOMPARE(data.password, std::optional<QString>(QString::fromUtf8("s3cret ä")));
        }
        QVERIFY(!prefs.contains(AutoLoginHelper::passwordKey));
        QCOMPARE(QCoro::waitFor(store.read(AutoLoginHelper::passwordKey)).secret, QString::fromUtf8("s3cret ä"));

        // The next run reads it from the keyring alone.
        AutoLoginHelper nextRun(prefs, store);
        QCOMPARE(QCoro::waitFor(nextRun.getAutoLoginData()).password, std::optional<QString>(QString::fromUtf8("s3cret ä")));
        QCoro::waitFor(nextRun.setAutoLogin("other@example.com", "n3w"));
        QCOMPARE(QCoro::waitFor(store.read(AutoLoginHelper::passwordKey)).secret, QStringLiteral("n3w"));
        QCoro::waitFor(nextRun.clear());
        // Expects NotFound in particular, since a failed read would not prove the removal.
        QCOMPARE(QCoro::waitFor(store.read(AutoLoginHelper::passwordKey)).result, CredentialStore::Result::NotFound);
        QVERIFY(prefs.all().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAutoLoginKeyring)
#include "tst_auto_login_keyring.moc"
