// The rescue pitch page end to end, through the real link manager and the
// real libserialport, against the simulated controller on a pseudo-terminal:
// the answer to the enter of the measuring position lost once or twice,
// while the controller took it each time.

#include "sim/serial_rig_ready.h"
#include "menu_page_rig.h"
#include "ui/pages/menu/rescue/rescue_pages.h"

#include "sim/serial_device_rig.h"

#include <QTest>

using namespace sim;

namespace {

constexpr int kParameterMenu = 3;
constexpr int kPointJ = 9;

} // namespace

class TstRescueOverSerial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        SERIAL_RIG_READY(m_rig);
    }
    void cleanup() { m_rig.reset(); }

    // Asked again, the controller says it stands in the position: nothing to
    // tell. Without an answer twice, the pilot is told just that, not that
    // the position was refused.
    void measuringPositionAnswerLost_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<QString>("message");
        QTest::newRow("lost once") << QByteArray("d") << QString();
        QTest::newRow("lost twice") << QByteArray("dd")
                                    << "The device did not answer: it may or may not stand in its measuring position, "
                                       "so the pitch you measure now may not be the rescue pitch. Open the page again "
                                       "to retry.";
    }
    void measuringPositionAnswerLost()
    {
        QFETCH(QByteArray, faults);
        QFETCH(QString, message);
        SerialDeviceRig &rig = *m_rig;
        MenuPageHost host;
        auto *page = new RescPitchPage(rig.device(), &host);
        host.show();
        QVERIFY(rig.faultNextReplies(faults));
        page->onPageEnter();
        const auto entered = [&rig] {
            return rig.withController([](const SimulatedController &c) { return c.menuEntries().size(); });
        };
        QVERIFY(rig.runUntil([&] { return entered() == 2; }, 3000));
        if (message.isEmpty()) {
            QVERIFY(rig.runUntil([&] { return rig.device()->currentMenuPoint() == MenuPoint::POINT_J; }, 3000));
            QVERIFY(host.messages.isEmpty());
        } else {
            QVERIFY(rig.runUntil([&] { return !host.messages.isEmpty(); }, 3000));
            QCOMPARE(host.messages, QStringList{message});
        }
        QCOMPARE(rig.withController([](const SimulatedController &c) { return c.menuEntries().last(); }),
                 (MenuEntry{kParameterMenu, kPointJ}));
        // Left, the page takes the controller out of the position.
        rig.device()->startPingTimer();
        page->onPageExit();
        QVERIFY(rig.runUntil([&] {
            return rig.withController([](const SimulatedController &c) { return c.menuEntries().last(); }) == MenuEntry{0, 0};
        }, 3000));
    }

private:
    std::unique_ptr<SerialDeviceRig> m_rig;
};

QTEST_MAIN(TstRescueOverSerial)
#include "tst_rescue_over_serial.moc"
