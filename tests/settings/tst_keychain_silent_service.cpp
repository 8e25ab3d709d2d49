#include "settings/preferences/keychain_credential_store.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTest>

#include <qcoro/qcorotask.h>

using Result = CredentialStore::Result;
using namespace std::chrono_literals;

namespace {

const QString kBusName = QStringLiteral("silent-secret-service");

// A Secret Service that takes every call and never answers, like a keyring
// whose unlock prompt nobody answers.
class SilentService final : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

enum class Operation { read, write, remove };

} // namespace

Q_DECLARE_METATYPE(Operation)

// Runs on a private session bus (dbus-run-session) that holds the silent
// service and no keyring.
class TestKeychainSilentService : public QObject
{
    Q_OBJECT

    SilentService m_service;

private slots:
    void initTestCase()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kBusName);
        if (!bus.isConnected())
            QSKIP("needs a private session bus (run it through ctest)");
        QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &m_service, QDBusConnection::SubPath));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
    }

    void cleanupTestCase()
    {
        // The bus fails the calls still waiting, so the abandoned jobs end and go.
        QDBusConnection::disconnectFromBus(kBusName);
        QTest::qWait(1000);
    }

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
