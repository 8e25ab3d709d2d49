// Faults of the line in every phase of a session, over the real link manager
// and the real libserialport, against the simulated controller on a pty, on
// the real clock. Each phase meets each fault; the outcome is either done
// correctly or failed with the user told (a false result or a status message)
// and the link clean (the device works on, or it is gone with the port
// closed). Never a hang, never a success the device did not confirm; a loss
// is told within 1.5 s.

#include "coro_test.h"
#include "device/qvdevice_manager.h"
#include "sim/serial_device_rig.h"

#include <QElapsedTimer>
#include <QTest>

using namespace sim;
using Fault = PtySimulator::Fault;

namespace {

enum class Phase { Probe, Load, Write, KeepAlive, MenuCommand, Upload };
// The line faults of the simulator, and two of the whole line.
enum class LineFault { Lose, Late, Garble, Split, Echo, Silent, PortGone };
// Done: done correctly. Failed: failed, told and clean. Either: one of the two
// (a fault the layer above may retry).
enum class Expect { Done, Failed, Either };

constexpr int kLossTellMs = 1500;
const QString kDeviceLost = QStringLiteral("Device lost!");

// The request each phase's fault meets.
PtySimulator::Target target(Phase phase)
{
    using namespace wire;
    switch (phase) {
    case Phase::Probe:
        return {1, kSystemInfo, -1, true};
    case Phase::Load:
        return {1, kParamById};
    case Phase::Write:
        return {1, kWriteEep};
    case Phase::KeepAlive:
        return {1, kMenuControl, 1};
    case Phase::MenuCommand:
        return {1, kMenuControl, 0};
    case Phase::Upload:
        return {0, kSystemInfo}; // an upload unit
    }
    return {};
}

// Late past the request's own time-out, by half of it.
int lateMs(Phase phase)
{
    switch (phase) {
    case Phase::Load:
        return 750;
    case Phase::Upload:
        return 1500;
    default:
        return 150;
    }
}

Expect expected(Phase phase, LineFault fault)
{
    if (fault == LineFault::Split || fault == LineFault::Echo)
        return Expect::Done;
    if (fault == LineFault::Silent || fault == LineFault::PortGone)
        return Expect::Failed;
    // One bad reply: the keep-alive rides it out; a probe may be retried; every
    // other exchange reports its failure.
    if (phase == Phase::KeepAlive)
        return Expect::Done;
    if (phase == Phase::Probe)
        return Expect::Either;
    // Upload units go without a checksum and their answer is not examined: a
    // garbled answer still tells that the unit arrived.
    if (phase == Phase::Upload && fault == LineFault::Garble)
        return Expect::Either;
    return Expect::Failed;
}

const char *name(Phase phase)
{
    static const char *names[] = {"probe", "parameter load", "write", "keep-alive", "menu command", "firmware upload"};
    return names[int(phase)];
}

const char *name(LineFault fault)
{
    static const char *names[] = {"reply lost", "reply late", "reply garbled", "reply split", "request echoed",
                                  "line silent", "port gone"};
    return names[int(fault)];
}

// Two upload units, one longer than a write piece.
QByteArray uploadBody()
{
    return imageRecord(QByteArray(150, char(0xE5))) + imageRecord(QByteArray::fromHex("0102E7E0"));
}

} // namespace

Q_DECLARE_METATYPE(Phase)
Q_DECLARE_METATYPE(LineFault)
Q_DECLARE_METATYPE(Expect)

class TstFaultInjection : public QObject
{
    Q_OBJECT

    std::unique_ptr<SerialDeviceRig> m_rig;
    SerialDeviceRig &rig() { return *m_rig; }

    // Whether the device took a command; none when the operation did not end.
    static std::optional<bool> takenOf(std::optional<DeviceAnswer> answer)
    {
        return answer ? std::optional<bool>(bool(*answer)) : std::nullopt;
    }

    template<typename T>
    std::optional<T> await(QCoro::Task<T> &&task, int timeoutMs)
    {
        CoroResult<T> result(std::move(task));
        if (!rig().runUntil([&] { return result.done(); }, timeoutMs))
            return std::nullopt;
        return result.value();
    }

