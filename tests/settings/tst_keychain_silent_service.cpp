#include "settings/preferences/keychain_credential_store.h"

#include "silent_secret_service.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTest>

#include <qcoro/qcorotask.h>

using Result = CredentialStore::Result;
using namespace std::chrono_literals;

namespace {

enum class Operation { read, write, remove };

} // namespace

Q_DECLARE_METATYPE(Operation)

// Runs on a private session bus (dbus-run-session) that holds the silent
// service and no keyring.
class TestKeychainSilentService : public SilentKeyringTest
{
    Q_OBJECT

private slots:
    void anUnansweredJobEndsUnavailable_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("read") << Operation::read;
        QTest::newRow("write") << Operation::write;
        QTest::newRow("remove") << Operation::remove;
    }
    void anUnansweredJobEndsUnavailable()
    {
        QFETCH(Operation, operation);
        KeychainCredentialStore store(QStringLiteral("Tarvik Flow Test"), 300ms);
        QElapsedTimer clock;
        clock.start();
        Result result = Result::Ok;
        switch (operation) {
        case Operation::read:
            result = QCoro::waitFor(store.read(QStringLiteral("pin"))).result;
            break;
        case Operation::write:
            result = QCoro::waitFor(store.write(QStringLiteral("pin"), QStringLiteral("1234")));
            break;
        case Operation::remove:
            result = QCoro::waitFor(store.remove(QStringLiteral("pin")));
            break;
        }
        // The keyring library waits on the service's first answer for every job.
        QVERIFY(m_service.calls > 0);
        QCOMPARE(result, Result::Unavailable);
        // Well before the bus gives up on the call by itself (25 s).
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestKeychainSilentService)
#include "tst_keychain_silent_service.moc"
