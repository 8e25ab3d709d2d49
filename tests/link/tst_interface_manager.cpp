/*
 * Runs the link manager over fake serial and BLE transports on a manual clock and checks how it
 * paces frames, matches replies, unlocks the adapter, asks for PINs, configures the adapter and
 * connects by itself. Each test works on a fresh Rig, whose recorders keep what the manager
 * reports through its callbacks. A test opens a link, starts a request with send, moves the clock,
 * feeds a reply in through the fake transport and then reads the result. Operations without steps
 * in between go through Rig::run, which moves the clock until they end. Stored settings such as
 * the PIN have to be in place before the connect that uses them.
 */
#include "link/adapter_input.h"
#include "settings/l10n/app_localizations.h"

#include "coro_test.h"
#include "link_rig.h"
#include "sys_packet_testing.h"

#include <QLoggingCategory>
#include <QTest>

#include <memory>

namespace {

using Writes = QList<QPair<qint64, int>>; // (ms after the call, bytes) of each write

const BleDevice kAdapter{QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("TRENLOK")};

// The defaults mirror those of send: the reply comes from primaryApplication and goes to pc. Mind
// the order: SysPacket takes the recipient first, this function the sender first.
QByteArray replyFrame(SysCommand cmd, QByteArray payload, SysSubscriber from = SysSubscriber::primaryApplication,
                      SysSubscriber to = SysSubscriber::pc, bool crc = true)
{
    return SysPacket(to, from, cmd, std::move(payload), crc).build();
}

// The prompt's answer as the home screen gives it: after the user typed it.
QCoro::Task<std::optional<QString>> typed(Scheduler &scheduler, std::optional<QString> pin, int afterMs)
{
    // The answer is held by value in the coroutine during the wait, the scheduler by reference, so
    // the scheduler has to outlive an open prompt.
    co_await scheduler.sleep(afterMs);
    co_return pin;
}

// Serves as the hook before a PIN prompt, to show that the manager can be held up there.
QCoro::Task<void> pause(Scheduler &scheduler, int ms)
{
    co_await scheduler.sleep(ms);
}

// Static because a Qt message handler is a plain function and cannot carry a pointer to the test.
// It outlives the Rig, so cleanup empties it.
QStringList debugOutput;
void captureDebug(QtMsgType, const QMessageLogContext &, const QString &message)
{
    debugOutput << message;
}

} // namespace

// The link manager with recorders on its callback slots.
struct Rig : LinkRig {
    // The recorders capture this, so a Rig must stay where it was built; the tests keep it behind
    // a unique_ptr.
    Rig()
    {
        manager->onStatus = [this](const QString &m) { statuses << m; };
        manager->onBleConnectionChanged = [this](bool c) { bleChanges << c; };
        manager->onSerialConnectionChanged = [this](bool c) { serialChanges << c; };
        manager->onBleConfigEvent = [this](const QString &e) { configEvents << e; };
        // Tests use a name outside this list, /dev/ttyGONE, for a port that does not open.
        serial.ports = {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")};
        // Scans find the adapter after 1000 ms. A connect to the known device does not go through
        // this list.
        ble.sightings = {{kAdapter, 1000}};
    }

    void installPinPrompt(QList<std::optional<QString>> answers, int typingMs = 1000)
    {
        // Each prompt uses up one answer. Once the list is empty a further prompt is answered with
        // nullopt, which counts as cancelled, so a surplus prompt cannot block a test but still
        // shows up in prompts.
        pinAnswers = answers;
        manager->onAskPin = [this, typingMs](QString prompt) {
            prompts << prompt;
            // The answer is taken from the list when the prompt opens and delivered typingMs
            // later, so the clock can run on while the prompt is up.
            return typed(scheduler, pinAnswers.isEmpty() ? std::nullopt : pinAnswers.takeFirst(), typingMs);
        };
    }

    // Moves the clock until the task has ended and returns a reference to its value. The reference
    // stays good as long as the Rig, because the result is kept in results.
    template<typename T>
    const T &run(QCoro::Task<T> &&task, qint64 maxMs = 60000)
    {
        // shared_ptr<void> lets results of different types share one vector and still destroys
        // each of them as its real type.
        results.push_back(std::make_shared<CoroResult<T>>(std::move(task)));
        auto *result = static_cast<CoroResult<T> *>(results.back().get());
        // There is no value to return a reference to, so an operation that does not end in time
        // stops the whole test program.
        if (!scheduler.advanceUntil([result] { return result->done(); }, maxMs))
            qFatal("operation did not finish");
        return result->value();
    }
    // A task without a value is wrapped into one that yields true, so both kinds share the code
    // above.
    void run(QCoro::Task<void> &&task, qint64 maxMs = 60000)
    {
        run(wrap(std::move(task)), maxMs);
    }
    // Takes the task by value: it is moved into the wrapping coroutine and so outlives the
    // caller's temporary.
    static QCoro::Task<bool> wrap(QCoro::Task<void> task)
    {
        co_await std::move(task);
        co_return true;
    }

    // ok means that the link stands, not that the adapter is unlocked; tests that need the latter
    // check bleUnlocked. A failing QVERIFY leaves just this helper, and the test goes on to its
    // own checks.
    void connectBle() { QVERIFY(run(manager->connectBleKnownDevice(kAdapter, kAdapter.name, kAdapter.id)).ok); }

    // Advances ms by ms and notes when each write after the first `from` was made.
    Writes watch(const QList<QByteArray> &written, qsizetype from, qint64 forMs)
    {
        // Times are relative to this call, so a test that sends right before it reads them as
        // milliseconds after the request.
        const qint64 start = scheduler.nowMs();
        Writes out;
        // written refers to the transport's live list and from is the position reached in it, so
        // each write is noted once, at the first look after it was made.
        auto note = [&] {
            while (from < written.size())
                out.append({scheduler.nowMs() - start, int(written[from++].size())});
        };
        // Looks once before the clock moves, to catch writes made during the call itself; these
        // get the time 0.
        note();
        // Steps of one millisecond give each write its exact time. A single long advance would
        // stamp them all with its end.
        for (qint64 i = 0; i < forMs; ++i) {
            scheduler.advance(1);
            note();
        }
        return out;
    }

    QStringList statuses;
    // Keeps repeated values too: a refused unlock shows as {false, false}, and a report too many
    // fails a comparison.
    QList<bool> bleChanges;
    QList<bool> serialChanges;
    QStringList configEvents;
    QStringList prompts;
    QList<std::optional<QString>> pinAnswers;
    // The last member, so it is destroyed first, while the manager and scheduler of the base class
    // still exist.
    std::vector<std::shared_ptr<void>> results;
};

// The tests are table driven where a rule has several cases: the _data slot fills the rows, and
// the slot of the same name runs once for each, with its own init and cleanup.
class TestInterfaceManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<Rig> r;