    bool allValuesLoaded()
    {
        QvDevice *d = rig().device();
        if (!d)
            return false;
        const QMap<int, sim::Param> params = rig().withController([](const SimulatedController &c) { return c.params(); });
        for (const sim::Param &p : params) {
            const Parameter *r = d->parameter(p.id);
            if (!r || r->value() != p.value)
                return false;
        }
        return true;
    }

    // Makes the whole line fail now.
    void failLine(LineFault fault)
    {
        rig().line().silent = true; // a pulled cable takes the device along
        if (fault == LineFault::PortGone)
            rig().unplug();
    }

    // After a fault: the device is gone with the user told and the port
    // closed, or it works on. A dead line is told within kLossTellMs of the
    // fault.
    void verifyClean(bool lineDead, const QElapsedTimer &sinceFault)
    {
        const int waitMs = lineDead ? int(kLossTellMs - sinceFault.elapsed()) : 700;
        const bool lost = rig().runUntil([&] { return rig().devicesLost > 0; }, std::max(waitMs, 0));
        if (lineDead)
            QVERIFY2(lost, "the dead line was not told within 1.5 s");
        if (lost) {
            QCOMPARE(rig().statusMessages.count(kDeviceLost), 1);
            QVERIFY(!rig().device());
            QVERIFY(rig().runUntil([&] { return !rig().link->isSerialOpen(); }, 500));
            return;
        }
        // No stale reply is taken for a later request: a fresh write is
        // answered and lands on the device. Its time-out is not what is tried
        // here.
        QVERIFY(rig().device());
        rig().allowForALoadedMachine();
        const int value = freshValue();
        QCOMPARE(takenOf(await(rig().device()->sysWriteEep(kWriteId, value), kEventMs)), std::optional<bool>(true));
        QCOMPARE(deviceValue(kWriteId), value);
        QVERIFY(rig().device()->keepAliveRunning());
    }

    static constexpr int kWriteId = 1120;
    int m_nextValue = 0;
    int freshValue()
    {
        const sim::Param p = rig().withController([](const SimulatedController &c) { return c.params().value(kWriteId); });
        // Alternates within the limits and differs from the device's value.
        ++m_nextValue;
        const int v = p.min + m_nextValue % (p.max - p.min + 1);
        return v == p.value ? (v == p.max ? p.min : v + 1) : v;
    }
    int deviceValue(int id)
    {
        return rig().withController([id](const SimulatedController &c) { return c.params().value(id).value; });
    }

private Q_SLOTS:
    void init() { SIM_OPEN_SERIAL_RIG(m_rig); }
    void cleanup() { m_rig.reset(); }

    void faultTable_data()
    {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<LineFault>("fault");
        QTest::addColumn<Expect>("expect");
        for (Phase phase : {Phase::Probe, Phase::Load, Phase::Write, Phase::KeepAlive, Phase::MenuCommand, Phase::Upload}) {
            for (LineFault fault : {LineFault::Lose, LineFault::Late, LineFault::Garble, LineFault::Split,
                                    LineFault::Echo, LineFault::Silent, LineFault::PortGone}) {
                QTest::addRow("%s, %s", name(phase), name(fault)) << phase << fault << expected(phase, fault);
            }
        }
    }

