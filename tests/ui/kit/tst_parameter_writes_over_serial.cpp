// A slider's quick changes through the real link manager and the real
// libserialport, against the simulated controller on a pseudo-terminal that
// answers later than the pilot presses again, as over a slow hub or radio.

#include "menu_page_rig.h"
#include "coro_test.h"
#include "sim/serial_rig_ready.h"

#include <QTest>

#include <algorithm>

using namespace sim;

namespace {

constexpr int kGain = 1100;
// The most a wait for an event may take: it ends when the event comes, and
// leaves room for a machine whose every core is busy.
constexpr int kWaitMs = 30000;

class GainPage : public DevicePage
{
public:
    GainPage(QvDevice *device, QWidget *parent)
        : DevicePage(device, parent)
    {
        gain = bind(::Param::swashServoRate);
        slider = parameterSlider(gain, [](const AppLocalizations &) { return QStringLiteral("Gain"); });
        addBox()->addWidget(slider);
    }
    QString pageTitle(const AppLocalizations &) const override { return QStringLiteral("Gains"); }

    PageParameter *gain;
    QVSlider *slider;
};

// The page on screen, the controller answering later than the pilot presses
// again, and every value the page showed.
struct LateAnswers {
    explicit LateAnswers(SerialDeviceRig &rig)
    {
        rig.line().latencyUs = 50000;
        page = new GainPage(rig.device(), &host);
        host.show();
        start = page->gain->shown();
        QObject::connect(page->gain, &PageParameter::shownChanged, &host, [this](int value) { shown << value; });
    }

    QList<int> shown;
    MenuPageHost host;
    GainPage *page;
    int start;
};

} // namespace

class TstParameterWritesOverSerial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { SERIAL_RIG_READY(m_rig); }
    void cleanup() { m_rig.reset(); }

    void quickChangesEndAtTheLast_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("dragBy");

        QTest::newRow("eight presses of +") << 8 << 0;
        QTest::newRow("a drag released while presses are on their way") << 3 << 20;
    }

    void quickChangesEndAtTheLast()
    {
        QFETCH(int, presses);
        QFETCH(int, dragBy);

        SerialDeviceRig &rig = *m_rig;
        LateAnswers screen(rig);
        QVERIFY(screen.start + presses + dragBy <= screen.page->gain->max());

        for (int press = 0; press < presses; ++press) {
            screen.page->slider->plusButton()->click();
            rig.runFor(32);
        }
        const int last = screen.start + presses + dragBy;
        if (dragBy) {
            emit screen.page->slider->changed(last);
            emit screen.page->slider->changeEnd(last);
        }
        QCOMPARE(screen.page->gain->shown(), last);
        const auto taken = [&] {
            return rig.withController([](const SimulatedController &c) { return c.writesTaken(); });
        };
        QVERIFY(rig.runUntil([&] { return !taken().isEmpty() && taken().last().second == last; }, 5000));
        rig.runFor(200);

        QList<int> written;
        for (const auto &[id, value] : taken()) {
            QCOMPARE(id, kGain);
            written << value;
        }
        // Neither the line nor the screen ever went back.
        QVERIFY2(std::is_sorted(written.begin(), written.end()), qPrintable(QDebug::toString(written)));
        QVERIFY2(std::is_sorted(screen.shown.begin(), screen.shown.end()), qPrintable(QDebug::toString(screen.shown)));
        QCOMPARE(written.size(), presses + (dragBy ? 1 : 0));
        QCOMPARE(screen.page->gain->shown(), last);
        QCOMPARE(screen.page->slider->value(), double(last));
        QCOMPARE(rig.device()->parameter(kGain)->value(), last);
        QVERIFY(screen.host.messages.isEmpty());
    }

    // A write whose answer is lost may still have been taken: the screen
    // shows what the controller holds, and the pilot hears of it only when
    // that is not the value set, or when no one can tell.
    void lostAnswers_data()
    {
        QTest::addColumn<QByteArray>("faults"); // one per reply from the first write on
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("pressWhileReading");
        QTest::addColumn<bool>("told");

        QTest::newRow("the write's answer lost") << QByteArray("d") << 1 << false << false;
        QTest::newRow("the read's answer lost as well") << QByteArray("dd") << 1 << false << true;
        QTest::newRow("the first of quick presses lost") << QByteArray("d") << 4 << false << false;
        QTest::newRow("a press while the read is on its way") << QByteArray("d") << 2 << true << false;
    }

    void lostAnswers()
    {
        QFETCH(QByteArray, faults);
        QFETCH(int, presses);
        QFETCH(bool, pressWhileReading);
        QFETCH(bool, told);

        SerialDeviceRig &rig = *m_rig;
        LateAnswers screen(rig);
        // No keep-alive reply may take the fault meant for the first write.
        rig.device()->pingPause();
        CoroResult<bool> quiet(rig.link->drained(kWaitMs));
        QVERIFY(rig.runUntil([&] { return quiet.done(); }, kWaitMs));
        QVERIFY(quiet.value());
        rig.withController([&](SimulatedController &c) { c.faultPlan = faults; });
        const auto reads = [&] { return rig.requestsHeard(wire::kParamById); };
        const int readsBefore = reads();

        for (int press = 0; press < presses; ++press) {
            if (pressWhileReading && press == 1)
                QVERIFY(rig.runUntil([&] { return reads() > readsBefore; }, kWaitMs));
            screen.page->slider->plusButton()->click();
            rig.runFor(32);
        }
        const auto held = [&] {
            return rig.withController([](const SimulatedController &c) { return c.params().value(kGain).value; });
        };
        const int last = screen.start + presses;
        QVERIFY(rig.runUntil([&] { return held() == last; }, kWaitMs));
        QVERIFY(rig.runUntil([&] { return rig.device()->parameter(kGain)->pendingWrites() == 0; }, kWaitMs));
        rig.device()->pingResume();

        if (told) {
            // Nothing says what the controller holds: back to the value it
            // last confirmed, and the pilot is told.
            QCOMPARE(screen.page->gain->shown(), screen.start);
            QCOMPARE(rig.device()->parameter(kGain)->value(), screen.start);
            QCOMPARE(screen.host.messages, QStringList{QStringLiteral("Error saving parameter : 1100")});
            QVERIFY(reads() > readsBefore);
            return;
        }
        // The read's answer never took the screen back.
        QVERIFY2(std::is_sorted(screen.shown.begin(), screen.shown.end()), qPrintable(QDebug::toString(screen.shown)));
        QCOMPARE(screen.page->gain->shown(), last);
        QCOMPARE(screen.page->slider->value(), double(last));
        QCOMPARE(rig.device()->parameter(kGain)->value(), last);
        QVERIFY(screen.host.messages.isEmpty());
        QVERIFY(reads() > readsBefore);
    }

private:
    std::unique_ptr<SerialDeviceRig> m_rig;
};

QTEST_MAIN(TstParameterWritesOverSerial)
#include "tst_parameter_writes_over_serial.moc"
