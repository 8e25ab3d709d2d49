// The BLE transport's connect and scan sequences over a central in memory,
// on the manual clock.
#include "link/ble_native.h"

#include "coro_test.h"
#include "manual_scheduler.h"

#include <QTest>

namespace {

// A BLE central in memory with one adapter-like peripheral behind it.
class FakeCentral final : public BleCentral
{
public:
    // Picks the branch of connectDevice. It is read only after the request delay of requestMs, so
    // a test sets it before that delay has run out.
    enum class Answer {
        Connects,           // confirms the connection during the request
        RequestFails,       // the request itself fails with requestError
        NeverConfirms,      // the request returns, no event ever comes
        DropsDuringSetup,   // the request returns, then "disconnected"
        ErrorDuringSetup,   // the request returns, then an error event
    };
    // atMs counts from the call of startScan, not from the start of the test.
    struct Sighting {
        BleDevice device;
        int atMs;
    };

    explicit FakeCentral(Scheduler &scheduler) : m_scheduler(scheduler) {}

    QCoro::Task<BleAdapterState> adapterState() override { co_return state; }

    // A set scanError replaces the sightings: the method returns before any of them is scheduled,
    // so a failing scan finds nothing.
    void startScan() override
    {
        ++scanStarts;
        scanning = true;
        if (!scanError.isEmpty()) {
            m_scheduler.callLater(100, this, [this] { Q_EMIT scanFailed(scanError); });
            return;
        }
        for (const Sighting &s : std::as_const(sightings)) {
            // The device is copied into the callback, since s is gone by the time the clock
            // reaches atMs.
            m_scheduler.callLater(s.atMs, this, [this, device = s.device] {
                // stopScan cancels no timers, it just clears the flag. The check when the timer
                // fires is what keeps a sighting due after the stop from being reported.
                if (scanning)
                    Q_EMIT deviceFound(device);
            });
        }
    }
    void stopScan() override { scanning = false; }

    // The returned text is the error of the request, empty when the request was accepted. That
    // says nothing about the link itself, which is confirmed or lost through connectionChanged and
    // connectionError. The device is taken by value so that it lives in the coroutine over the
    // sleep.
    QCoro::Task<QString> connectDevice(BleDevice device) override
    {
        connectRequests.append(device);
        co_await m_scheduler.sleep(requestMs);
        switch (answer) {
        case Answer::Connects:
            connected = true;
            // Emitted before the request returns, so a caller that starts to listen only after
            // awaiting the request would miss its confirmation.
            Q_EMIT connectionChanged(true);
            break;
        case Answer::RequestFails:
            co_return requestError;
        case Answer::NeverConfirms:
            break;
        case Answer::DropsDuringSetup:
            // Goes through the clock so that the request has already returned without an error
            // when the link drops, 300 ms later.
            m_scheduler.callLater(300, this, [this] { Q_EMIT connectionChanged(false); });
            break;
        case Answer::ErrorDuringSetup:
            m_scheduler.callLater(300, this, [this] { Q_EMIT connectionError(QStringLiteral("link lost")); });
            break;
        }
        co_return QString();
    }
    // Counts calls made without a link too, and emits no connectionChanged. It leaves open as it
    // is: closing the characteristic is a separate step the transport has to take.
    void disconnectDevice() override
    {
        ++disconnects;
        connected = false;
    }