    void faultTable()
    {
        QFETCH(Phase, phase);
        QFETCH(LineFault, fault);
        QFETCH(Expect, expect);
        const bool lineDead = fault == LineFault::Silent || fault == LineFault::PortGone;
        auto arm = [&] {
            if (!lineDead)
                rig().line().armFault(target(phase), Fault(int(fault)), lateMs(phase));
        };

        // --- Connecting: probe and parameter load ---------------------------
        if (phase == Phase::Probe || phase == Phase::Load) {
            if (phase == Phase::Probe && lineDead)
                failLine(fault);
            arm();
            if (phase == Phase::Load && lineDead) {
                rig().whileConnecting = [&] {
                    if (!rig().line().silent && rig().requestsHeard(wire::kParamById) > 0)
                        failLine(fault);
                };
            }
            const ConnectOutcome outcome = rig().connectToReady(8000);
            rig().whileConnecting = nullptr;
            QVERIFY(outcome != ConnectOutcome::Hung);
            if (outcome == ConnectOutcome::Ready) {
                QVERIFY(expect != Expect::Failed);
                QVERIFY(allValuesLoaded()); // never a device that was not read
                QElapsedTimer now;
                now.start();
                verifyClean(false, now);
                return;
            }
            QVERIFY(expect != Expect::Done);
            QVERIFY(!rig().device());
            if (outcome == ConnectOutcome::LoadFailed) {
                // Told, and the link closed.
                QCOMPARE(rig().statusMessages.count(QVDeviceManager::loadFailedMessage(nullptr)), 1);
                QVERIFY(!rig().link->isSerialOpen());
                return;
            }
            QCOMPARE(outcome, ConnectOutcome::ProbeFailed); // connect said false: the caller tells
            if (lineDead)
                return;
            // The same link connects once the fault has passed.
            QCOMPARE(rig().connectToReady(8000), ConnectOutcome::Ready);
            QVERIFY(allValuesLoaded());
            return;
        }

        // --- Connected phases ------------------------------------------------
        QCOMPARE(rig().connectToReady(8000), ConnectOutcome::Ready);
        QvDevice *device = rig().device();
        arm();
        if (lineDead)
            failLine(fault);
        QElapsedTimer sinceFault;
        sinceFault.start();

        std::optional<bool> result;
        bool confirmed = false;
        switch (phase) {
        case Phase::Write: {
            const int value = freshValue();
            result = takenOf(await(device->sysWriteEep(kWriteId, value), 3000));
            confirmed = deviceValue(kWriteId) == value;
            break;
        }
        case Phase::MenuCommand:
            result = takenOf(await(device->sysEnterMenu(MenuType::SETUP_MENU, MenuPoint::POINT_G), 3000));
            confirmed = rig().withController([](const SimulatedController &c) {
                return c.menuType() == 2 && c.menuPoint() == 6;
            });
            break;
        case Phase::Upload: {
            const QByteArray image = firmwareImage(uploadBody());
            const QvDevice::UploadProgress progress = [](double, const QString &) {};
            result = await(device->sysSendFirmwareUpdate(image, nullptr, progress), 15000);
            confirmed = rig().withController([](const SimulatedController &c) { return c.uploaded(); }) == uploadBody();
            break;
        }
        case Phase::KeepAlive:
            // The keep-alive's own outcome: no loss when it rides the fault out.
            rig().runUntil([&] { return rig().devicesLost > 0; }, kLossTellMs);
            if (!lineDead)
                QVERIFY(rig().runUntil([&] { return rig().line().faultFired(); }, 1000));
            result = rig().devicesLost == 0;
            confirmed = rig().devicesLost == 0 && rig().device();
            break;
        default:
            break;
        }
        QVERIFY2(result.has_value(), "the operation did not end");
        if (!lineDead && phase != Phase::KeepAlive)
            QVERIFY(rig().line().faultFired());
        if (*result)
            QVERIFY2(confirmed, "success the device did not confirm");
        if (expect != Expect::Either)
            QCOMPARE(*result, expect == Expect::Done);

        if (phase == Phase::Upload && !*result) {
            // The device may sit in its bootloader now: the keep-alive finds it
            // gone, or it answers on.
            const bool lost = rig().runUntil([&] { return rig().devicesLost > 0; }, 3000);
            if (lost) {
                QCOMPARE(rig().statusMessages.count(kDeviceLost), 1);
                QVERIFY(rig().runUntil([&] { return !rig().link->isSerialOpen(); }, 500));
            }
            return;
        }
        if (phase == Phase::Upload)
            return; // the device restarts into its new firmware; the page connects anew
        verifyClean(lineDead, sinceFault);
    }
};

QTEST_GUILESS_MAIN(TstFaultInjection)
#include "tst_fault_injection.moc"
