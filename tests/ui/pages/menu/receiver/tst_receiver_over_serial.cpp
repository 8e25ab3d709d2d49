// The receiver type scan end to end, through the real link manager and the
// real libserialport, against the simulated controller on a pseudo-terminal:
// the controller's keep-alive reports carry the scan, the page accepts a
// type held for 2 s and reads back what the device then holds.

#include "sim/serial_rig_ready.h"
#include "menu_page_rig.h"
#include "device/qvdevice_manager.h"
#include "settings/l10n/localization.h"
#include "ui/kit/help_panel.h"
#include "ui/pages/menu/receiver/receiver_type_page.h"

#include "sim/serial_device_rig.h"

#include <QPushButton>
#include <QTest>

using namespace sim;

namespace {

using Host = MenuPageHost;

} // namespace

class TstReceiverOverSerial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        SERIAL_RIG_READY(m_rig);
    }
    void cleanup() { m_rig.reset(); }

    void typeScanFindsTheReceiver()
    {
        SerialDeviceRig &rig = *m_rig;
        rig.withController([](SimulatedController &c) { c.setReceiver(12); });
        Host host;
        auto *page = new RxTypePage(rig.device(), &host);
        host.show();
        page->onPageEnter();
        page->startScan();
        QVERIFY(rig.runUntil([&] { return page->scanState() == RxTypePage::ScanState::holding; }, 3000));
        QCOMPARE(page->candidate(), std::optional(12));
        QVERIFY(rig.runUntil([&] { return page->scanState() != RxTypePage::ScanState::holding; }, 4000));
        QCOMPARE(page->scanState(), RxTypePage::ScanState::found);
        QCOMPARE(page->statusText(), QStringLiteral("Found: SBUS2"));
        QVERIFY(!rig.device()->hasMenuStatusCallback());
        // What the device holds after its scan reaches the screen.
        const auto held = [&](int id) {
            return rig.withController([id](const SimulatedController &c) { return c.params().value(id).value; });
        };
        QCOMPARE(held(2000), 12);
        QVERIFY(rig.runUntil([&] {
            return rig.device()->parameter(5000)->value() == held(5000)
                && rig.device()->parameter(2500)->value() == held(2500);
        }, 3000));
        QCOMPARE(page->typeText(), QStringLiteral("SBUS2"));
        QVERIFY(rig.runUntil([&] { return !page->panelShown(); }, 3000));
        QVERIFY(host.messages.isEmpty());
    }

    void noReceiverEndsWithAWayOut()
    {
        SerialDeviceRig &rig = *m_rig;
        Host host;
        auto *page = new RxTypePage(rig.device(), &host);
        host.show();
        page->startScan();
        QVERIFY(rig.runUntil([&] { return page->scanState() == RxTypePage::ScanState::failed; }, 3000));
        QCOMPARE(page->statusText(), QStringLiteral("No receiver found"));
        QVERIFY(!rig.device()->hasMenuStatusCallback());
        page->findChild<QPushButton *>(QStringLiteral("cancelScan"))->click();
        QVERIFY(!page->panelShown());
    }

private:
    std::unique_ptr<SerialDeviceRig> m_rig;
};

QTEST_MAIN(TstReceiverOverSerial)
#include "tst_receiver_over_serial.moc"
