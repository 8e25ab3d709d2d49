// The device model end to end: probe, parameter load and write, keep-alive,
// menu control, firmware upload and factory reset, through the real link
// manager and the real libserialport, against a simulated VNPLUS controller on
// a pseudo-terminal, on the real clock. Faults of the line are the
// simulator's knobs.

#include "coro_test.h"
#include "device/qvdevice_manager.h"
#include "device/models/vnplus.h"
#include "device/qvdevice_ops.h"
#include "sim/serial_device_rig.h"
#include "sim/sim_framing.h"

#include <QTest>

#include <algorithm>

using namespace sim;

Q_DECLARE_METATYPE(sim::ConnectOutcome)

namespace QTest {
template<>
char *toString(const sim::ConnectOutcome &outcome)
{
    return qstrdup(sim::outcomeName(outcome));
}
} // namespace QTest

namespace {

const QString kDeviceLost = QStringLiteral("Device lost!");

// Bytes that cover the frame markers and the escape byte many times over.
QByteArray markerRich(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 3 == 0 ? 0xE0 + (i + seed) % 8 : (i * 37 + seed) & 0xFF);
    return bytes;
}

} // namespace

class TstDeviceOverSerial : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SerialDeviceRig> m_rig;

    SerialDeviceRig &rig() { return *m_rig; }

    template<typename T>
    T await(QCoro::Task<T> &&task, int timeoutMs = 3000)
    {
        CoroResult<T> result(std::move(task));
        if (!rig().runUntil([&] { return result.done(); }, timeoutMs)) {
            qWarning("device operation did not end within %d ms", timeoutMs);
            return T{};
        }
        return result.value();
    }

    int statusRequests() { return rig().requestsHeard(wire::kMenuControl); }

    // Every parameter of the device carries the controller's value.
    void verifyDeviceValues()
    {
        QvDevice *d = rig().device();
        QVERIFY(d);
        const QMap<int, sim::Param> params = rig().withController([](const SimulatedController &c) { return c.params(); });
        QCOMPARE(d->parameters().size(), qsizetype(params.size()));
        for (const sim::Param &p : params) {
            const Parameter *r = d->parameter(p.id);
            QVERIFY2(r, qPrintable(QString::number(p.id)));
            QCOMPARE(r->value(), p.value);
            QCOMPARE(r->min(), p.min);
            QCOMPARE(r->max(), p.max);
        }
    }