    QList<QBluetoothUuid> knownServices() const override { return m_known; }
    // Succeeds whatever services holds. A missing service shows up one step later, in
    // openCharacteristic.
    QCoro::Task<QString> discoverServices() override
    {
        ++discoveries;
        co_await m_scheduler.sleep(50);
        m_known = services;
        co_return QString();
    }
    // Looks in m_known and not in services, so opening before a discovery or preloadServices ends
    // in "Service not found" even for the right service. The service is checked before the
    // characteristic, which decides the error when both are absent.
    QCoro::Task<QString> openCharacteristic(QBluetoothUuid service, QBluetoothUuid characteristic) override
    {
        if (!m_known.contains(service))
            co_return QStringLiteral("Service not found");
        if (!characteristics.contains(characteristic))
            co_return QStringLiteral("Characteristic not found");
        open = true;
        co_return QString();
    }
    bool hasCharacteristic() const override { return open; }
    // Records the call and sets the flag even when notifyError is set; the refusal is in the
    // returned text alone.
    QCoro::Task<QString> setNotifications(bool enabled) override
    {
        events.append(enabled ? QStringLiteral("notify on") : QStringLiteral("notify off"));
        notifying = enabled;
        co_return notifyError;
    }
    // Noted twice: events keeps the order relative to the notification switches, writes keeps the
    // raw bytes for comparison.
    QCoro::Task<QString> writeWithoutResponse(QByteArray bytes) override
    {
        events.append(QStringLiteral("write ") + QString::fromLatin1(bytes.toHex()));
        writes.append(bytes);
        co_return QString();
    }
    void closeCharacteristic() override { open = false; }

    // Emits even while notifying is false, so a test can check that the transport itself ignores
    // values that come too late.
    void notifyValue(const QByteArray &value) { Q_EMIT valueNotified(value); }
    // Sends just the event; connected stays as it was.
    void dropLink() { Q_EMIT connectionChanged(false); }
    void preloadServices() { m_known = services; }

    BleAdapterState state = BleAdapterState::PoweredOn;
    QList<Sighting> sightings;
    QString scanError;
    Answer answer = Answer::Connects;
    QString requestError = QStringLiteral("device unreachable");
    int requestMs = 100;
    // With these defaults and Answer::Connects a plain connect succeeds. Tests take entries away
    // to make openCharacteristic fail.
    QList<QBluetoothUuid> services{BleNativeImpl::kServiceUuid};
    QList<QBluetoothUuid> characteristics{BleNativeImpl::kCharacteristicUuid};
    QString notifyError;

    QList<BleDevice> connectRequests;
    QStringList events;
    QList<QByteArray> writes;
    bool scanning = false;
    bool connected = false;
    bool open = false;
    bool notifying = false;
    int scanStarts = 0;
    int discoveries = 0;
    int disconnects = 0;

private:
    // Held by reference and used by pending timers and sleeps, so the scheduler has to outlive the
    // central.
    Scheduler &m_scheduler;
    QList<QBluetoothUuid> m_known;
};

const BleDevice kAdapter{QStringLiteral("AA:BB:CC:DD:EE:01"), QStringLiteral("TRENLOK")};
const QByteArray kGreeting("AT\r\n");

} // namespace

// Each test gets its own central and transport, while the clock is shared. The pattern is to start
// a coroutine in a CoroResult, move the clock, and read the value only once done() is true.
class TstBleNative : public QObject
{
    Q_OBJECT

private:
    // Not reset between tests, so its time runs on. Tests that check a duration take nowMs() first
    // and compare the difference.
    ManualScheduler m_scheduler;
    // Not owned: the central belongs to m_ble, and the pointer is valid from init to cleanup.
    FakeCentral *m_central = nullptr;
    std::unique_ptr<BleNativeImpl> m_ble;
    QList<QByteArray> m_received;

    // Connects kAdapter and returns the outcome once the sequence has ended.
    BleConnectResult connectAdapter()
    {
        CoroResult<BleConnectResult> result(m_ble->connectKnown(kAdapter));
        m_scheduler.advanceUntil([&] { return result.done(); }, 60000);
        // A sequence still open after 60 s gives a failed result with a text of its own, so the
        // test fails on a comparison instead of reading a value that is not there.
        return result.done() ? result.value() : BleConnectResult{false, QStringLiteral("never ended")};
    }

private Q_SLOTS:
    void init()
    {
        auto central = std::make_unique<FakeCentral>(m_scheduler);
        // Taken before the move below, which leaves the unique_ptr empty.
        m_central = central.get();
        m_ble = std::make_unique<BleNativeImpl>(std::move(central), m_scheduler);
        m_received.clear();
        connect(m_ble.get(), &BlePlatform::dataReceived, this, [this](const QByteArray &b) { m_received.append(b); });
    }

