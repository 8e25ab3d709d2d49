// The simulated controller is the yardstick of the end-to-end tests, so its
// framing is checked here against worked frames of the wire format.

#include "sim/simulated_controller.h"

#include <QTest>

using namespace sim;

class TestSimulatedController : public QObject
{
    Q_OBJECT

    static SimulatedController vnplus()
    {
        return SimulatedController(Identity{}, {{1000, -800, 800, 0, 12}, {1001, 0, 100, 50, 60}, {1120, -100, 100, 0, 5}});
    }

    static Frame request(int to, int cmd, const QByteArray &payload, bool withCrc = true)
    {
        Decoder d;
        const auto frames = d.feed(encode(to, 6, cmd, payload, withCrc));
        Q_ASSERT(frames.size() == 1);
        return frames.first();
    }

    static QByteArray answerPayload(const QList<QByteArray> &replies)
    {
        Decoder d;
        const auto frames = d.feed(replies.value(0));
        return frames.isEmpty() ? QByteArray() : frames.first().payload();
    }

private Q_SLOTS:
    void encodesWorkedFrames_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("withCrc");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("menu control") << 7 << QByteArray::fromHex("01") << true << QByteArray::fromHex("E17C010413E17D");
        QTest::newRow("probe bare") << 1 << QByteArray() << false << QByteArray::fromHex("E11CE11D");
        QTest::newRow("probe crc") << 1 << QByteArray() << true << QByteArray::fromHex("E11C0000E11D");
        QTest::newRow("param request") << 2 << QByteArray::fromHex("03E80A") << true << QByteArray::fromHex("E12C03E80AEA12E12D");
        QTest::newRow("escaped crc") << 7 << QByteArray::fromHex("0F") << true << QByteArray::fromHex("E17C0F3CE701E17D");
    }
    void encodesWorkedFrames()
    {
        QFETCH(int, cmd);
        QFETCH(QByteArray, payload);
        QFETCH(bool, withCrc);
        QFETCH(QByteArray, wire);
        QCOMPARE(encode(1, 6, cmd, payload, withCrc).toHex(), wire.toHex());
        Decoder d;
        const auto frames = d.feed(wire);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first().cmd, cmd);
        QCOMPARE(withCrc ? frames.first().payload() : frames.first().body, payload);
    }

    void answersTheProbeAndGroupedReads()
    {
        auto c = vnplus();
        const QByteArray probe = answerPayload(c.handle(request(1, 1, {}, false)));
        QCOMPARE(probe.size(), 26);
        QCOMPARE(probe.mid(10, 2).toHex(), QByteArray("0020"));
        const QByteArray recs = answerPayload(c.handle(request(1, 2, QByteArray::fromHex("03E90A"))));
        QCOMPARE(recs.size(), 20); // ids 1001 and 1120
        QCOMPARE(recs.left(2).toHex(), QByteArray("03e9"));
    }

    void writesOnlyInRange()
    {
        auto c = vnplus();
        QCOMPARE(answerPayload(c.handle(request(1, 4, QByteArray::fromHex("810460FFFB")))).toHex(), QByteArray("00"));
        QCOMPARE(c.params().value(1120).value, -5);
        QCOMPARE(answerPayload(c.handle(request(1, 4, QByteArray::fromHex("8104600400")))).toHex(), QByteArray("01"));
        QCOMPARE(c.params().value(1120).value, -5);
    }

    void uploadsThroughTheBootloader()
    {
        auto c = vnplus();
        c.setResetPayloads(QByteArray::fromHex("010203040506"), QByteArray::fromHex("0A0B0C0D0E0F"));
        QVERIFY(c.handle(request(0, 3, {})).isEmpty()); // no bootloader while the application runs
        QVERIFY(!c.handle(request(1, 0, QByteArray::fromHex("010203040506"))).isEmpty());
        QCOMPARE(c.mode(), SimulatedController::Mode::Bootloader);
        QVERIFY(c.handle(request(1, 1, {}, false)).isEmpty()); // silent probe: the application is gone
        QCOMPARE(answerPayload(c.handle(request(0, 3, {}))).size(), 16);
        const QByteArray unit = QByteArray::fromHex("0003E0E7FF");
        QVERIFY(!c.handle(request(0, 1, unit, false)).isEmpty());
        QCOMPARE(c.uploaded(), unit);
    }

    void faultKnobsDropAndCorrupt()
    {
        auto c = vnplus();
        c.dropReplies = 1;
        QVERIFY(c.handle(request(1, 11, QByteArray::fromHex("000000"))).isEmpty());
        c.corruptReplies = 1;
        Decoder d;
        const auto frames = d.feed(c.handle(request(1, 11, QByteArray::fromHex("000000"))).value(0));
        QCOMPARE(frames.size(), 1);
        QVERIFY(!frames.first().crcOk);
    }
};

QTEST_GUILESS_MAIN(TestSimulatedController)
#include "tst_simulated_controller.moc"
