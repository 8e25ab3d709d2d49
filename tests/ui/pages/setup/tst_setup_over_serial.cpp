// The live setup steps end to end (rudder, cyclic throw, pitch): the page on the device of a real connect,
// through the real link manager and the real libserialport, against the
// simulated controller on a pseudo-terminal, on the real clock. The pilot's
// stick is the simulator's.

#include "sim/serial_rig_ready.h"
#include "settings/l10n/app_localizations.h"
#include "settings/l10n/localization.h"
#include "settings/theme_colors.h"
#include "device/qvdevice_manager.h"
#include "ui/kit/views/qvheli.h"
#include "ui/pages/setup/rudder_check.h"
#include "ui/kit/views/qvrotorblade.h"
#include "ui/pages/setup/setup_f_rudder_page.h"
#include "ui/pages/setup/setup_k_throw_page.h"
#include "ui/pages/setup/setup_l_pitch_page.h"
#include "ui/pages/setup/stick_readout.h"
#include "sim/serial_device_rig.h"
#include "menu_page_rig.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace sim;

class TstSetupOverSerial : public QObject
{
    Q_OBJECT

    std::unique_ptr<SerialDeviceRig> m_rig;
    std::unique_ptr<MenuPageHost> m_host;

    SerialDeviceRig &rig() { return *m_rig; }

    SetupFRudderPage *enterStepF()
    {
        auto *page = new SetupFRudderPage(rig().device(), m_host.get());
        m_host->layout()->addWidget(page);
        m_host->show();
        page->onPageEnter();
        return page;
    }
    template<typename Page>
    Page *enter()
    {
        auto *page = new Page(rig().device(), m_host.get());
        m_host->layout()->addWidget(page);
        m_host->show();
        page->onPageEnter();
        return page;
    }
    bool measuring() { return rig().withController([](const SimulatedController &c) { return c.measuring(); }); }
    void moveRudder(int rudder)
    {
        rig().withController([rudder](SimulatedController &c) { c.setSticks({.rudder = rudder}); });
    }

private Q_SLOTS:
    void init()
    {
        SERIAL_RIG_READY(m_rig);
        m_host = std::make_unique<MenuPageHost>();
        new QVBoxLayout(m_host.get());
    }

    void cleanup()
    {
        m_host.reset();
        m_rig.reset();
    }

    void theRudderStickTurnsTheView()
    {
        SetupFRudderPage *page = enterStepF();
        RudderCheck *check = page->check();
        QVERIFY(page->noData());

        // The device opens step F, and its status brings the live box to life.
        QVERIFY(rig().runUntil([&] {
            return rig().withController([](const SimulatedController &c) { return c.menuType() == 2 && c.menuPoint() == 5; });
        }, 2000));
        QVERIFY(rig().runUntil([&] { return !page->noData(); }, 2000));
        QVERIFY(!check->box()->overlay()->isVisible());
        QCOMPARE(check->readout()->text(), QStringLiteral("—"));
        const double still = check->view()->angle();
        rig().runFor(100);
        QCOMPARE(check->view()->angle(), still);

        // Half left: the readout says so in red, and the view turns.
        moveRudder(-800);
        QVERIFY(rig().runUntil([&] { return check->readout()->text() == QStringLiteral("50%"); }, 2000));
        QCOMPARE(check->readout()->textColor(), QColor(ThemeColors::red));
        QVERIFY(rig().runUntil([&] { return check->view()->angle() != still; }, 2000));

        // Full right, reported beyond full: clamped.
        moveRudder(2000);
        QVERIFY(rig().runUntil([&] { return check->rudder() == 1600; }, 2000));
        QCOMPARE(check->readout()->text(), QStringLiteral("100%  "));

        // Another step of the device greys the view; the readout keeps its value.
        rig().withController([](SimulatedController &c) { c.setLiveData(QByteArray::fromHex("020600010000")); });
        QVERIFY(rig().runUntil([&] { return page->noData(); }, 2000));
        QCOMPARE(check->rudder(), 1600);

        // Left, no status reaches the page any more.
        page->onPageExit();
        QVERIFY(!rig().device()->hasMenuStatusCallback());
    }

