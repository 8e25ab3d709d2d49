// The simulated controller is the yardstick of the end-to-end tests, so its
// framing is checked here against worked frames of the wire format.

#include "device/qvdevice_ops.h"
#include "sim/simulated_controller.h"
#include "sim/vnplus_fixture.h"

#include <QTest>

using namespace sim;

// Each test drives the controller through whole frames: request() builds what the decoder would
// deliver, handle() acts on it, and answerPayload() unpacks the reply. A fresh controller per test
// or data row keeps state from leaking between them.
class TestSimulatedController : public QObject
{
    Q_OBJECT

    static SimulatedController vnplus()
    {
        // The gap between 1001 and 1120 lets grouped reads show that they walk existing ids. Each
        // value differs from its default, so the two cannot be confused.
        return SimulatedController(Identity{}, {{1000, -800, 800, 0, 12}, {1001, 0, 100, 50, 60}, {1120, -100, 100, 0, 5}});
    }

    static Frame request(int to, int cmd, const QByteArray &payload, bool withCrc = true)
    {
        // Encoding and decoding again fills in the body and the CRC result just as for received
        // bytes. The sender is 6, the PC, because handle() ignores frames from any other address.
        Decoder d;
        const auto frames = d.feed(encode(to, 6, cmd, payload, withCrc));
        Q_ASSERT(frames.size() == 1);
        return frames.first();
    }

