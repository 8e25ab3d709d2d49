// One answer lost at the key request of each receiver flow, end to end
// through the real link manager and the real libserialport: the controller
// takes the request, its answer never comes, and the page ends saying what
// the controller holds. A channel swap (either write), the receiver type
// scan (its enter or its stick command) and the function scan's enter.

#include "sim/serial_rig_ready.h"
#include "channel_maps_over_serial.h"
#include "menu_page_rig.h"
#include "ui/pages/menu/receiver/function_assignment_page.h"
#include "ui/pages/menu/receiver/receiver_type_page.h"
#include "ui/pages/menu/scan_panel.h"

#include "sim/serial_device_rig.h"

#include <QPushButton>
#include <QTest>

using namespace sim;

namespace {

using Host = MenuPageHost;
using Fault = PtySimulator::Fault;

constexpr int kCollectiveId = receiver::kFirstChannelId + 0;
constexpr int kThrottleId = receiver::kFirstChannelId + 5;
constexpr int kReceiverTypeId = 2000;
constexpr int kSbus2 = 12;

QByteArray writeOf(int id)
{
    return QByteArray::fromHex("81") + char(id >> 8) + char(id & 0xFF);
}

int held(SerialDeviceRig &rig, int id)
{
    return rig.withController([id](const SimulatedController &c) { return c.params().value(id).value; });
}

MenuEntry devicePoint(SerialDeviceRig &rig)
{
    return rig.withController([](const SimulatedController &c) { return MenuEntry{c.menuType(), c.menuPoint()}; });
}

// The device took the page's own enter of the receiver menu's point A.
bool atPointA(SerialDeviceRig &rig)
{
    return rig.device()->currentMenuType() == MenuType::RECEIVER_MENU
        && rig.device()->currentMenuPoint() == MenuPoint::POINT_A;
}

} // namespace

