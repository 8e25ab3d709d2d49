#include "portal/auto_login_helper.h"
#include "settings/preferences/keychain_credential_store.h"

#include "fake_platform.h"
#include "silent_secret_service.h"

#include <QTest>

using namespace std::chrono_literals;

// The automatic-login password where the keyring never answers: the copy in
// clear leaves the preferences all the same, and the password serves this run
// only.
class TestAutoLoginSilentKeyring : public SilentKeyringTest
{
    Q_OBJECT

private slots:
    void passwordLeavesThePreferencesForThisRunOnly()
    {
        InMemoryPreferences prefs;
        KeychainCredentialStore store(QStringLiteral("Tarvik Flow Test"), 300ms);
        prefs.setValue(AutoLoginHelper::enabledKey, true);
        prefs.setValue(AutoLoginHelper::emailKey, "pilot@example.com");
        prefs.setValue(AutoLoginHelper::passwordKey, "s3cret");

        AutoLoginHelper helper(prefs, store);
        QCOMPARE(QCoro::waitFor(helper.getAutoLoginData()).password, std::optional<QString>("s3cret"));
        QVERIFY(m_service.calls > 0);
        QVERIFY(!prefs.contains(AutoLoginHelper::passwordKey));
        QCOMPARE(QCoro::waitFor(helper.getAutoLoginData()).password, std::optional<QString>("s3cret"));

        QCoro::waitFor(helper.setAutoLogin("pilot@example.com", "n3w"));
        QCOMPARE(QCoro::waitFor(helper.getAutoLoginData()).password, std::optional<QString>("n3w"));
        QVERIFY(!prefs.all().values().contains(QVariant("n3w")));

        // The next run finds no password anywhere.
        AutoLoginHelper nextRun(prefs, store);
        QCOMPARE(QCoro::waitFor(nextRun.getAutoLoginData()).password, std::nullopt);
        QVERIFY(nextRun.isAutoLoginEnabled());
    }
};

QTEST_GUILESS_MAIN(TestAutoLoginSilentKeyring)
#include "tst_auto_login_silent_keyring.moc"
