// The factory reset end to end: the page on the device of a real connect,
// through the real link manager and the real libserialport, against the
// simulated controller on a pseudo-terminal, on the real clock. The
// controller restarts after the reset and the application connects anew.

#include "device/qvdevice_manager.h"
#include "ui/pages/backup/factory_reset_page.h"
#include "ui/pages/backup/reset_dialogs.h"

#include "menu_page_rig.h"
#include "sim/serial_device_rig.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace sim;
using namespace std::chrono_literals;

class TstFactoryResetOverSerial : public QObject
{
    Q_OBJECT

    std::unique_ptr<SerialDeviceRig> m_rig;

private Q_SLOTS:
    void init()
    {
        SIM_OPEN_SERIAL_RIG(m_rig);
        QCOMPARE(m_rig->connectToReady(), ConnectOutcome::Ready);
    }
    void cleanup() { m_rig.reset(); }

    void resetFiveSecondsAfterYesThenReconnect()
    {
        SerialDeviceRig &rig = *m_rig;
        // Long enough that the first probe after OK meets a silent device.
        rig.withController([](SimulatedController &c) { c.restartTime = 1200ms; });
        const int changedId = 1002;
        const Parameter *before = rig.device()->parameter(changedId);
        QVERIFY(before && before->value() != before->def());
        const int defaultValue = before->def();
        QvDevice *const oldDevice = rig.device();

        MenuPageHost host;
        new QVBoxLayout(&host);
        auto *page = new FactoryResetPage(oldDevice, &host);
        host.layout()->addWidget(page);
        host.show();
        page->onPageEnter();

        QTest::mouseClick(page->resetButton(), Qt::LeftButton);
        auto *confirm = qobject_cast<ResetConfirmDialog *>(page->openDialog());
        QVERIFY(confirm);
        rig.line().clearExchanges();
        const PtySimulator::Clock::time_point yes = PtySimulator::Clock::now();
        QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);

        // The completion comes a second after the command, which the device
        // heard five seconds after Yes, once.
        QVERIFY(rig.runUntil([&] { return qobject_cast<ResetCompleteDialog *>(page->openDialog()) != nullptr; }, 9000));
        const auto completeAt = PtySimulator::Clock::now();
        QList<PtySimulator::Exchange> resets;
        for (const PtySimulator::Exchange &e : rig.line().exchanges()) {
            if (e.cmd == SysCommand::CMDReset)
                resets.append(e);
        }
        QCOMPARE(resets.size(), 1);
        QCOMPARE(resets.first().payload, QvDeviceWire::factoryResetPayload());
        const auto heardAfter = resets.first().heardAt - yes;
        QVERIFY2(heardAfter >= 5000ms && heardAfter < 5800ms,
                 qPrintable(QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(heardAfter).count())));
        QVERIFY(completeAt - resets.first().heardAt >= 900ms);
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.factoryResets(); }), 1);

        // OK: a new device with the controller's defaults, its keep-alive
        // running, and the main menu.
        QTest::mouseClick(static_cast<ResetCompleteDialog *>(page->openDialog())->okButton(), Qt::LeftButton);
        QVERIFY(rig.runUntil([&] {
            QvDevice *d = rig.device();
            return d && d != oldDevice && d->keepAliveRunning() && d->loadIndex() == 0
                && d->parameter(changedId)->value() == defaultValue;
        }, 8000));
        QCOMPARE(rig.devices->paneMode(), LinkPaneMode::mainMenu);
        QVERIFY(host.messages.isEmpty());
        rig.runFor(300);
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.factoryResets(); }), 1);
    }
};

QTEST_MAIN(TstFactoryResetOverSerial)
#include "tst_factory_reset_over_serial.moc"