    // The device refuses the direction: the toggle returns to the device's
    // value and the pilot is told.
    void aRefusedWriteReturnsTheControl()
    {
        rig().withController([](SimulatedController &c) { c.refusedWrites.insert(1313); });
        const int held = rig().device()->parameter(1313)->value();
        SetupFRudderPage *page = enterStepF();
        RadioButtonBox *toggle = page->direction();
        QCOMPARE(toggle->value(), held);
        QPushButton *other = held == 1 ? toggle->negativeSegment() : toggle->positiveSegment();
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(rig().runUntil([&] { return !m_host->messages.isEmpty(); }, 2000));
        QCOMPARE(m_host->messages, QStringList{QStringLiteral("Error saving parameter : 1313")});
        QCOMPARE(toggle->value(), held);
        QCOMPARE(rig().device()->parameter(1313)->value(), held);
        QCOMPARE(rig().withController([](const SimulatedController &c) { return c.params().value(1313).value; }), held);

        // Accepted once the device takes it again.
        rig().withController([](SimulatedController &c) { c.refusedWrites.clear(); });
        QTest::mouseClick(other, Qt::LeftButton);
        const int wanted = held == 1 ? -1 : 1;
        QVERIFY(rig().runUntil([&] { return rig().device()->parameter(1313)->value() == wanted; }, 2000));
        QCOMPARE(toggle->value(), wanted);
        QCOMPARE(rig().withController([](const SimulatedController &c) { return c.params().value(1313).value; }), wanted);
    }

    // Step K moves the swashplate into its measuring position and out again
    // through the device's stick control, the toggle showing what the device
    // reports; leaving the step takes it back to neutral.
    void stepKMeasuringPosition()
    {
        auto *k = enter<SetupKCyclicThrowPage>();
        QVERIFY(rig().runUntil([&] { return !k->noData(); }, 2000));
        QCOMPARE(k->measurePosition(), -1);
        QVERIFY(!measuring());

        QTest::mouseClick(k->measureToggle()->positiveSegment(), Qt::LeftButton);
        QVERIFY(rig().runUntil([&] { return measuring(); }, 2000));
        // The device's status keeps the toggle where the device is.
        rig().runFor(600);
        QCOMPARE(k->measurePosition(), 1);
        QCOMPARE(k->blade()->angle(), 12.0);
        QVERIFY(rig().device()->hasMenuStatusCallback());

        QTest::mouseClick(k->measureToggle()->negativeSegment(), Qt::LeftButton);
        QVERIFY(rig().runUntil([&] { return !measuring(); }, 2000));
        rig().runFor(600);
        QCOMPARE(k->measurePosition(), -1);

        // Left in the measuring position: the page takes the swashplate back.
        QTest::mouseClick(k->measureToggle()->positiveSegment(), Qt::LeftButton);
        QVERIFY(rig().runUntil([&] { return measuring() && k->measurePosition() == 1; }, 2000));
        rig().runFor(300);
        k->onPageExit();
        QVERIFY(rig().runUntil([&] { return !measuring(); }, 2000));
        QVERIFY(!rig().device()->hasMenuStatusCallback());
    }

    // Leaving step K in the measuring position for step L, as the pager
    // does (the next page is entered at once): the whole return pulse
    // reaches the controller at step K, before step L opens, so the
    // swashplate is back in neutral.
    void leavingKWhileMeasuringForL()
    {
        auto *k = enter<SetupKCyclicThrowPage>();
        QVERIFY(rig().runUntil([&] { return !k->noData(); }, 2000));
        QTest::mouseClick(k->measureToggle()->positiveSegment(), Qt::LeftButton);
        QVERIFY(rig().runUntil([&] { return measuring() && k->measurePosition() == 1; }, 2000));
        const qsizetype before = rig().withController([](const SimulatedController &c) { return c.menuRequests().size(); });

        k->onPageExit();
        auto *l = enter<SetupLPitchThrowPage>();
        QVERIFY(rig().runUntil([&] { return !l->noData(); }, 2000));
        const QList<QByteArray> sent =
            rig().withController([](const SimulatedController &c) { return c.menuRequests(); }).mid(before);
        QStringList wire;
        for (const QByteArray &request : sent)
            wire << QString::fromLatin1(request.toHex());
        QCOMPARE(wire, (QStringList{"02030640", "02030000", "00020b"}));
        QVERIFY(!measuring());
    }

    // Step L's blade and readout follow the collective stick as it moves.
    void stepLFollowsTheCollective()
    {
        auto *l = enter<SetupLPitchThrowPage>();
        QVERIFY(rig().runUntil([&] { return !l->noData(); }, 2000));
        QCOMPARE(l->blade()->angle(), 0.0);
        const struct {
            int collective;
            double angle;
            const char *text;
        } path[] = {{800, 6, "50%  "}, {-1600, -12, "100%"}, {2000, 15, "125%  "}, {0, 0, "—"}};
        for (const auto &step : path) {
            const int collective = step.collective;
            rig().withController([collective](SimulatedController &c) { c.setSticks({.collective = collective}); });
            QVERIFY(rig().runUntil([&] { return l->collective() == collective; }, 2000));
            QCOMPARE(l->blade()->angle(), step.angle);
            QCOMPARE(l->readout()->text(), QString::fromUtf8(step.text));
        }
    }
};

QTEST_MAIN(TstSetupOverSerial)
#include "tst_setup_over_serial.moc"