private Q_SLOTS:
    void init() { SIM_OPEN_SERIAL_RIG(m_rig); }

    void cleanup() { m_rig.reset(); }

    void connectLoadsTheDevicesOwnValues()
    {
        QCOMPARE(rig().connectToReady(), ConnectOutcome::Ready);
        auto *device = qobject_cast<VnPlus *>(rig().device());
        QVERIFY(device);
        QVERIFY(device->hardware == Hardware::VNPLUS);
        QVERIFY(device->firmware == (QVVersion{5, 9, 0}));
        QCOMPARE(device->dataVersion, QStringLiteral("2.0"));
        QCOMPARE(device->serial, QStringLiteral("0c0b0a090807060504030201"));
        QCOMPARE(device->appType().value, 7);

        // The table and the device disagree on every value, so each one
        // checked below came over the line.
        const QList<sim::Param> params = vnplusDeviceParams();
        QCOMPARE(params.size(), 196);
        for (const sim::Param &p : params)
            QVERIFY2(p.value != p.def, qPrintable(QString::number(p.id)));
        verifyDeviceValues();
        QCOMPARE(rig().requestsHeard(wire::kParamById), 20);
    }

    void aDeviceInItsBootloaderIsProbedButNotLoaded()
    {
        rig().withController([](SimulatedController &c) { c.setMode(SimulatedController::Mode::Bootloader); });
        QCOMPARE(rig().connectToReady(), ConnectOutcome::Bootloader);
        QvDevice *d = rig().device();
        QVERIFY(d->hardware == Hardware::VNPLUS);
        QCOMPARE(d->serial, QStringLiteral("0c0b0a090807060504030201"));
        // Neither a load nor a keep-alive talks to a bootloader.
        rig().runFor(700);
        QCOMPARE(rig().requestsHeard(wire::kParamById), 0);
        QCOMPARE(statusRequests(), 0);
        QCOMPARE(rig().requestsHeard(wire::kPcConnect), 0);
        QCOMPARE(rig().devicesLost, 0);
        QVERIFY(rig().device());
    }

    void keepAliveRunsAndCarriesTheStatus()
    {
        rig().withController([](SimulatedController &c) { c.setStatus(-100, 300, 2); });
        QCOMPARE(rig().connectToReady(), ConnectOutcome::Ready);
        // One every 250 ms: four take at least three periods. A loaded
        // machine may make them later, never sooner.
        const int before = statusRequests();
        QElapsedTimer sincePing;
        QVERIFY(rig().runUntil([&] { return statusRequests() - before >= 1; }, kEventMs));
        sincePing.start();
        QVERIFY(rig().runUntil([&] { return statusRequests() - before >= 4; }, kEventMs));
        QVERIFY2(sincePing.elapsed() >= 3 * QvDeviceWire::pingIntervalMs - 30, qPrintable(QString::number(sincePing.elapsed())));
        QvDevice *d = rig().device();
        QCOMPARE(d->tailGain(), -100);
        QCOMPARE(d->attitudeGain(), 300);
        QCOMPARE(d->bank(), 2);
        QVERIFY(d->systemState() == SystemState::RUNNING_NORMALOP);
    }

    void writes_data()
    {
        QTest::addColumn<int>("offset"); // from the parameter's limits, see below
        QTest::addColumn<bool>("unknownId");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("reachesWire");
        QTest::newRow("in range") << 0 << false << true << true;
        QTest::newRow("above max") << 1 << false << false << false;
        QTest::newRow("below min") << -1 << false << false << false;
        QTest::newRow("refused by the device") << 0 << true << false << true;
    }

    void writes()
    {
        QFETCH(int, offset);
        QFETCH(bool, unknownId);
        QFETCH(bool, accepted);
        QFETCH(bool, reachesWire);
        QCOMPARE(rig().connectToReady(), ConnectOutcome::Ready);
        // A signed parameter: the minimum goes out as two's complement.
        const QList<sim::Param> params = vnplusDeviceParams();
        const sim::Param p = *std::find_if(params.begin(), params.end(), [](const sim::Param &q) { return q.id == 1120; });
        QVERIFY(p.min < 0 && p.value != p.min);
        const int id = unknownId ? 0xFFF0 : p.id;
        // offset 0: the minimum; 1: one above the maximum; -1: one below the minimum.
        const int value = offset > 0 ? p.max + 1 : p.min + offset;
        const int writesBefore = rig().requestsHeard(wire::kWriteEep);

        // A known id goes through its parameter, which checks the limits; an
        // id the device has no parameter for only through the raw write.
        Parameter *parameter = rig().device()->parameter(id);
        const bool taken = parameter ? await(parameter->write(value)) : bool(await(rig().device()->sysWriteEep(id, value)));
        QCOMPARE(taken, accepted);

        QCOMPARE(rig().requestsHeard(wire::kWriteEep) - writesBefore, reachesWire ? 1 : 0);
        const int deviceValue = rig().withController([&](const SimulatedController &c) { return c.params().value(p.id).value; });
        QCOMPARE(deviceValue, accepted ? value : p.value);
        // The parameter holds what the device took, and only that.
        QCOMPARE(rig().device()->parameter(p.id)->value(), accepted ? value : p.value);
        QVERIFY(rig().device()->keepAliveRunning());
    }

    void deviceLoss_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("lost");
        QTest::newRow("three misses") << QByteArray("ddd") << false << true;
        QTest::newRow("miss miss answer miss miss") << QByteArray("dd.dd") << false << false;
        QTest::newRow("corrupt replies count as misses") << QByteArray("cdc") << false << true;
        QTest::newRow("device goes silent") << QByteArray() << true << true;
    }

    void deviceLoss()
    {
        QFETCH(QByteArray, faults);
        QFETCH(bool, silent);
        QFETCH(bool, lost);
        QCOMPARE(rig().connectToReady(), ConnectOutcome::Ready);
        const int before = statusRequests();
        rig().withController([&](SimulatedController &c) { c.faultPlan = faults; });
        rig().line().silent = silent;

        if (!lost) {
            // The plan's five pings and two answered ones after it.
            QVERIFY(rig().runUntil([&] { return statusRequests() >= before + 7; }, 4000));
            QCOMPARE(rig().devicesLost, 0);
            QVERIFY(!rig().statusMessages.contains(kDeviceLost));
            QVERIFY(rig().device());
            QVERIFY(rig().link->isSerialOpen());
            return;
        }
        QVERIFY(rig().runUntil([&] { return rig().devicesLost > 0; }, 3000));
        const int heardAtLoss = statusRequests();
        rig().runFor(700);
        QCOMPARE(rig().devicesLost, 1);
        QCOMPARE(rig().statusMessages.count(kDeviceLost), 1);
        QVERIFY(!rig().device());
        QVERIFY(!rig().link->isSerialOpen());
        QCOMPARE(statusRequests(), heardAtLoss);
    }

    void lossDuringTheLoad_data()
    {
        QTest::addColumn<bool>("pullCable");
        QTest::newRow("cable pulled") << true;
        QTest::newRow("device goes silent") << false;
    }

    void lossDuringTheLoad()
    {
        QFETCH(bool, pullCable);
        // Slow enough for the loss to fall inside the load.
        rig().line().latencyUs = 10000;
        rig().whileConnecting = [this, pullCable] {
            if (rig().requestsHeard(wire::kParamById) < 5 || rig().line().silent)
                return;
            rig().line().silent = true; // a pulled cable takes the device along
            if (pullCable)
                rig().unplug();
        };
        QCOMPARE(rig().connectToReady(), ConnectOutcome::LoadFailed);
        rig().whileConnecting = nullptr;
        QVERIFY(!rig().device());
        QCOMPARE(rig().statusMessages.count(QVDeviceManager::loadFailedMessage(nullptr)), 1);
        QVERIFY(!rig().link->isSerialOpen());

        // The screen hears the link's end once, from the load, as it would
        // hear a loss (the pulled port reports no closing of its own); nothing
        // pings the dead device, and no loss is told.
        rig().runFor(800);
        QCOMPARE(rig().devicesLost, 1);
        QVERIFY(!rig().statusMessages.contains(kDeviceLost));
        if (!pullCable)
            QCOMPARE(statusRequests(), 0);
    }

    void menuControlHandsLiveDataToTheListener()
    {
        const QByteArray live = QByteArray::fromHex("FF9C012C02");
        rig().withController([&](SimulatedController &c) { c.setLiveData(live); });
        QCOMPARE(rig().connectToReady(), ConnectOutcome::Ready);
        QvDevice *d = rig().device();
        QList<MenuStatus> heard;
        d->setMenuStatusCallback([&](const MenuStatus &status) { heard.append(status); }, this);

        QVERIFY(await(d->sysEnterMenu(MenuType::SETUP_MENU, MenuPoint::POINT_G)));
        QCOMPARE(rig().withController([](const SimulatedController &c) { return c.menuType(); }), 2);
        QCOMPARE(rig().withController([](const SimulatedController &c) { return c.menuPoint(); }), 6);
        QVERIFY(rig().runUntil([&] { return !heard.isEmpty(); }, 1500));
        // The controller's live bytes follow the state: menu type 0xFF, point 0x9C,
        // flags 1, then 0x2C02.
        QCOMPARE(heard.first().length, 1 + live.size());
        QCOMPARE(heard.first().menuTypeIndex, 0xFF);
        QCOMPARE(heard.first().menuPointIndex, 0x9C);
        QCOMPARE(heard.first().flags, 1);
        QCOMPARE(heard.first().value1, 0x2C02);
        QVERIFY(d->systemState() == SystemState::RUNNING_MENUOPEN);

        QVERIFY(await(d->sysSetMenuData(MenuType::SETUP_MENU, MenuPoint::POINT_G, 3)));
        QCOMPARE(await(d->sysGetMenuData()), 3);

        // Out of the menu: the status carries no live data any more.
        QVERIFY(await(d->sysEnterMenu(MenuType::NO_MENU, MenuPoint::POINT_A)));
        const qsizetype heardBefore = heard.size();
        const int pingsBefore = statusRequests();
        QVERIFY(rig().runUntil([&] { return statusRequests() >= pingsBefore + 2; }, 1500));
        QCOMPARE(heard.size(), heardBefore);
        QVERIFY(d->systemState() == SystemState::RUNNING_NORMALOP);
        d->clearMenuStatusCallback(this);
    }

    void firmwareUploadArrivesWhole()
    {
        QCOMPARE(rig().connectToReady(), ConnectOutcome::Ready);
        // A unit longer than one write piece, an empty one and a one-byte one.
        const QByteArray body = imageRecord(markerRich(40, 1)) + imageRecord(markerRich(300, 2)) + imageRecord({})
                              + imageRecord(markerRich(1, 3));
        const QByteArray image = firmwareImage(body);
        QCOMPARE(crc(image.left(22)), uint16_t(0));

        QList<double> fractions;
        const bool ok = await(rig().device()->sysSendFirmwareUpdate(
                                  image, nullptr, [&](double f, const QString &) { fractions.append(f); }),
                              10000);
        QVERIFY(ok);
        QCOMPARE(rig().withController([](const SimulatedController &c) { return c.uploaded(); }).toHex(), body.toHex());
        QCOMPARE(rig().withController([](const SimulatedController &c) { return c.uploadUnits(); }), 4);
        const QList<double> expected{0.0, 0.01, 0.02, 0.2575, 0.495, 0.7325, 0.97, 0.98};
        QCOMPARE(fractions.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(qAbs(fractions.at(i) - expected.at(i)) < 1e-9, qPrintable(QString::number(fractions.at(i))));

        // The device now sits in its bootloader: the paused keep-alive must
        // not take that for a loss.
        rig().runFor(1000);
        QCOMPARE(rig().devicesLost, 0);
        QVERIFY(!rig().statusMessages.contains(kDeviceLost));
    }

    void factoryResetReachesTheDevice()
    {
        QCOMPARE(rig().connectToReady(), ConnectOutcome::Ready);
        await(rig().device()->sysSendResetData());
        QVERIFY(rig().runUntil(
            [&] { return rig().withController([](const SimulatedController &c) { return c.factoryResets(); }) == 1; },
            2000));
        const QMap<int, sim::Param> params = rig().withController([](const SimulatedController &c) { return c.params(); });
        for (const sim::Param &p : params)
            QCOMPARE(p.value, p.def);
    }

    // Whatever the line does, a connect either reaches a device whose every
    // value is the controller's, or fails in a way the user is told; it never
    // hangs and never reports a device it did not read.
    void lineFaults_data()
    {
        QTest::addColumn<int>("latencyUs");
        QTest::addColumn<int>("split");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("paced");
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<ConnectOutcome>("outcome");
        using O = ConnectOutcome;
        QTest::newRow("latency below the timeout") << 30000 << 1 << false << false << false << QByteArray() << O::Ready;
        QTest::newRow("latency above the timeout") << 150000 << 1 << false << false << false << QByteArray() << O::ProbeFailed;
        // Late answers fall between the probe rounds, never into the next probe.
        QTest::newRow("latency above the load timeout") << 1000000 << 1 << false << false << false << QByteArray() << O::ProbeFailed;
        // One lost or garbled probe answer is asked for again.
        QTest::newRow("probe reply dropped") << 0 << 1 << false << false << false << QByteArray("d") << O::Ready;
        QTest::newRow("application type reply dropped") << 0 << 1 << false << false << false << QByteArray(".d") << O::Ready;
        QTest::newRow("parameter reply dropped") << 0 << 1 << false << false << false << QByteArray("...d") << O::LoadFailed;
        QTest::newRow("probe reply corrupt") << 0 << 1 << false << false << false << QByteArray("c") << O::Ready;
        QTest::newRow("parameter reply corrupt") << 0 << 1 << false << false << false << QByteArray("....c") << O::LoadFailed;
        QTest::newRow("replies split in 3 writes") << 0 << 3 << false << false << false << QByteArray() << O::Ready;
        QTest::newRow("replies split in 17 writes") << 0 << 17 << false << false << false << QByteArray() << O::Ready;
        QTest::newRow("line echoes the requests") << 0 << 1 << true << false << false << QByteArray() << O::Ready;
        QTest::newRow("device silent") << 0 << 1 << false << true << false << QByteArray() << O::ProbeFailed;
        QTest::newRow("paced at 115200") << 0 << 1 << false << false << true << QByteArray() << O::Ready;
        QTest::newRow("paced, split and echoed") << 0 << 4 << true << false << true << QByteArray() << O::Ready;
    }

    void lineFaults()
    {
        QFETCH(int, latencyUs);
        QFETCH(int, split);
        QFETCH(bool, echo);
        QFETCH(bool, silent);
        QFETCH(bool, paced);
        QFETCH(QByteArray, faults);
        QFETCH(ConnectOutcome, outcome);
        PtySimulator &line = rig().line();
        line.latencyUs = latencyUs;
        line.splitReplies = split;
        line.echo = echo;
        line.silent = silent;
        line.paced = paced;
        rig().withController([&](SimulatedController &c) { c.faultPlan = faults; });

        QCOMPARE(rig().connectToReady(8000), outcome);
        switch (outcome) {
        case ConnectOutcome::Ready:
            verifyDeviceValues();
            break;
        case ConnectOutcome::Bootloader:
            break;
        case ConnectOutcome::LoadFailed:
            QCOMPARE(rig().statusMessages.count(QVDeviceManager::loadFailedMessage(nullptr)), 1);
            [[fallthrough]];
        case ConnectOutcome::ProbeFailed:
        case ConnectOutcome::Hung:
            QVERIFY(!rig().device());
            break;
        }
    }
};

QTEST_GUILESS_MAIN(TstDeviceOverSerial)
#include "tst_device_over_serial.moc"