    // Destroys the transport and its central after each test while the scheduler still exists.
    // m_central dangles until the next init.
    void cleanup() { m_ble.reset(); }

    void connectSetsUpTheLinkThenGreets()
    {
        const qint64 start = m_scheduler.nowMs();
        const BleConnectResult result = connectAdapter();
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(m_ble->isConnected());
        QCOMPARE(m_central->connectRequests, QList<BleDevice>{kAdapter});
        QCOMPARE(m_central->discoveries, 1);
        // Notifications on before the greeting, so that its answer is heard;
        // the greeting once.
        QCOMPARE(m_central->events,
                 (QStringList{QStringLiteral("notify on"), QStringLiteral("write ") + QString::fromLatin1(kGreeting.toHex())}));
        // Exact, without slack: 100 ms for the request, 50 ms for the discovery and the two settle
        // times. Any further wait in the sequence breaks this comparison.
        QCOMPARE(m_scheduler.nowMs() - start,
                 qint64(m_central->requestMs + 50 + BleNativeImpl::kNotifySettleMs + BleNativeImpl::kGreetingSettleMs));
    }

    void knownServicesAreNotDiscoveredAgain()
    {
        // Fills m_known directly, so openCharacteristic finds the service although
        // discoverServices was not called.
        m_central->preloadServices();
        QVERIFY(connectAdapter().ok);
        QCOMPARE(m_central->discoveries, 0);
    }

    void refusedNotificationsDoNotFailTheConnect()
    {
        // setNotifications returns this text as its error. The connect has to carry on regardless
        // and still send the greeting, once.
        m_central->notifyError = QStringLiteral("refused");
        QVERIFY(connectAdapter().ok);
        QCOMPARE(m_central->writes, QList<QByteArray>{kGreeting});
    }