class TstReceiverLostAnswersOverSerial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { SERIAL_RIG_READY(m_rig); }
    void cleanup() { m_rig.reset(); }

    // THROTTLE and COLLECTIVE swapped; one write's answer lost or refused.
    // The device never ends with both on one channel unless the pilot is
    // told, and the message says what the last read showed.
    void swap_data()
    {
        QTest::addColumn<int>("lostId");     // the write whose answer is lost
        QTest::addColumn<int>("refusedId");  // the write the device refuses
        QTest::addColumn<bool>("swapped");
        QTest::addColumn<QString>("message");
        QTest::newRow("first write's answer lost: taken, then put back")
            << kThrottleId << 0 << false
            << QStringLiteral("Error saving parameter : 2015 - the swap was undone, the device holds the assignment shown");
        QTest::newRow("second write's answer lost: the swap is done") << kCollectiveId << 0 << true << QString();
        QTest::newRow("first write refused: not saved")
            << 0 << kThrottleId << false << QStringLiteral("Error saving parameter : 2015");
    }
    void swap()
    {
        QFETCH(int, lostId);
        QFETCH(int, refusedId);
        QFETCH(bool, swapped);
        QFETCH(QString, message);
        SerialDeviceRig &rig = *m_rig;
        const QList<int> before = deviceMap(rig);
        QCOMPARE(appMap(rig), before);
        const int throttle = held(rig, kThrottleId);
        const int collective = held(rig, kCollectiveId);
        QVERIFY(throttle != collective);
        QList<int> expected = before;
        if (swapped)
            std::swap(expected[0], expected[5]);
        if (lostId)
            rig.line().armFault({.to = 1, .cmd = wire::kWriteEep, .payloadStart = writeOf(lostId)}, Fault::Lose);
        if (refusedId)
            rig.withController([&](SimulatedController &c) { c.refusedWrites.insert(refusedId); });

        Host host;
        auto *page = new RxControlPage(rig.device(), &host);
        host.show();
        // THROTTLE's channel first: its record is written first.
        page->onChannelTap(throttle + 1);
        page->onChannelTap(collective + 1);
        QVERIFY(page->swapDialog());
        page->swapDialog()->press(1);
        QVERIFY(rig.runUntil([&] { return deviceMap(rig) == expected && appMap(rig) == expected
                                          && host.messages.size() == (message.isEmpty() ? 0 : 1); }, 5000));
        if (lostId)
            QVERIFY(rig.line().faultFired());
        rig.runFor(300);
        QCOMPARE(deviceMap(rig), expected);
        QCOMPARE(appMap(rig), expected);
        QCOMPARE(host.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(held(rig, kThrottleId) != held(rig, kCollectiveId));
        // Left and opened again: the table shows what the device holds.
        delete page;
        page = new RxControlPage(rig.device(), &host);
        const QString throttleCell = QStringLiteral("Kanal %1: ControlFunction.THROTTLE").arg(held(rig, kThrottleId) + 1);
        QVERIFY2(page->cellTexts().contains(throttleCell), qPrintable(page->cellTexts().join(u", ")));
    }

    // A command of the receiver type scan whose answer is lost: the page
    // reads the receiver type back and names what the device holds; "No
    // receiver found" is kept for a device that reported none.
    void typeScan_data()
    {
        QTest::addColumn<QByteArray>("lostRequest");
        QTest::addColumn<bool>("scanned");  // the device ran its scan
        // Menu control: enter (0) of the receiver menu's point A; stick command (2).
        QTest::newRow("stick command's answer lost: the device scanned") << QByteArray::fromHex("02") << true;
        QTest::newRow("enter's answer lost: nothing scanned") << QByteArray::fromHex("000100") << false;
    }
    void typeScan()
    {
        QFETCH(QByteArray, lostRequest);
        QFETCH(bool, scanned);
        SerialDeviceRig &rig = *m_rig;
        const int stored = held(rig, kReceiverTypeId);
        QVERIFY(stored != kSbus2);
        rig.withController([](SimulatedController &c) { c.setReceiver(kSbus2); });
        Host host;
        auto *page = new RxTypePage(rig.device(), &host);
        host.show();
        page->onPageEnter();
        QVERIFY(rig.runUntil([&] { return atPointA(rig); }, 3000));
        rig.line().armFault({.to = 1, .cmd = wire::kMenuControl, .payloadStart = lostRequest}, Fault::Lose);
        page->startScan();
        QVERIFY(rig.runUntil([&] { return page->scanState() == RxTypePage::ScanState::failed; }, 5000));
        QVERIFY(rig.line().faultFired());
        const int onDevice = held(rig, kReceiverTypeId);
        QCOMPARE(onDevice, scanned ? kSbus2 : stored);
        QCOMPARE(rig.device()->parameter(kReceiverTypeId)->value(), onDevice);
        // What the device's scan changed with it reaches the records too.
        for (int id : {2500, 5000})
            QCOMPARE(rig.device()->parameter(id)->value(), held(rig, id));
        const QString label = RxTypePage::readingLabel(onDevice, *AppLocalizations::of(&host));
        QCOMPARE(page->typeText(), label);
        QCOMPARE(page->statusText(),
                 QStringLiteral("The device did not answer the scan command. Receiver type the device holds: ") + label);
        QVERIFY(!rig.device()->hasMenuStatusCallback());
        // The device's scan is over; the page is where the pilot left it.
        QCOMPARE(devicePoint(rig), (MenuEntry{receiver::kMenu, 0}));
        QVERIFY(page->findChild<QPushButton *>(QStringLiteral("retryScan"))->isVisibleTo(page));
        // Left and opened again: the same type.
        delete page;
        page = new RxTypePage(rig.device(), &host);
        QCOMPARE(page->typeText(), label);
        QVERIFY(host.messages.isEmpty());
    }

    // The function scan's enter of its live point: the device takes it, its
    // answer is lost. The page does not call it a refusal, and the device
    // ends out of the scan's point.
    void functionScanEnterAnswerLost()
    {
        SerialDeviceRig &rig = *m_rig;
        Host host;
        auto *page = new RxControlPage(rig.device(), &host);
        host.show();
        page->onPageEnter();
        QVERIFY(rig.runUntil([&] { return atPointA(rig); }, 3000));
        // Menu control: enter (0) of the receiver menu's point B.
        rig.line().armFault({.to = 1, .cmd = wire::kMenuControl, .payloadStart = QByteArray::fromHex("000101")},
                            Fault::Lose);
        page->startButton()->click();
        QVERIFY(rig.runUntil([&] { return page->scan() == RxControlPage::Scan::failed; }, 5000));
        QVERIFY(rig.line().faultFired());
        const QList<MenuEntry> entries = rig.withController([](const SimulatedController &c) { return c.menuEntries(); });
        QCOMPARE(entries.mid(entries.size() - 2), (QList<MenuEntry>{{receiver::kMenu, 1}, {receiver::kMenu, 0}}));
        QCOMPARE(devicePoint(rig), (MenuEntry{receiver::kMenu, 0}));
        QCOMPARE(page->statusText(), QStringLiteral("Scan stopped: the device did not answer the menu command"));
        QVERIFY(page->panel()->isOpen());
        QVERIFY(!rig.device()->hasMenuStatusCallback());
        page->closeButton()->click();
        QVERIFY(rig.runUntil([&] { return page->scan() == RxControlPage::Scan::idle; }, 3000));
        QVERIFY(!page->panel()->isOpen());
        QCOMPARE(devicePoint(rig), (MenuEntry{receiver::kMenu, 0}));
        QVERIFY(host.messages.isEmpty());
    }

private:
    std::unique_ptr<SerialDeviceRig> m_rig;
};

QTEST_MAIN(TstReceiverLostAnswersOverSerial)
#include "tst_receiver_lost_answers_over_serial.moc"