    // A started request; the test reads it once the clock has moved.
    std::unique_ptr<CoroResult<SysResult>> send(SysCommand cmd, QByteArray payload = QByteArray(1, 0x01),
                                                bool crc = true, bool expectReply = true)
    {
        // On the heap so that a test can hold several pending requests at once. The timeout is the
        // manager's default, which the timing tests below expect to be 100 ms.
        return std::make_unique<CoroResult<SysResult>>(
            r->manager->sendSys(cmd, SysSubscriber::primaryApplication, std::move(payload),
                                InterfaceManager::kDefaultSysTimeoutMs, crc, expectReply));
    }

private Q_SLOTS:
    void init() { r = std::make_unique<Rig>(); }
    // Drops the manager with its pending work before the next test builds a new one.
    void cleanup()
    {
        r.reset();
        debugOutput.clear();
    }

    // --- Writing frames -------------------------------------------------

    void framesAreCutAndPaced_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("frameSize");
        QTest::addColumn<Writes>("writes");
        // Over an unlocked adapter, more than 20 bytes go out in pieces of at most 20, each 10 ms
        // after the one before. The first piece waits as well: 45 bytes become 20, 20 and 5 at 10,
        // 20 and 30 ms.
        QTest::newRow("unlocked adapter, 45 bytes") << "ble" << 45 << Writes{{10, 20}, {20, 20}, {30, 5}};
        // Exactly 20 bytes is the limit: still one piece, and it goes out without the wait.
        QTest::newRow("unlocked adapter, one piece") << "ble" << 20 << Writes{{0, 20}};
        // While the adapter is locked the frame is neither cut nor delayed.
        QTest::newRow("locked adapter, 45 bytes") << "locked" << 45 << Writes{{0, 45}};
        QTest::newRow("serial, 100 bytes") << "serial" << 100 << Writes{{0, 100}};
        // One byte over the serial limit of 100 leaves a second piece of one byte, and brings the
        // wait before the first piece as well.
        QTest::newRow("serial, 101 bytes") << "serial" << 101 << Writes{{10, 100}, {20, 1}};
    }
    void framesAreCutAndPaced()
    {
        QFETCH(QString, link);
        QFETCH(int, frameSize);
        QFETCH(Writes, writes);
        if (link == QLatin1String("serial")) {
            r->run(r->manager->connectSerialPortByName(QStringLiteral("/dev/ttyUSB0")));
        } else {
            // The fake adapter takes 5806, so this stored PIN is refused. No prompt is installed,
            // and the link therefore stays open but locked.
            if (link == QLatin1String("locked"))
                r->run(r->settings.setBlePin(QStringLiteral("1111")));
            r->connectBle();
        }
        // Checks the starting point, since the locked and the unlocked adapter differ in nothing
        // else here.
        QCOMPARE(r->manager->bleUnlocked(), link == QLatin1String("ble"));
        const QList<QByteArray> &written = link == QLatin1String("serial") ? r->serial.written : r->ble.written;
        // Whatever connecting has already written is left out of the comparison.
        const qsizetype before = written.size();

        // Without CRC and with bytes below 0xE0 the frame is the payload and four bytes.
        auto request = send(SysCommand::CMDWriteEEP, QByteArray(frameSize - 4, 0x11), false, false);
        QCOMPARE(r->watch(written, before, 60), writes);
        QVERIFY(request->done());
        // A request that expects no reply succeeds once it is written, with an empty payload in
        // place of an answer.
        QVERIFY(request->value().ok());
        QVERIFY(request->value().reply->payload().isEmpty());
    }

    void requestsOverBleArePacedApart_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<Writes>("writes");
        // Each frame has 7 bytes: one of payload, two of CRC and four around them. Over BLE the
        // second request keeps 10 ms distance from the first, over serial it follows at once.
        QTest::newRow("adapter") << "ble" << Writes{{0, 7}, {10, 7}};
        QTest::newRow("serial") << "serial" << Writes{{0, 7}, {0, 7}};
    }
    void requestsOverBleArePacedApart()
    {
        QFETCH(QString, link);
        QFETCH(Writes, writes);
        if (link == QLatin1String("serial"))
            r->run(r->manager->connectSerialPortByName(QStringLiteral("/dev/ttyUSB0")));
        else
            r->connectBle();
        const QList<QByteArray> &written = link == QLatin1String("serial") ? r->serial.written : r->ble.written;
        const qsizetype before = written.size();
        // Neither request expects a reply, so the pacing is all that can hold the second one back.
        auto first = send(SysCommand::CMDMenuControl, QByteArray(1, 0x01), true, false);
        auto second = send(SysCommand::CMDMenuControl, QByteArray(1, 0x01), true, false);
        QCOMPARE(r->watch(written, before, 30), writes);
    }

    void timeoutIsCountedFromTheLastWrite_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("lastWriteMs");
        QTest::newRow("serial") << "serial" << 0;
        // 41 bytes of payload make a frame of 45, written at 10, 20 and 30 ms. The 100 ms
        // therefore end at 130 ms and not at 100.
        QTest::newRow("unlocked adapter, three pieces") << "ble" << 30;
    }
    void timeoutIsCountedFromTheLastWrite()
    {
        QFETCH(QString, link);
        QFETCH(int, lastWriteMs);
        if (link == QLatin1String("serial"))
            r->run(r->manager->connectSerialPortByName(QStringLiteral("/dev/ttyUSB0")));
        else
            r->connectBle();

        auto request = send(SysCommand::CMDWriteEEP, QByteArray(41, 0x11), false);
        // One millisecond before the limit, at 99 ms over serial and 129 ms over BLE, the request
        // must still be open; the next millisecond ends it.
        r->scheduler.advance(lastWriteMs + 99);
        QVERIFY(!request->done());
        r->scheduler.advance(1);
        QVERIFY(request->done());
        QVERIFY(!request->value().ok());
        QCOMPARE(request->value().error, QStringLiteral("No for response for SysCommand.CMDWriteEEP"));
    }

    // --- Queue and reply matching ---------------------------------------

    void requestsGoOutOneAtATimeInCallOrder()
    {
        r->run(r->manager->connectSerialPortByName(QStringLiteral("/dev/ttyUSB0")));
        const SysCommand cmds[] = {SysCommand::CMDReadEEP, SysCommand::CMDWriteEEP, SysCommand::CMDMenuControl};
        std::vector<std::unique_ptr<CoroResult<SysResult>>> requests;
        // All three are queued before the clock moves, so their order on the wire comes from the
        // queue alone.
        for (SysCommand cmd : cmds)
            requests.push_back(send(cmd));
        for (int i = 0; i < 3; ++i) {
            r->scheduler.advance(5);
            // One frame more in each round: the next request is not written before the reply to
            // the current one is in.
            QCOMPARE(r->serial.written.size(), i + 1);
            QCOMPARE(r->serial.written.last(), SysPacket(SysSubscriber::primaryApplication, SysSubscriber::pc, cmds[i],
                                                         QByteArray(1, 0x01)).build());
            r->serial.receive(replyFrame(cmds[i], QByteArray(1, char(i))));
            // Moves no time; it runs what the reply has made due, so the request completes in the
            // same millisecond.
            r->scheduler.advance(0);
            QVERIFY(requests[i]->done());
            QCOMPARE(requests[i]->value().reply->payload(), QByteArray(1, char(i)));
            // The reply must complete its own request only. In the last round there is no next one
            // to look at.
            QVERIFY(i == 2 || !requests[i + 1]->done());
        }
    }

    void onlyTheMatchingReplyCompletesARequest_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Whether the request itself is sent with a CRC, which decides if a reply without one is
        // acceptable.
        QTest::addColumn<bool>("requestCrc");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("matching") << replyFrame(SysCommand::CMDWriteEEP, QByteArray(1, 0)) << true << true;
        QTest::newRow("other command") << replyFrame(SysCommand::CMDReadEEP, QByteArray(1, 0)) << true << false;
        QTest::newRow("other sender")
            << replyFrame(SysCommand::CMDWriteEEP, QByteArray(1, 0), SysSubscriber::secondaryApplication) << true << false;
        QTest::newRow("other recipient")
            << replyFrame(SysCommand::CMDWriteEEP, QByteArray(1, 0), SysSubscriber::primaryApplication,
                          SysSubscriber::secondaryApplication)
            << true << false;
        // CRC of the payload 00 is 00 00; a flipped bit leaves a corrupt acknowledgement.
        QByteArray corrupt = replyFrame(SysCommand::CMDWriteEEP, QByteArray(1, 0));
        // The frame has 7 bytes, so this is index 4, and the byte goes from 00 to 01.
        corrupt[corrupt.size() - 3] = 0x01;
        QTest::newRow("bad CRC") << corrupt << true << false;
        // A reply without CRC is taken here because the request went out without one too.
        QTest::newRow("no CRC to a request without CRC")
            << replyFrame(SysCommand::CMDWriteEEP, QByteArray(1, 0), SysSubscriber::primaryApplication,
                          SysSubscriber::pc, false)
            << false << true;
    }
    void onlyTheMatchingReplyCompletesARequest()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, requestCrc);
        QFETCH(bool, accepted);
        r->run(r->manager->connectSerialPortByName(QStringLiteral("/dev/ttyUSB0")));
        auto request = send(SysCommand::CMDWriteEEP, QByteArray(1, 0x01), requestCrc);
        r->scheduler.advance(20);
        r->serial.receive(reply);
        // 120 ms after the request its timeout has passed. The request is therefore done in each
        // row, and ok() tells whether the reply was taken or the time ran out.
        r->scheduler.advance(100);
        QVERIFY(request->done());
        QCOMPARE(request->value().ok(), accepted);
    }

    void aReplyDuringTheWritesIsHeldAndASecondOneDropped()
    {
        r->connectBle();
        auto request = send(SysCommand::CMDWriteEEP, QByteArray(41, 0x11), false);
        auto next = send(SysCommand::CMDWriteEEP, QByteArray(1, 0x02));
        // The pieces go out at 10, 20 and 30 ms, so at 15 ms the frame is still being written when
        // its reply arrives.
        r->scheduler.advance(15);
        QVERIFY(!request->done());
        Q_EMIT r->ble.dataReceived(replyFrame(SysCommand::CMDWriteEEP, QByteArray(1, 0x07)));
        // At 30 ms the last piece is out, and the request completes with the reply that was held
        // since 15 ms.
        r->scheduler.advance(15);
        QVERIFY(request->done());
        QCOMPARE(request->value().reply->payload(), QByteArray(1, 0x07));
        // Same command, sender and recipient as next expects, but it comes at the moment the first
        // request ends. It must not be kept for next.
        Q_EMIT r->ble.dataReceived(replyFrame(SysCommand::CMDWriteEEP, QByteArray(1, 0x08)));
        // Shorter than the timeout of 100 ms, so next would be done here only if it had taken the
        // stray reply.
        r->scheduler.advance(50);
        QVERIFY(!next->done());
    }

    // A late acknowledgement must not confirm the next write, which the
    // device may never have taken.
    void aLateReplyIsNotTakenForTheNextRequest()
    {
        r->run(r->manager->connectSerialPortByName(QStringLiteral("/dev/ttyUSB0")));
        auto first = send(SysCommand::CMDWriteEEP, QByteArray(1, 0x01));
        auto second = send(SysCommand::CMDWriteEEP, QByteArray(1, 0x02));
        r->scheduler.advance(100);
        QVERIFY(first->done());
        QVERIFY(!first->value().ok());
        // The reply to the first request arrives at 150 ms, 50 ms after that request was given up.
        r->scheduler.advance(50);
        r->serial.receive(replyFrame(SysCommand::CMDWriteEEP, QByteArray(1, 0x01)));
        r->scheduler.advance(100);
        // Now at 250 ms. Had the second request been written right at 100 ms, it would have timed
        // out at 200; that it is still open shows that it was held back after the timeout.
        QVERIFY(!second->done());
        QCOMPARE(r->serial.written.size(), 2);
        r->serial.receive(replyFrame(SysCommand::CMDWriteEEP, QByteArray(1, 0x02)));
        r->scheduler.advance(0);
        QVERIFY(second->done());
        QCOMPARE(second->value().reply->payload(), QByteArray(1, 0x02));
    }

    // The program's close waits for what is queued: the wait ends when the
    // last reply is in, also for requests queued while it waits, and no
    // later than its limit when the device is slow.
    void drainedWaitsForTheQueueWithinItsLimit_data()
    {
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<bool>("drained");
        QTest::newRow("replies in time") << 1000 << true;
        // The replies come in at 60 and 120 ms, so a limit of 100 ms runs out between them.
        QTest::newRow("limit first") << 100 << false;
    }
    void drainedWaitsForTheQueueWithinItsLimit()
    {
        QFETCH(int, limitMs);
        QFETCH(bool, drained);
        r->run(r->manager->connectSerialPortByName(QStringLiteral("/dev/ttyUSB0")));
        // With nothing queued the answer is true even with a limit of 0.
        QVERIFY(r->run(r->manager->drained(0)));
        auto first = send(SysCommand::CMDWriteEEP, QByteArray(1, 0x01));
        // Started between the two requests, so the second one joins the queue while the wait is
        // already running.
        CoroResult<bool> empty(r->manager->drained(limitMs));
        auto second = send(SysCommand::CMDWriteEEP, QByteArray(1, 0x02));
        // Each reply comes 60 ms after its request.
        for (char k = 1; k <= 2; ++k) {
            r->scheduler.advance(60);
            // At 60 ms the second request is still queued and neither limit has been reached, so
            // the wait must be open in both rows.
            QVERIFY(k == 2 || !empty.done());
            r->serial.receive(replyFrame(SysCommand::CMDWriteEEP, QByteArray(1, k)));
            r->scheduler.advance(0);
        }
        // Reaching the limit ends the wait alone. The queued request carries on and gets its reply
        // at 120 ms.
        QVERIFY(second->done());
        QVERIFY(empty.done());
        QCOMPARE(empty.value(), drained);
    }

    // Between two requests of a flow (the units of an upload) the queue is
    // empty for a moment: the link is drained only once the flow is over.
    void drainedWaitsForAFlowBetweenItsRequests()
    {
        r->run(r->manager->connectSerialPortByName(QStringLiteral("/dev/ttyUSB0")));
        // The flow lasts as long as this object. Holding it through a pointer lets the test end it
        // at a chosen moment.
        auto flow = std::make_unique<InterfaceManager::Flow>(r->manager->beginFlow());
        // The wait has to last through both rounds below, 70 ms each, and end with the flow rather
        // than by time.
        CoroResult<bool> empty(r->manager->drained(-1));
        for (char k = 1; k <= 2; ++k) {
            auto unit = send(SysCommand::CMDWriteEEP, QByteArray(1, k));
            r->scheduler.advance(60);
            r->serial.receive(replyFrame(SysCommand::CMDWriteEEP, QByteArray(1, k)));
            r->scheduler.advance(0);
            QVERIFY(unit->done());
            // 10 ms with an empty queue: without the open flow the wait would end here.
            r->scheduler.advance(10);
            QVERIFY(!empty.done());
        }
        // Destroying the object ends the flow, which completes the wait without any time passing.
        flow.reset();
        r->scheduler.advance(0);
        QVERIFY(empty.done());
        QVERIFY(empty.value());
        QVERIFY(r->run(r->manager->drained(0)));
    }

    void requestsWithoutALinkTimeOut()
    {
        // Without a link a request that expects a reply is not refused at once. It fails through
        // its timeout, with the same error as an unanswered one.
        auto request = send(SysCommand::CMDGetSystemInfo);
        r->scheduler.advance(100);
        QVERIFY(request->done());
        QCOMPARE(request->value().error, QStringLiteral("No for response for SysCommand.CMDGetSystemInfo"));
    }

    void aRequestWithoutReplyFailsWithoutALink()
    {
        auto request = send(SysCommand::CMDReset, QByteArray(1, 0x01), true, false);
        // With no reply to wait for there is no timeout to report the failure, so it has to be
        // known immediately.
        r->scheduler.advance(0);
        QVERIFY(request->done());
        QVERIFY(!request->value().ok());
        QCOMPARE(request->value().error, QStringLiteral("Link closed"));
    }

    // --- Adapter text lines ---------------------------------------------

    void textLinesAreCollectedAcrossChunks()
    {
        r->connectBle();
        // Keeps the fake adapter from answering by itself, so that the test decides how the answer
        // is split up.
        r->ble.adapter.silent = true;
        auto enter = std::make_unique<CoroResult<bool>>(r->manager->enterBleConfig());
        r->scheduler.advance(1);
        // A chunk with a frame byte adds no text; then the answer in two chunks
        // after an empty line.
        Q_EMIT r->ble.dataReceived("OK+TLKCFG!\r\n\xE6");
        r->scheduler.advance(1);
        QVERIFY(!enter->done());
        // The line end closes an empty line, which is no answer. The rest stays in the buffer
        // until the next chunk completes it to "#OK+TLKCFG!".
        Q_EMIT r->ble.dataReceived("\r\n#OK+TL");
        r->scheduler.advance(1);
        QVERIFY(!enter->done());
        Q_EMIT r->ble.dataReceived("KCFG!\r\n");
        r->scheduler.advance(1);
        QVERIFY(enter->done());
        QVERIFY(enter->value());
    }

    // A stray fragment without its line end must not spoil the next answer.
    void aTextFragmentIsNotGluedToTheNextAnswer_data()
    {
        QTest::addColumn<bool>("reconnect"); // else SYS data comes between
        QTest::newRow("SYS data between") << false;
        QTest::newRow("reconnect between") << true;
    }
    void aTextFragmentIsNotGluedToTheNextAnswer()
    {
        QFETCH(bool, reconnect);
        r->connectBle();
        // A lone character without a line end. Left in the buffer, it would turn the next answer
        // into "d#OK+..." and spoil it.
        Q_EMIT r->ble.dataReceived("d");
        if (reconnect) {
            r->run(r->manager->closeActiveTransports());
            r->connectBle();
            QVERIFY(r->manager->bleUnlocked());
        } else {
            Q_EMIT r->ble.dataReceived(replyFrame(SysCommand::CMDMenuControl, QByteArray(1, 0)));
        }
        // Succeeds only if the answer is read clean, that is if the reconnect or the SYS data has
        // cleared the fragment.
        QVERIFY(r->run(r->manager->enterBleConfig()));
    }

    // The adapter's answer stands in any piece of a line between line breaks,
    // with stray fragments before or after it ("d", CR, "#OK+TLKTXD!", CR,
    // "d", CR, LF); a fragment glued to the answer itself spoils it.
    void anAnswerAmongFragments_data()
    {
        // before and after are put around the adapter's unlock answer. With "d", CR, "#" in front
        // the line falls into the pieces "d" and "#OK+...", and the second one counts.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("fragment, carriage return") << QStringLiteral("d\r#") << QString() << true;
        QTest::newRow("fragment, line feed") << QStringLiteral("d\n#") << QString() << true;
        QTest::newRow("fragment, both") << QStringLiteral("d\r\n#") << QString() << true;
        QTest::newRow("carriage return, fragment") << QStringLiteral("#") << QStringLiteral("\rd\r") << true;
        QTest::newRow("fragments both sides") << QStringLiteral("x\r#") << QStringLiteral("\ry") << true;
        // No line break stands between "xd" and the "#", so the answer is part of a longer piece
        // and is not recognised.
        QTest::newRow("fragment glued to the front") << QStringLiteral("xd#") << QString() << false;
        QTest::newRow("fragment glued to the end") << QStringLiteral("#") << QStringLiteral("d") << false;
    }
    void anAnswerAmongFragments()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, unlocked);
        r->ble.adapter.unlockPrefix = before;
        r->ble.adapter.unlockSuffix = after;
        // Succeeds in the locked rows too, as the link stands whether or not the answer was
        // understood.
        r->connectBle();
        QCOMPARE(r->manager->bleUnlocked(), unlocked);
    }

    // --- Unlock and PIN prompts -----------------------------------------

    void unlockAndPinPrompts_data()
    {
        QTest::addColumn<QString>("storedPin");
        QTest::addColumn<QList<std::optional<QString>>>("answers");
        QTest::addColumn<bool>("silentToTypedPin");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<QString>("pinAfter");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<QList<bool>>("bleChanges");
        QTest::addColumn<QStringList>("statuses");

        using Answers = QList<std::optional<QString>>;
        const QString tooMany = QStringLiteral("Zu viele falsche PIN-Versuche. Gerät neu starten!");
        const QString pinInvalid = QStringLiteral("Die PIN muss genau 4 Ziffern haben. Es wurde nichts gesendet.");
        QTest::newRow("stored PIN works") << "5806" << Answers{} << false << 0 << "5806" << true << QList<bool>{true}
                                          << QStringList{};
        QTest::newRow("typed PIN accepted and stored")
            << "1111" << Answers{QStringLiteral("5806")} << false << 1 << "5806" << true << QList<bool>{true}
            << QStringList{};
        QTest::newRow("second typed PIN accepted")
            << "1111" << Answers{QStringLiteral("2222"), QStringLiteral("5806")} << false << 2 << "5806" << true
            << QList<bool>{true} << QStringList{};
        // The third answer would be the right PIN, so the row also shows that it is not asked for
        // after two refusals.
        QTest::newRow("refused twice: closed without a third prompt")
            << "1111" << Answers{QStringLiteral("2222"), QStringLiteral("3333"), QStringLiteral("5806")} << false << 2
            << "1111" << false << QList<bool>{false, false} << QStringList{tooMany};
        // Cancelling closes the link like a refusal, but without a status text, since the user
        // chose it.
        QTest::newRow("cancelled") << "1111" << Answers{std::nullopt} << false << 1 << "1111" << false
                                   << QList<bool>{false, false} << QStringList{};
        QTest::newRow("empty answer cancels") << "1111" << Answers{QString()} << false << 1 << "1111" << false
                                              << QList<bool>{false, false} << QStringList{};
        // 5806 is the right PIN, but no answer confirms it. It must not replace the stored 1111,
        // and two such attempts close the link.
        QTest::newRow("unanswered unlock is a failed attempt, PIN not stored")
            << "1111" << Answers{QStringLiteral("5806"), QStringLiteral("5806")} << true << 2 << "1111" << false
            << QList<bool>{false, false} << QStringList{tooMany};
        // The first answer is refused by its form and reported, the adapter never sees it, and the
        // user is asked again on the same link.
        QTest::newRow("malformed PIN never sent")
            << "1111" << Answers{QStringLiteral("58a6"), QStringLiteral("5806")} << false << 2 << "5806" << true
            << QList<bool>{true} << QStringList{pinInvalid};
    }
    void unlockAndPinPrompts()
    {
        QFETCH(QString, storedPin);
        QFETCH(QList<std::optional<QString>>, answers);
        QFETCH(bool, silentToTypedPin);
        QFETCH(int, prompts);
        QFETCH(QString, pinAfter);
        QFETCH(bool, unlocked);
        QFETCH(QList<bool>, bleChanges);
        QFETCH(QStringList, statuses);

        r->run(r->settings.setBlePin(storedPin));
        r->installPinPrompt(answers);
        bool beforePrompt = false;
        // The hook returns a pause of 300 ms. The flag shows whether the manager called it, which
        // it must do only when a prompt follows.
        r->manager->onBeforePinPrompt = [&beforePrompt, this] {
            beforePrompt = true;
            return pause(r->scheduler, 300);
        };
        CoroResult<BleConnectResult> connect(r->manager->connectBleKnownDevice(kAdapter, kAdapter.name, kAdapter.id));
        r->scheduler.advance(100);
        // Switched after 100 ms: the stored PIN still gets its ordinary refusal, while the typed
        // one, at least 1000 ms of typing later, meets silence.
        if (silentToTypedPin)
            r->ble.adapter.silent = true;
        // Enough for two prompts with their pauses and typing times and for unanswered unlocks to
        // run out.
        r->scheduler.advance(20000);
        QVERIFY(connect.done());

        QCOMPARE(r->prompts.size(), prompts);
        QCOMPARE(beforePrompt, prompts > 0);
        QCOMPARE(r->settings.blePin(), pinAfter);
        QCOMPARE(r->manager->bleUnlocked(), unlocked);
        QCOMPARE(r->ble.isConnected(), unlocked);
        QCOMPARE(r->bleChanges, bleChanges);
        QCOMPARE(r->statuses, statuses);
        // Looks through all commands of the run, not just the last one, as the malformed PIN is
        // followed by a good one.
        for (const QString &command : std::as_const(r->ble.adapter.commands))
            QVERIFY2(!command.contains(QLatin1String("58a6")), qPrintable(command));
    }

    void aLockNoticeDuringAnOpenPromptStartsNoSecondPrompt()
    {
        r->run(r->settings.setBlePin(QStringLiteral("1111")));
        // Five seconds of typing leave the prompt open while the two lock notices come in.
        r->installPinPrompt({QStringLiteral("5806")}, 5000);
        r->run(r->manager->connectBleKnownDevice(kAdapter, kAdapter.name, kAdapter.id));
        r->scheduler.advance(100);
        QCOMPARE(r->prompts.size(), 1);
        r->ble.notify(r->ble.adapter.lockNotice() + "\r\n");
        r->ble.notify(r->ble.adapter.lockNotice() + "\r\n");
        r->scheduler.advance(10000);
        // Three reasons to ask, the refused PIN and two notices, still make one prompt, and its
        // one answer unlocks the adapter.
        QCOMPARE(r->prompts.size(), 1);
        QVERIFY(r->manager->bleUnlocked());
        QCOMPARE(r->bleChanges, QList<bool>{true});
    }

    // The link is closed and another one opened while the prompt is up: the
    // late answer belongs to the old link and must not act on the new one.
    void aPromptAnsweredAfterAReconnectLeavesTheNewLinkAlone_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("cancelled") << std::optional<QString>();
        QTest::newRow("typed") << std::optional<QString>(QStringLiteral("2222"));
    }
    void aPromptAnsweredAfterAReconnectLeavesTheNewLinkAlone()
    {
        QFETCH(std::optional<QString>, answer);
        r->run(r->settings.setBlePin(QStringLiteral("1111")));
        r->installPinPrompt({answer}, 5000);
        r->run(r->manager->connectBleKnownDevice(kAdapter, kAdapter.name, kAdapter.id));
        // The prompt is up and will be answered 5000 ms after it opened, by which time its link
        // has been replaced.
        QCOMPARE(r->prompts.size(), 1);

        r->run(r->manager->closeActiveTransports());
        // The adapter now takes the stored PIN, so the second link unlocks without a prompt of its
        // own.
        r->ble.adapter.pin = QStringLiteral("1111");
        r->connectBle();
        const qsizetype commandsBefore = r->ble.adapter.commands.size();
        // Runs well past the late answer, so that any effect it has would show below.
        r->scheduler.advance(10000);

        QVERIFY(r->ble.isConnected());
        QVERIFY(r->manager->bleUnlocked());
        // The typed row would show up here as an unlock with 2222. The cancelled row would instead
        // close the new link, which is checked above.
        QCOMPARE(r->ble.adapter.commands.mid(commandsBefore), QStringList{});
        QCOMPARE(r->settings.blePin(), QStringLiteral("1111"));
        QCOMPARE(r->prompts.size(), 1);
        // The first link was never reported as connected; closing it gives the false, the second
        // link the true.
        QCOMPARE(r->bleChanges, (QList<bool>{false, true}));
    }

    void aLockNoticeWithoutAPromptIsOnlyReported_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("status");
        // The numbers come as "1,7" or "1, 7" and are shown as 1.7, so a blank after the comma
        // must not matter. Without numbers that part of the text is left out.
        QTest::newRow("no text set, numbers") << "1,7" << "" << "BLE gesperrt (FW 1.7) - PIN erforderlich";
        QTest::newRow("no text set, no numbers") << "" << "" << "BLE gesperrt - PIN erforderlich";
        QTest::newRow("English") << "1, 7" << "en" << "BLE locked 1.7 – PIN required";
        QTest::newRow("German, no numbers") << "" << "de" << "BLE gesperrt – PIN erforderlich";
    }
    void aLockNoticeWithoutAPromptIsOnlyReported()
    {
        QFETCH(QString, firmware);
        QFETCH(QString, language);
        QFETCH(QString, status);
        const auto texts = language.isEmpty() ? nullptr : appLocalizationsForLanguage(language);
        // The manager gets a plain pointer, and texts stays its owner. It is therefore set back to
        // null below, before texts goes out of scope.
        r->manager->localizations = texts.get();
        r->ble.adapter.firmware = firmware;
        r->run(r->settings.setBlePin(QStringLiteral("1111")));
        // No prompt is installed, so the refusal of 1111 cannot be resolved; the link stays open
        // and is reported as connected.
        r->connectBle();
        r->scheduler.advance(3000);
        QCOMPARE(r->statuses, QStringList{status});
        QCOMPARE(r->bleChanges, QList<bool>{true});
        r->manager->localizations = nullptr;
    }

    void noDebugLineShowsAPin()
    {
        // Without this rule the category's debug lines may not be produced, and the search below
        // would have nothing to look at.
        QLoggingCategory::setFilterRules(QStringLiteral("tarvik.link.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
        // Three different PINs pass through the link: this refused one, the typed 5806 and the
        // newly set 2468. Each has its own way into the log.
        r->run(r->settings.setBlePin(QStringLiteral("4711")));
        r->installPinPrompt({QStringLiteral("5806")});
        r->connectBle();
        r->scheduler.advance(5000);
        r->run(r->manager->enterBleConfig());
        r->run(r->manager->loadBleConfig());
        r->run(r->manager->applyBleConfig(std::nullopt, std::nullopt, QStringLiteral("2468")));
        // Put back before the first check, so that the test framework's own messages go to the
        // usual output again and not into debugOutput.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        QVERIFY(r->manager->bleUnlocked());
        // An empty log would pass the search for PINs without proving anything.
        QVERIFY(!debugOutput.isEmpty());
        for (const QString &line : std::as_const(debugOutput)) {
            for (const char *pin : {"4711", "5806", "2468"})
                QVERIFY2(!line.contains(QLatin1String(pin)), qPrintable(line));
        }
    }

    void maskingHidesEveryPin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("unlock") << "AT+TLKTXD5806" << "AT+TLKTXD****";
        QTest::newRow("config") << "AT+TLKCFG5806" << "AT+TLKCFG****";
        QTest::newRow("set PIN") << "AT+TLKPIN1234" << "AT+TLKPIN****";
        QTest::newRow("PIN answer") << "OK+TLKPIN:1234" << "OK+TLKPIN:****";
        // The carriage return or the blanks before the digits disappear with them, so the masked
        // text is the same as for a plain PIN.
        QTest::newRow("PIN after a carriage return") << "OK+TLKPIN:\r1234" << "OK+TLKPIN:****";
        QTest::newRow("PIN after blanks") << "AT+TLKTXD  5806" << "AT+TLKTXD****";
        // Nothing to hide: a question carries no digits and must stay readable.
        QTest::newRow("PIN question") << "AT+TLKPIN?" << "AT+TLKPIN?";
        QTest::newRow("name") << "OK+TLKNAME:HELI" << "OK+TLKNAME:HELI";
    }
    void maskingHidesEveryPin()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(AdapterInput::masked(text), masked);
    }

    // --- Configuration mode ---------------------------------------------

    void anAdapterNameWeCouldNotSendBackIsNotStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("carriage return inside") << QStringLiteral("Hx\rIL");
        QTest::newRow("longer than eight") << QStringLiteral("NINECHARS");
    }
    void anAdapterNameWeCouldNotSendBackIsNotStored()
    {
        QFETCH(QString, name);
        r->run(r->settings.setBleDeviceName(QStringLiteral("KEPT")));
        r->connectBle();
        // Set after the connect, so it is what the adapter reports when its configuration is read.
        r->ble.adapter.name = name;
        QVERIFY(r->run(r->manager->enterBleConfig()));
        QVERIFY(!r->run(r->manager->loadBleConfig()));
        // The old name stays, because one that fails the input rules could not be written back to
        // the adapter later.
        QCOMPARE(r->settings.bleDeviceName(), QStringLiteral("KEPT"));
        QVERIFY(r->configEvents.isEmpty());
        QVERIFY(r->statuses.last().startsWith(QStringLiteral("Konfig laden fehlgeschlagen")));
    }

    void configurationReconnectReadsAppliesAndSaves()
    {
        r->connectBle();
        r->ble.adapter.name = QStringLiteral("OLD");
        // The adapter appends this to its name. The stored name must come out as "OLD", without
        // the "#7".
        r->ble.adapter.nameTail = QStringLiteral("#7");
        r->ble.adapter.offSeconds = 600;
        // Closes the link and makes the next connect enter configuration mode. The user has to
        // switch the adapter off and on in between, which the status text asks for.
        r->run(r->manager->prepareConfigReconnect());
        QVERIFY(!r->ble.isConnected());
        QCOMPARE(r->bleChanges, (QList<bool>{true, false, false}));
        QCOMPARE(r->statuses.last(), QStringLiteral("Bitte TRENLOK kurz AUS/EIN schalten.\nDann über den BLE-Button "
                                                    "erneut verbinden.\nDie App wechselt automatisch in den Config-Modus."));

        r->connectBle();
        QVERIFY(r->manager->configMode());
        QVERIFY(r->manager->bleUnlocked());
        // The settings have been read by the time the connect returns; no separate loadBleConfig
        // is needed on this way.
        QCOMPARE(r->configEvents, QStringList{QStringLiteral("loaded")});
        QCOMPARE(r->settings.bleDeviceName(), QStringLiteral("OLD"));
        QCOMPARE(r->settings.bleOffSeconds(), 600);
        QCOMPARE(r->bleChanges.last(), true);
        // The reconnect entered configuration mode instead of unlocking.
        QCOMPARE(r->ble.adapter.commands.filter(QStringLiteral("AT+TLKTXD")).size(), 1);

        // Sets all three values in one call. The checks below look at the adapter and at the
        // settings, which must agree afterwards.
        QVERIFY(r->run(r->manager->applyBleConfig(QStringLiteral("HELI 1"), 300, QStringLiteral("1234"))));
        QCOMPARE(r->ble.adapter.name, QStringLiteral("HELI 1"));
        QCOMPARE(r->ble.adapter.pin, QStringLiteral("1234"));
        QCOMPARE(r->ble.adapter.offSeconds, 300);
        QCOMPARE(r->settings.bleDeviceName(), QStringLiteral("HELI 1"));
        QCOMPARE(r->settings.blePin(), QStringLiteral("1234"));
        QCOMPARE(r->settings.bleOffSeconds(), 300);

        // Saving restarts the adapter, so configuration mode and link both end with it.
        r->run(r->manager->saveBleConfigAndReset());
        QCOMPARE(r->ble.adapter.saves, 1);
        QVERIFY(!r->manager->configMode());
        QVERIFY(!r->ble.isConnected());
        QCOMPARE(r->statuses.last(), QStringLiteral("Gespeichert. Gerät startet neu."));

        // Outside configuration mode the call must send nothing: saves stays at 1, and the status
        // gives the reason.
        r->run(r->manager->saveBleConfigAndReset());
        QCOMPARE(r->ble.adapter.saves, 1);
        QCOMPARE(r->statuses.last(), QStringLiteral("Nicht im Config-Modus"));
    }

    void configurationReconnectWithoutAnswerStillConnects()
    {
        r->connectBle();
        r->run(r->manager->prepareConfigReconnect());
        // The adapter is back but does not answer the configuration command. The connect has to
        // succeed as an ordinary one all the same, with a status and no "loaded" event.
        r->ble.adapter.configReachable = false;
        r->connectBle();
        QVERIFY(!r->manager->configMode());
        QCOMPARE(r->statuses.last(), QStringLiteral("Konfig-Modus nicht erreichbar (Timeout/PIN?)"));
        QCOMPARE(r->bleChanges.last(), true);
        QVERIFY(r->configEvents.isEmpty());
    }

    void configModeAsksForThePinAndStoresItOnlyWhenTaken_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<QString>("pinAfter");
        QTest::newRow("right PIN") << "5806" << true << "5806";
        QTest::newRow("wrong PIN") << "2222" << false << "1111";
    }
    void configModeAsksForThePinAndStoresItOnlyWhenTaken()
    {
        QFETCH(QString, typed);
        QFETCH(bool, entered);
        QFETCH(QString, pinAfter);
        r->connectBle();
        // Changed after the connect, so the adapter is already unlocked and it is the
        // configuration command that meets the wrong PIN.
        r->run(r->settings.setBlePin(QStringLiteral("1111")));
        r->installPinPrompt({typed});
        QCOMPARE(r->run(r->manager->enterBleConfig()), entered);
        // One prompt in both rows: a wrong PIN typed here is not followed by a second question.
        QCOMPARE(r->prompts, QStringList{QStringLiteral("Config: PIN eingeben")});
        QCOMPARE(r->manager->configMode(), entered);
        QCOMPARE(r->settings.blePin(), pinAfter);
    }

    // An adapter that names another PIN in its answer kept its own: storing
    // ours would make the next unlock fail.
    void aPinTheAdapterDidNotTakeIsNotStored()
    {
        r->run(r->settings.setBlePin(QStringLiteral("5806")));
        r->connectBle();
        QVERIFY(r->run(r->manager->enterBleConfig()));
        // Holds the fake's own answer back for 50 ms, so that the one given by hand below arrives
        // first.
        r->ble.answerDelayMs = 50;
        CoroResult<bool> apply(r->manager->applyBleConfig(std::nullopt, std::nullopt, QStringLiteral("2468")));
        // True without moving the clock: the command goes out within the call, and the coroutine
        // is now waiting for its answer.
        QVERIFY(r->ble.adapter.commands.contains(QStringLiteral("AT+TLKPIN2468")));
        r->ble.answerDelayMs = 0;
        // The right kind of answer, but it names the old PIN and not 2468. Looking at its
        // beginning alone would take it for a success.
        r->ble.notify("OK+TLKPIN:5806\r\n");
        QVERIFY(r->scheduler.advanceUntil([&apply] { return apply.done(); }, 5000));

        QVERIFY(!apply.value());
        QCOMPARE(r->settings.blePin(), QStringLiteral("5806"));
        QCOMPARE(r->statuses.last(), QStringLiteral("Setzen fehlgeschlagen: Value not taken by the adapter"));
    }

    void invalidAdapterValuesAreRefusedUnsent_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<int>>("offSeconds");
        QTest::addColumn<std::optional<QString>>("pin");
        QTest::addColumn<QString>("message");
        const QString name = QStringLiteral("Der BLE-Name muss 1 bis 8 druckbare Zeichen lang sein (ohne #). Es wurde nichts gesendet.");
        const QString pin = QStringLiteral("Die PIN muss genau 4 Ziffern haben. Es wurde nichts gesendet.");
        const QString off = QStringLiteral("Die Abschaltzeit muss eine ganze Zahl von Sekunden sein, 0 oder mehr. Es wurde nichts gesendet.");
        using N = std::optional<QString>;
        using O = std::optional<int>;
        QTest::newRow("name too long") << N(QStringLiteral("NINECHARS")) << O() << N() << name;
        QTest::newRow("name with #") << N(QStringLiteral("a#b")) << O() << N() << name;
        QTest::newRow("name with line feed") << N(QStringLiteral("a\nAT")) << O() << N() << name;
        QTest::newRow("name with carriage return") << N(QStringLiteral("a\rb")) << O() << N() << name;
        QTest::newRow("name not ASCII") << N(QStringLiteral("Grüße")) << O() << N() << name;
        QTest::newRow("empty name") << N(QString()) << O() << N() << name;
        QTest::newRow("PIN with a letter") << N() << O() << N(QStringLiteral("12a4")) << pin;
        QTest::newRow("PIN of three digits") << N() << O() << N(QStringLiteral("123")) << pin;
        QTest::newRow("PIN with a line end") << N() << O() << N(QStringLiteral("12\n4")) << pin;
        // The name is valid by itself. The row shows that all values are checked before the first
        // is sent, so a bad one does not leave the adapter half changed.
        QTest::newRow("negative off time") << N(QStringLiteral("OK")) << O(-5) << N() << off;
    }
    void invalidAdapterValuesAreRefusedUnsent()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<int>, offSeconds);
        QFETCH(std::optional<QString>, pin);
        QFETCH(QString, message);
        r->connectBle();
        QVERIFY(r->run(r->manager->enterBleConfig()));
        // Entering configuration mode has already sent commands, hence the comparison with this
        // count and not with zero.
        const qsizetype sent = r->ble.adapter.commands.size();
        QVERIFY(!r->run(r->manager->applyBleConfig(name, offSeconds, pin)));
        QCOMPARE(r->ble.adapter.commands.size(), sent);
        QCOMPARE(r->statuses.last(), message);
    }

    void adapterInputChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("name");
        QTest::addColumn<bool>("pin");
        QTest::addColumn<int>("offSeconds"); // -1: not a power-off time
        // Four digits pass all three checks. As a time they are read as decimal, and the leading
        // zero is dropped.
        QTest::newRow("digits") << "0123" << true << true << 123;
        QTest::newRow("eight characters") << "ABCDEFGH" << true << false << -1;
        QTest::newRow("blank inside") << "A B" << true << false << -1;
        QTest::newRow("zero") << "0" << true << false << 0;
        QTest::newRow("signed") << "-1" << true << false << -1;
        QTest::newRow("five digits") << "12345" << true << false << 12345;
        QTest::newRow("empty") << "" << false << false << -1;
        // Eleven characters are too many for a name, and the value does not fit into an int, so it
        // must be refused and not wrap round.
        QTest::newRow("huge") << "99999999999" << false << false << -1;
        // A pattern that ends in $ can match before a final line feed. These two rows make sure
        // that the line feed is seen.
        QTest::newRow("PIN with a line feed") << "1234\n" << false << false << -1;
        QTest::newRow("off time with a line feed") << "600\n" << false << false << -1;
    }
    void adapterInputChecks()
    {
        QFETCH(QString, text);
        QFETCH(bool, name);
        QFETCH(bool, pin);
        QFETCH(int, offSeconds);
        QCOMPARE(AdapterInput::isValidName(text), name);
        QCOMPARE(AdapterInput::isValidPin(text), pin);
        // -1 can stand for "refused" because no negative time is accepted; the row "-1" relies on
        // that.
        QCOMPARE(AdapterInput::parseOffSeconds(text).value_or(-1), offSeconds);
    }

    // --- Connecting -----------------------------------------------------

    void adapterTextNeverReachesTheSerialPort()
    {
        r->connectBle();
        // Opened on the fake directly, past the manager, so that the BLE link stays up and both
        // are open at the same time.
        r->run(r->serial.connect([](const QString &) {}, QStringLiteral("/dev/ttyUSB0")));
        QVERIFY(r->manager->isSerialOpen() && r->manager->isBLEConnected());
        QVERIFY(r->run(r->manager->enterBleConfig()));
        QVERIFY(r->run(r->manager->loadBleConfig()));
        auto request = send(SysCommand::CMDGetSystemInfo);
        r->scheduler.advance(300);
        // The SYS request is the one thing the port gets; the text commands of the two calls above
        // went to the adapter.
        QCOMPARE(r->serial.written.size(), 1);
        QVERIFY(!r->serial.allWritten().contains("AT"));
    }

    void serialConnectStoresTheLinkAndCloseReportsIt()
    {
        // Stored beforehand so that the test can see the serial connect replace both entries with
        // "-", which stands for none.
        r->run(r->settings.setLastBle(QStringLiteral("id"), QStringLiteral("name")));
        r->run(r->manager->connectSerialPortByName(QStringLiteral("/dev/ttyUSB1")));
        QCOMPARE(r->serial.openPort, QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(r->serialChanges, QList<bool>{true});
        QCOMPARE(r->settings.lastSerial(), std::optional<QString>(QStringLiteral("/dev/ttyUSB1")));
        QCOMPARE(r->settings.lastBleId(), std::optional<QString>(QStringLiteral("-")));
        QCOMPARE(r->settings.lastBleName(), std::optional<QString>(QStringLiteral("-")));
        r->run(r->manager->closeActiveTransports());
        // The second close finds nothing open and must not report another false.
        r->run(r->manager->closeActiveTransports());
        QCOMPARE(r->serialChanges, (QList<bool>{true, false}));
        QVERIFY(r->bleChanges.isEmpty());
    }

    void aPortThatDoesNotOpenIsNeitherStoredNorReported()
    {
        r->run(r->manager->connectSerialPortByName(QStringLiteral("/dev/ttyGONE")));
        // A failed attempt is not even reported with false, as no link had been reported before.
        QVERIFY(r->serialChanges.isEmpty());
        QCOMPARE(r->settings.lastSerial(), std::nullopt);
    }

    void failedBleConnectsAreReportedAsFailures()
    {
        // The fake fails the connect with this text, which has to reach the caller unchanged.
        r->ble.connectError = QStringLiteral("Service 0000ffe0 not found");
        const BleConnectResult result = r->run(r->manager->connectBleKnownDevice(kAdapter, kAdapter.name, kAdapter.id));
        QVERIFY(!result.ok);
        QCOMPARE(result.error, QStringLiteral("Service 0000ffe0 not found"));
        QVERIFY(r->bleChanges.isEmpty());
        QCOMPARE(r->settings.lastBleId(), std::nullopt);
    }

    void autoConnect_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("lastSerial");
        QTest::addColumn<QString>("lastBleName");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QStringList>("scans");
        QTest::addColumn<QString>("serialAfter");
        QTest::addColumn<QString>("bleNameAfter");
        QTest::newRow("off") << false << "/dev/ttyUSB0" << "TRENLOK" << false << QStringList{} << QStringList{}
                             << "/dev/ttyUSB0" << "TRENLOK";
        // The serial port comes first. When it opens no scan is made, and the stored adapter is
        // replaced by "-".
        QTest::newRow("last serial port")
            << true << "/dev/ttyUSB1" << "TRENLOK" << true << QStringList{"Autoconnect: Serial /dev/ttyUSB1"}
            << QStringList{} << "/dev/ttyUSB1" << "-";
        // The port is tried and announced, then the adapter. Once that is connected the stored
        // port becomes "-".
        QTest::newRow("serial port gone, then the adapter")
            << true << "/dev/ttyGONE" << "TRENLOK" << true
            << QStringList{"Autoconnect: Serial /dev/ttyGONE", "Autoconnect: TRENLOK"} << QStringList{"TRENLOK"} << "-"
            << "TRENLOK";
        // A failed search keeps the stored name, so the next start can try again.
        QTest::newRow("adapter not found") << true << "-" << "OTHER" << false << QStringList{"Autoconnect: OTHER"}
                                           << QStringList{"OTHER"} << "-" << "OTHER";
        QTest::newRow("nothing stored") << true << "-" << "-" << false << QStringList{} << QStringList{} << "-" << "-";
    }
    void autoConnect()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, lastSerial);
        QFETCH(QString, lastBleName);
        QFETCH(bool, connected);
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, scans);
        QFETCH(QString, serialAfter);
        QFETCH(QString, bleNameAfter);
        // Written straight to the preferences, because a connect through the manager stores one
        // link and sets the other to "-", while some rows need both.
        r->preferences.setValue(QStringLiteral("auto_connect"), enabled);
        r->preferences.setValue(QStringLiteral("last_serial_port"), lastSerial);
        r->preferences.setValue(QStringLiteral("last_ble_id"), QStringLiteral("id"));
        r->preferences.setValue(QStringLiteral("last_ble_name"), lastBleName);

        QCOMPARE(r->run(r->manager->tryAutoConnect()), connected);
        QCOMPARE(r->statuses, statuses);
        QCOMPARE(r->ble.scanCalls, scans);
        QCOMPARE(r->settings.lastSerial().value_or(QString()), serialAfter);
        QCOMPARE(r->settings.lastBleName().value_or(QString()), bleNameAfter);
        QCOMPARE(r->manager->isSerialOpen() || r->manager->isBLEConnected(), connected);
        // Switched off means that the port is not even tried, which the result false alone would
        // not show.
        if (!enabled)
            QCOMPARE(r->serial.connectCalls, 0);
        // An automatic BLE connect has to end like one by hand: unlocked, and reported exactly
        // once.
        if (r->manager->isBLEConnected()) {
            QVERIFY(r->manager->bleUnlocked());
            QCOMPARE(r->bleChanges, QList<bool>{true});
        }
    }
};

QTEST_GUILESS_MAIN(TestInterfaceManager)
#include "tst_interface_manager.moc"