    void failedConnectsReleaseTheLink_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("hasService");
        QTest::addColumn<bool>("hasCharacteristic");
        QTest::addColumn<QString>("error");
        using A = FakeCentral::Answer;
        QTest::newRow("request fails") << int(A::RequestFails) << true << true << QStringLiteral("device unreachable");
        QTest::newRow("never confirmed") << int(A::NeverConfirms) << true << true
                                         << QStringLiteral("No connection confirmed by the device");
        QTest::newRow("dropped during set-up") << int(A::DropsDuringSetup) << true << true
                                               << QStringLiteral("Disconnected before setup");
        QTest::newRow("error during set-up") << int(A::ErrorDuringSetup) << true << true << QStringLiteral("link lost");
        // In this row and the next the link is confirmed first and the failure comes from
        // openCharacteristic, so there is a standing connection to release.
        QTest::newRow("service missing") << int(A::Connects) << false << true << QStringLiteral("Service not found");
        QTest::newRow("characteristic missing") << int(A::Connects) << true << false
                                                << QStringLiteral("Characteristic not found");
    }

    void failedConnectsReleaseTheLink()
    {
        QFETCH(int, answer);
        QFETCH(bool, hasService);
        QFETCH(bool, hasCharacteristic);
        QFETCH(QString, error);
        m_central->answer = FakeCentral::Answer(answer);
        // Any other UUID will do: the discovery still succeeds, but the service that is looked for
        // is not in its result.
        if (!hasService)
            m_central->services = {QBluetoothUuid(QStringLiteral("0000180f-0000-1000-8000-00805f9b34fb"))};
        if (!hasCharacteristic)
            m_central->characteristics.clear();
        // The test asks for growth and not for an exact number, so releasing the link with more
        // than one call is allowed.
        const int disconnectsBefore = m_central->disconnects;

        const BleConnectResult result = connectAdapter();
        QVERIFY(!result.ok);
        QCOMPARE(result.error, error);
        QVERIFY(!m_ble->isConnected());
        QVERIFY(m_central->disconnects > disconnectsBefore);
        // Matters in the last two rows, where the fake had set connected to true; in the first
        // four it was never set.
        QVERIFY(!m_central->connected);
        QVERIFY(!m_central->open);
        QVERIFY(m_central->writes.isEmpty());
        // Nothing of the failed attempt fires later.
        m_scheduler.advance(10000);
        QVERIFY(!m_ble->isConnected());
    }

    void aConfirmationWithinTwoSecondsCounts()
    {
        m_central->answer = FakeCentral::Answer::NeverConfirms;
        CoroResult<BleConnectResult> result(m_ble->connectKnown(kAdapter));
        // The confirmation time starts when the request has returned, hence the sum. One
        // millisecond before its end the connect must still be pending, so the error checked below
        // comes from the drop and not from the timeout.
        m_scheduler.advance(m_central->requestMs + BleNativeImpl::kConnectConfirmMs - 1);
        QVERIFY(!result.done());
        m_central->dropLink(); // a late "disconnected" still fails it
        m_scheduler.advanceUntil([&] { return result.done(); }, 5000);
        QVERIFY(result.done());
        QCOMPARE(result.value().error, QStringLiteral("Disconnected before setup"));
    }

    void linkLossAfterSetUpChangesNothing()
    {
        QVERIFY(connectAdapter().ok);
        // Once set-up is over, a "disconnected" event from the central does not change what
        // isConnected reports, not even a second later.
        m_central->dropLink();
        m_scheduler.advance(1000);
        QVERIFY(m_ble->isConnected());
    }

    void writesGoOutUnchangedWithoutResponse()
    {
        QVERIFY(connectAdapter().ok);
        // 27 bytes. Comparing the last write with the whole frame also shows that the transport
        // does not cut it; that is left to its caller.
        const QByteArray frame = QByteArray::fromHex("5a0a0102030405060708090a0b0c0d0e0f10111213141516171819");
        // The lambda captures nothing and takes all it needs as parameters. Parameters are copied
        // into the coroutine, whereas captures would die with the temporary lambda at the end of
        // this statement.
        CoroResult<bool> done([](BleNativeImpl *ble, QByteArray f) -> QCoro::Task<bool> {
            co_await ble->write(f);
            co_return true;
        }(m_ble.get(), frame));
        m_scheduler.advance(1);
        QVERIFY(done.done());
        QCOMPARE(m_central->writes.last(), frame);
    }

    void writeWithoutLinkDoesNothing()
    {
        CoroResult<bool> done([](BleNativeImpl *ble) -> QCoro::Task<bool> {
            co_await ble->write("x");
            co_return true;
        }(m_ble.get()));
        // True without moving the clock: a write without a link ends at once instead of waiting
        // for one.
        QVERIFY(done.done());
        QVERIFY(m_central->writes.isEmpty());
    }

    void notifiedValuesArriveAsData()
    {
        QVERIFY(connectAdapter().ok);
        m_central->notifyValue("OK+TLKTXD!\r\n");
        // An empty value is swallowed, so three notifications give two entries in m_received.
        m_central->notifyValue({});
        m_central->notifyValue("\x5a\x01");
        QCOMPARE(m_received, (QList<QByteArray>{"OK+TLKTXD!\r\n", "\x5a\x01"}));
    }

    void disposeDropsTheLink()
    {
        QVERIFY(connectAdapter().ok);
        CoroResult<bool> disposed([](BleNativeImpl *ble) -> QCoro::Task<bool> {
            co_await ble->dispose();
            // A second dispose has to complete as well, not hang or fail.
            co_await ble->dispose();
            co_return true;
        }(m_ble.get()));
        m_scheduler.advance(1);
        QVERIFY(disposed.done());
        QVERIFY(!m_ble->isConnected());
        QVERIFY(!m_central->connected);
        QVERIFY(!m_central->notifying);
        // The fake emits this although notifications are off, so it is the transport that must
        // drop it.
        m_central->notifyValue("late");
        QVERIFY(m_received.isEmpty());
    }

    void disposeDuringConnectCancelsIt()
    {
        CoroResult<BleConnectResult> result(m_ble->connectKnown(kAdapter));
        // 100 + 60 = 160 ms, which is 10 ms after the request and the discovery (100 + 50) have
        // ended.
        m_scheduler.advance(m_central->requestMs + 60); // notifications are being switched on
        CoroResult<bool> disposed([](BleNativeImpl *ble) -> QCoro::Task<bool> {
            co_await ble->dispose();
            co_return true;
        }(m_ble.get()));
        // Waits for both coroutines, as the cancelled connect and the dispose need not end at the
        // same moment.
        m_scheduler.advanceUntil([&] { return result.done() && disposed.done(); }, 5000);
        QVERIFY(result.done());
        QVERIFY(!result.value().ok);
        QVERIFY(!m_ble->isConnected());
    }

    void scanConnectsTheNamedAdapter_data()
    {
        QTest::addColumn<QList<FakeCentral::Sighting>>("sightings");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("endsAtMs"); // when the result is known
        const BleDevice other{QStringLiteral("AA:BB:CC:DD:EE:02"), QStringLiteral("OTHER")};
        const BleDevice unnamed{QStringLiteral("AA:BB:CC:DD:EE:03"), QString()};
        // The waits of one connect, 850 ms in all. The first row thus ends at 7000 + 300 + 850 =
        // 8150 ms and the second at 500 + 300 + 850 = 1650 ms.
        const int setUpMs = 100 + 50 + 500 + 200;
        QTest::newRow("seen after 7 s") << QList<FakeCentral::Sighting>{{other, 100}, {kAdapter, 7000}}
                                        << kAdapter.name << true << 7000 + 300 + setUpMs;
        // The id is passed where a name is expected, and the callback must announce that same id.
        QTest::newRow("unnamed, matched by id") << QList<FakeCentral::Sighting>{{unnamed, 500}} << unnamed.id << true
                                                << 500 + 300 + setUpMs;
        QTest::newRow("never seen") << QList<FakeCentral::Sighting>{{other, 100}} << kAdapter.name << false << 15000;
        // The sighting is due 500 ms after the scan gives up at 15000 ms, so it must neither
        // connect nor lengthen the scan.
        QTest::newRow("seen too late") << QList<FakeCentral::Sighting>{{kAdapter, 15500}} << kAdapter.name << false
                                       << 15000;
        QTest::newRow("name differs in case") << QList<FakeCentral::Sighting>{{kAdapter, 100}}
                                              << QStringLiteral("trenlok") << false << 15000;
    }

    void scanConnectsTheNamedAdapter()
    {
        QFETCH(QList<FakeCentral::Sighting>, sightings);
        QFETCH(QString, name);
        QFETCH(bool, connected);
        QFETCH(int, endsAtMs);
        m_central->sightings = sightings;
        QStringList announced;
        const qint64 start = m_scheduler.nowMs();
        CoroResult<bool> result(m_ble->startScan([&](const QString &n) { announced.append(n); }, name));
        m_scheduler.advanceUntil([&] { return result.done(); }, 60000);
        QVERIFY(result.done());
        QCOMPARE(m_scheduler.nowMs() - start, qint64(endsAtMs));
        QCOMPARE(result.value(), connected);
        QCOMPARE(m_ble->isConnected(), connected);
        // The callback hears of the match alone, once; the other device seen in the first row is
        // not announced.
        QCOMPARE(announced, connected ? QStringList{name} : QStringList{});
        QVERIFY(!m_central->scanning);
        QCOMPARE(m_central->connectRequests.size(), connected ? 1 : 0);
    }

    void scanEndsFalseWithoutScanning_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<BleAdapterState>("state");
        QTest::newRow("no name") << QString() << BleAdapterState::PoweredOn;
        QTest::newRow("bluetooth off") << kAdapter.name << BleAdapterState::Off;
    }

    void scanEndsFalseWithoutScanning()
    {
        QFETCH(QString, name);
        QFETCH(BleAdapterState, state);
        m_central->state = state;
        // A device due at 0 ms would be found at once if a scan were started after all.
        m_central->sightings = {{kAdapter, 0}};
        CoroResult<bool> result(m_ble->startScan({}, name));
        // Done before the clock has moved, so the refusal comes ahead of any scan.
        QVERIFY(result.done());
        QVERIFY(!result.value());
        QCOMPARE(m_central->scanStarts, 0);
    }

    void scanGoesOnWhenTheStateIsUnknown()
    {
        m_central->state = BleAdapterState::Unknown;
        m_central->sightings = {{kAdapter, 100}};
        CoroResult<bool> result(m_ble->startScan({}, kAdapter.name));
        m_scheduler.advanceUntil([&] { return result.done(); }, 60000);
        QVERIFY(result.done() && result.value());
    }

    void scanErrorEndsFalse()
    {
        m_central->scanError = QStringLiteral("powered off meanwhile");
        const qint64 start = m_scheduler.nowMs();
        CoroResult<bool> result(m_ble->startScan({}, kAdapter.name));
        m_scheduler.advanceUntil([&] { return result.done(); }, 60000);
        QVERIFY(result.done());
        QVERIFY(!result.value());
        // The fake reports the error after 100 ms. The scan has to end on it and not run on to its
        // limit of 15000 ms.
        QVERIFY(m_scheduler.nowMs() - start < 1000);
    }

    void aFailedMatchEndsFalse()
    {
        m_central->answer = FakeCentral::Answer::RequestFails;
        m_central->sightings = {{kAdapter, 100}};
        CoroResult<bool> result(m_ble->startScan({}, kAdapter.name));
        m_scheduler.advanceUntil([&] { return result.done(); }, 60000);
        QVERIFY(result.done());
        // The adapter was found, but its connect failed, and the scan's result follows the
        // connect.
        QVERIFY(!result.value());
        QVERIFY(!m_ble->isConnected());
    }

    void aSlowMatchIsAwaitedNotReportedFalse()
    {
        // The match comes just before the last wait ends and its connect
        // outlasts it: the scan reports what the connect did.
        m_central->requestMs = 1500;
        // The request alone takes 1500 ms, so it runs past 14900 + 1500 = 16400 ms, while a scan
        // without a match ends at 15000 ms.
        m_central->sightings = {{kAdapter, 14900}};
        CoroResult<bool> result(m_ble->startScan({}, kAdapter.name));
        m_scheduler.advanceUntil([&] { return result.done(); }, 60000);
        QVERIFY(result.done());
        QCOMPARE(result.value(), m_ble->isConnected());
        QVERIFY(result.value());
    }

    void discoveryReportsEveryResult()
    {
        const BleDevice unnamed{QStringLiteral("AA:BB:CC:DD:EE:03"), QString()};
        m_central->sightings = {{unnamed, 100}, {kAdapter, 200}};
        QList<BleDevice> found;
        connect(m_ble.get(), &BlePlatform::deviceDiscovered, this, [&](const BleDevice &d) { found.append(d); });
        m_ble->startDiscovery();
        // Stops between the two sightings at 100 and 200 ms: the unnamed device must be reported,
        // the adapter must not.
        m_scheduler.advance(150);
        m_ble->stopDiscovery();
        m_scheduler.advance(1000);
        QCOMPARE(found, QList<BleDevice>{unnamed});
    }
};

QTEST_GUILESS_MAIN(TstBleNative)
#include "tst_ble_native.moc"
