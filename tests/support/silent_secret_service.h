#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QObject>
#include <QString>
#include <QTest>

// A Secret Service that takes every call and never answers, like a keyring
// whose unlock prompt nobody answers. It goes on the private session bus of
// the test (dbus-run-session with tests/settings/silent_bus.conf), which
// starts no keyring of its own.
class SilentSecretService final : public QDBusVirtualObject
{
public:
    static inline const QString busName = QStringLiteral("silent-secret-service");

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override
    {
        ++calls;
        return true;
    }

    // False when there is no session bus to go on.
    bool start()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, busName);
        return bus.isConnected() && bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath)
            && bus.registerService(QStringLiteral("org.freedesktop.secrets"));
    }

    // The bus fails the calls still waiting, so abandoned jobs end.
    static void stop() { QDBusConnection::disconnectFromBus(busName); }

    int calls = 0;
};

// The frame of a test that runs against the silent service: skipped outside
// its private bus, which ends with the test.
class SilentKeyringTest : public QObject
{
    Q_OBJECT

protected:
    SilentSecretService m_service;

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::connectToBus(QDBusConnection::SessionBus, SilentSecretService::busName).isConnected())
            QSKIP("needs a private session bus (run it through ctest)");
        QVERIFY(m_service.start());
    }

    void cleanupTestCase()
    {
        SilentSecretService::stop();
        QTest::qWait(1000);
    }
};