    static QByteArray answerPayload(const QList<QByteArray> &replies)
    {
        // Silence and a reply with an empty payload both come back as an empty array, so tests for
        // silence look at the list from handle() instead. The CRC result is not checked here.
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
        // The two probe rows differ by the CRC of an empty payload, 0000. A bare probe has nothing
        // between its opening and closing pairs.
        QTest::newRow("probe bare") << 1 << QByteArray() << false << QByteArray::fromHex("E11CE11D");
        QTest::newRow("probe crc") << 1 << QByteArray() << true << QByteArray::fromHex("E11C0000E11D");
        QTest::newRow("param request") << 2 << QByteArray::fromHex("03E80A") << true << QByteArray::fromHex("E12C03E80AEA12E12D");
        // This CRC holds a byte that must be escaped, so it takes three bytes on the wire, 3C E7
        // 01, and the frame is one byte longer than the first row's.
        QTest::newRow("escaped crc") << 7 << QByteArray::fromHex("0F") << true << QByteArray::fromHex("E17C0F3CE701E17D");
    }
    void encodesWorkedFrames()
    {
        QFETCH(int, cmd);
        QFETCH(QByteArray, payload);
        QFETCH(bool, withCrc);
        QFETCH(QByteArray, wire);
        // Both directions are held against the same literal bytes. A mistake shared by encoder and
        // decoder would survive a plain round trip but not this.
        QCOMPARE(encode(1, 6, cmd, payload, withCrc).toHex(), wire.toHex());
        Decoder d;
        const auto frames = d.feed(wire);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first().cmd, cmd);
        // A bare frame has no CRC to split off, so its body is the whole payload.
        QCOMPARE(withCrc ? frames.first().payload() : frames.first().body, payload);
    }

    void answersTheProbeAndGroupedReads()
    {
        auto c = vnplus();
        const QByteArray probe = answerPayload(c.handle(request(1, 1, {}, false)));
        // Six 16-bit words, twelve serial bytes and the connect code: 12 + 12 + 2 = 26. The
        // hardware word at offset 10 is 2 shifted left by four, 0x0020.
        QCOMPARE(probe.size(), 26);
        QCOMPARE(probe.mid(10, 2).toHex(), QByteArray("0020"));
        // 03E9 is id 1001 and 0A asks for up to ten records; the table ends after two.
        const QByteArray recs = answerPayload(c.handle(request(1, 2, QByteArray::fromHex("03E90A"))));
        QCOMPARE(recs.size(), 20); // ids 1001 and 1120
        QCOMPARE(recs.left(2).toHex(), QByteArray("03e9"));
    }

    void writesOnlyInRange()
    {
        auto c = vnplus();
        // 0460 is id 1120 and FFFB is -5, inside its range of -100..100.
        QCOMPARE(answerPayload(c.handle(request(1, 4, QByteArray::fromHex("810460FFFB")))).toHex(), QByteArray("00"));
        QCOMPARE(c.params().value(1120).value, -5);
        // 0400 is 1024, far above the maximum of 100. The answer is 1 and the -5 written before
        // must still stand.
        QCOMPARE(answerPayload(c.handle(request(1, 4, QByteArray::fromHex("8104600400")))).toHex(), QByteArray("01"));
        QCOMPARE(c.params().value(1120).value, -5);
    }

    void refusesTheWritesItIsToldTo()
    {
        auto c = vnplus();
        c.refusedWrites.insert(1120);
        // The value 3 lies within the range, so the refusal can come from refusedWrites alone. The
        // write to 1001 below shows that other ids are still taken.
        QCOMPARE(answerPayload(c.handle(request(1, 4, QByteArray::fromHex("8104600003")))).toHex(), QByteArray("01"));
        QCOMPARE(c.params().value(1120).value, 5);
        QCOMPARE(answerPayload(c.handle(request(1, 4, QByteArray::fromHex("8103E90007")))).toHex(), QByteArray("00"));
    }

    // The status of the keep-alive: the normal run with gains and bank, or
    // an open menu point with the live values that point shows.
    void menuStatusReportsTheOpenPoint_data()
    {
        QTest::addColumn<QByteArray>("enter");  // empty: no menu entered
        QTest::addColumn<int>("rudder");
        QTest::addColumn<QByteArray>("status");
        // State 20, tail gain 0007, attitude gain 0009, bank 02. The rudder is deflected here as
        // well, yet must not show while no menu is open.
        QTest::newRow("no menu: gains and bank") << QByteArray() << -800 << QByteArray::fromHex("200007000902");
        // After state, type, point and flags comes the rudder: FCE0 is -800 in two's complement,
        // and 0640 in the next row is 1600.
        QTest::newRow("setup F: the rudder stick") << QByteArray::fromHex("000205") << -800
                                                   << QByteArray::fromHex("21020500FCE00000");
        QTest::newRow("setup F: full right") << QByteArray::fromHex("000205") << 1600
                                             << QByteArray::fromHex("210205000640" "0000");
        QTest::newRow("setup B: no live values") << QByteArray::fromHex("000201") << 500
                                                 << QByteArray::fromHex("2102010000000000");
        // Point 5 again but in menu type 3, so a check of the point number without the type would
        // fail here.
        QTest::newRow("parameter menu F: not the rudder check") << QByteArray::fromHex("000305") << 500
                                                                << QByteArray::fromHex("2103050000000000");
    }
    void menuStatusReportsTheOpenPoint()
    {
        QFETCH(QByteArray, enter);
        QFETCH(int, rudder);
        QFETCH(QByteArray, status);
        auto c = vnplus();
        c.setStatus(7, 9, 2);
        c.setSticks({.rudder = rudder});
        // With no enter request the menu type stays at its initial 0, which selects the status
        // with gains and bank.
        if (!enter.isEmpty())
            QCOMPARE(answerPayload(c.handle(request(1, 7, enter))).toHex(), QByteArray("00"));
        QCOMPARE(answerPayload(c.handle(request(1, 7, QByteArray::fromHex("01")))).toHex(), status.toHex());
    }

    void uploadsThroughTheBootloader()
    {
        auto c = vnplus();
        // Any two different non-empty payloads would do here, since the controller just compares
        // bytes.
        c.setResetPayloads(QByteArray::fromHex("010203040506"), QByteArray::fromHex("0A0B0C0D0E0F"));
        QVERIFY(c.handle(request(0, 3, {})).isEmpty()); // no bootloader while the application runs
        QVERIFY(!c.handle(request(1, 0, QByteArray::fromHex("010203040506"))).isEmpty());
        QCOMPARE(c.mode(), SimulatedController::Mode::Bootloader);
        QVERIFY(c.handle(request(1, 1, {}, false)).isEmpty()); // silent probe: the application is gone
        // Four header bytes and the twelve bytes of the default serial.
        QCOMPARE(answerPayload(c.handle(request(0, 3, {}))).size(), 16);
        const QByteArray unit = QByteArray::fromHex("0003E0E7FF");
        // Upload units go out without a CRC, so the controller must store the body whole, with no
        // bytes taken off its end.
        QVERIFY(!c.handle(request(0, 1, unit, false)).isEmpty());
        QCOMPARE(c.uploaded(), unit);
    }

    void faultKnobsDropAndCorrupt()
    {
        auto c = vnplus();
        c.dropReplies = 1;
        // Command 11 is normally answered, so silence here comes from the drop counter.
        QVERIFY(c.handle(request(1, 11, QByteArray::fromHex("000000"))).isEmpty());
        // The drop counter is back at zero by now; otherwise it would win, as nextFault() looks at
        // it first.
        c.corruptReplies = 1;
        Decoder d;
        const auto frames = d.feed(c.handle(request(1, 11, QByteArray::fromHex("000000"))).value(0));
        // A corrupted reply must still decode as one frame. Just its CRC is wrong, which is a
        // different failure from a missing reply.
        QCOMPARE(frames.size(), 1);
        QVERIFY(!frames.first().crcOk);
    }

    void faultPlanActsOnEachReplyInTurn_data()
    {
        QTest::addColumn<QByteArray>("plan");
        QTest::addColumn<QByteArray>("outcomes"); // per reply: '-' none, 'c' bad CRC, '.' good
        // Three planned steps, then two replies that must be normal because the plan is used up.
        QTest::newRow("drop answer corrupt, then normal") << QByteArray("d.c") << QByteArray("-.c..");
        QTest::newRow("empty plan") << QByteArray() << QByteArray(".....");
        QTest::newRow("two misses, one answer, two misses") << QByteArray("dd.dd") << QByteArray("--.--.");
    }
    void faultPlanActsOnEachReplyInTurn()
    {
        QFETCH(QByteArray, plan);
        QFETCH(QByteArray, outcomes);
        auto c = vnplus();
        c.faultPlan = plan;
        QByteArray seen;
        // One status request per expected outcome, so the length of outcomes decides how many are
        // sent.
        for (qsizetype i = 0; i < outcomes.size(); ++i) {
            const QList<QByteArray> replies = c.handle(request(1, 7, QByteArray::fromHex("01")));
            if (replies.isEmpty()) {
                seen += '-';
                continue;
            }
            Decoder d;
            const auto frames = d.feed(replies.first());
            QCOMPARE(frames.size(), 1);
            seen += frames.first().crcOk ? '.' : 'c';
        }
        QCOMPARE(seen, outcomes);
        // Dropped and corrupted replies count as well, because the request is counted before the
        // fault is chosen.
        QCOMPARE(c.requestCounts().value(wire::kMenuControl), outcomes.size());
    }

    void requestsWithoutAReplyLeaveThePlanAlone()
    {
        auto c = vnplus();
        c.faultPlan = "d";
        QVERIFY(c.handle(request(0, 3, {})).isEmpty()); // the bootloader is not running
        // The 'd' is still waiting, since the silent request above did not take it. It drops this
        // reply, and the next one gets through.
        QVERIFY(c.handle(request(1, 7, QByteArray::fromHex("01"))).isEmpty());
        QVERIFY(!c.handle(request(1, 7, QByteArray::fromHex("01"))).isEmpty());
    }

    // Control style presets: menu data of the parameter menu, one point per
    // bank; a fixed preset sets the bank's stick parameters, a stick write
    // makes the style custom.
    void stylePresetsFollowTheBank_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("point");
        QTest::newRow("bank 1") << 0 << 1;
        QTest::newRow("bank 2") << 1 << 22;
        QTest::newRow("bank 3") << 2 << 25;
    }
    void stylePresetsFollowTheBank()
    {
        QFETCH(int, bank);
        QFETCH(int, point);
        auto c = vnplusController();
        const int first = 10800 + 1000 * bank;
        // Sub-command 3 reads a menu value: 03, menu type 03, then the point.
        const auto read = [&] { return answerPayload(c.handle(request(1, 7, QByteArray::fromHex("0303") + char(point)))); };
        // Set directly, so the first read does not depend on the store command tested next.
        c.setMenuValue({3, point}, 2);
        QCOMPARE(read().toHex(), QByteArray("02"));

        // Sub-command 4 stores a value: here preset 3 at the bank's point.
        QCOMPARE(answerPayload(c.handle(request(1, 7, QByteArray::fromHex("0403") + char(point) + char(3)))).toHex(), QByteArray("00"));
        QCOMPARE(c.menuValue({3, point}), 3);
        // First and last of the nine values, -130 and 0. Both lie inside the fixture's stick
        // ranges, so clamping does not alter them.
        QCOMPARE(c.params().value(first).value, style::kPresets[3][0]);
        QCOMPARE(c.params().value(first + 8).value, style::kPresets[3][8]);
        // The other banks keep their values.
        const int other = 10800 + 1000 * ((bank + 1) % 3);
        // A second, untouched controller supplies the value to compare with.
        QCOMPARE(c.params().value(other).value, vnplusController().params().value(other).value);

        // Writes 58 (003A) to the bank's third stick parameter; for bank index 0 that is id 10802,
        // sent as 81 2A 32 00 3A. The value is in range and differs from the preset's 100, so the
        // change is visible.
        QByteArray write = QByteArray::fromHex("81");
        write += char((first + 2) >> 8);
        write += char((first + 2) & 0xFF);
        write += QByteArray::fromHex("003A");
        QCOMPARE(answerPayload(c.handle(request(1, 4, write))).toHex(), QByteArray("00"));
        QCOMPARE(c.params().value(first + 2).value, 58);
        // The style turned to 4, custom, through the parameter write alone.
        QCOMPARE(read().toHex(), QByteArray("04"));

        // Custom leaves the stick parameters as they are.
        c.handle(request(1, 7, QByteArray::fromHex("0403") + char(point) + char(4)));
        QCOMPARE(c.params().value(first + 2).value, 58);
    }

    void recordsEveryMenuEntry()
    {
        auto c = vnplus();
        c.handle(request(1, 7, QByteArray::fromHex("000300")));
        c.handle(request(1, 7, QByteArray::fromHex("000000")));
        // Leaving the menus is recorded as an entry of its own, {0, 0}.
        const QList<MenuEntry> expected = {{3, 0}, {0, 0}};
        QCOMPARE(c.menuEntries(), expected);
        QCOMPARE(c.menuType(), 0);
    }

    // The receiver type scan: what the status of the receiver menu's point A
    // reports, and what the device holds afterwards.
    void receiverTypeScan_data()
    {
        QTest::addColumn<int>("receiver"); // -1: none connected
        QTest::addColumn<QByteArray>("stick");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QList<int>>("held"); // 2000, 2500, 5000 afterwards
        QTest::newRow("before the scan: the stored type, counting nothing")
            << 12 << QByteArray() << QByteArray::fromHex("2101000800") << QList<int>{8, 4, 0x0210};
        // The stick command 02 00 0640 is selector 0 with value 1600. The status then shows type
        // 0C, which is 12, and count 01; 2000 takes the type while 2500 and 5000 are cleared.
        QTest::newRow("SBUS2 found and taken")
            << 12 << QByteArray::fromHex("02000640") << QByteArray::fromHex("2101000c01") << QList<int>{12, 0, 0};
        QTest::newRow("no receiver")
            << -1 << QByteArray::fromHex("02000640") << QByteArray::fromHex("2101000000") << QList<int>{8, 4, 0x0210};
        // Type 16 is above the maximum of 13 given to 2000 below, so that parameter keeps 8. The
        // other two are cleared all the same.
        QTest::newRow("a type beyond the device's range is reported, not taken")
            << 16 << QByteArray::fromHex("02000640") << QByteArray::fromHex("2101001001") << QList<int>{8, 0, 0};
        QTest::newRow("another selector starts nothing")
            << 12 << QByteArray::fromHex("02010640") << QByteArray::fromHex("2101000800") << QList<int>{8, 4, 0x0210};
    }
    void receiverTypeScan()
    {
        QFETCH(int, receiver);
        QFETCH(QByteArray, stick);
        QFETCH(QByteArray, status);
        QFETCH(QList<int>, held);
        // Starting values that are all non-zero, so clearing a parameter can be told from leaving
        // it alone.
        SimulatedController c(Identity{}, {{2000, 0, 13, 8, 8}, {2500, 0, 255, 0, 4}, {5000, 0, 1056, 0, 0x0210}});
        c.setReceiver(receiver < 0 ? std::nullopt : std::optional(receiver));
        // The point must be open first: the same stick command is also used by the setup menu.
        c.handle(request(1, 7, QByteArray::fromHex("000100")));
        if (!stick.isEmpty())
            QCOMPARE(answerPayload(c.handle(request(1, 7, stick))).toHex(), QByteArray("00"));
        QCOMPARE(answerPayload(c.handle(request(1, 7, QByteArray::fromHex("01")))).toHex(), status.toHex());
        QCOMPARE((QList<int>{c.params().value(2000).value, c.params().value(2500).value, c.params().value(5000).value}),
                 held);
        // Leaving the point ends the scan.
        c.handle(request(1, 7, QByteArray::fromHex("000000")));
        c.handle(request(1, 7, QByteArray::fromHex("000100")));
        // Byte 4 of the status is the count. It must be 0 after re-entry in every row, including
        // those where the scan had found a receiver.
        QCOMPARE(answerPayload(c.handle(request(1, 7, QByteArray::fromHex("01")))).at(4), char(0));
    }

    void aSilentDeviceHearsButDoesNothing()
    {
        auto c = vnplus();
        // Through handle() this frame would set 1120 to -5. hear() may count it but must leave the
        // value at 5.
        c.hear(request(1, 4, QByteArray::fromHex("810460FFFB")));
        QCOMPARE(c.requestCounts().value(wire::kWriteEep), 1);
        QCOMPARE(c.params().value(1120).value, 5);
    }

    void theVnplusFixtureDiffersFromTheTable()
    {
        const QList<Param> params = vnplusDeviceParams();
        // Tied to the size of the production table, so adding or removing a row there means
        // changing this number.
        QCOMPARE(params.size(), 196);
        for (const Param &p : params) {
            // The fixture moves each value one up, or one down at the maximum: id 10800 has
            // default -100 and value -99.
            QVERIFY2(p.value != p.def, qPrintable(QString::number(p.id)));
            QVERIFY2(p.value >= p.min && p.value <= p.max, qPrintable(QString::number(p.id)));
        }
        // The reset payloads are the device layer's.
        auto c = vnplusController();
        // A factory reset sends no reply, so the counter is what proves it happened. The request
        // after it needs a device that is already back, which relies on restartTime being zero by
        // default.
        c.handle(request(1, 0, QvDeviceWire::factoryResetPayload()));
        QCOMPARE(c.factoryResets(), 1);
        QVERIFY(!c.handle(request(1, 0, QvDeviceWire::resetToBootloaderPayload())).isEmpty());
        QCOMPARE(c.mode(), SimulatedController::Mode::Bootloader);
    }
};

// No widgets or windows are involved, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSimulatedController)
#include "tst_simulated_controller.moc"
