// A slider's quick changes through the real link manager and the real
// libserialport, against the simulated controller on a pseudo-terminal that
// answers later than the pilot presses again, as over a slow hub or radio.

#include "menu_page_rig.h"
#include "sim/serial_rig_ready.h"

#include <QTest>

#include <algorithm>

using namespace sim;

namespace {

constexpr int kGain = 1100;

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
        rig.line().latencyUs = 50000;
        MenuPageHost host;
        auto *page = new GainPage(rig.device(), &host);
        host.show();
        const int start = page->gain->shown();
        QList<int> shown;
        connect(page->gain, &PageParameter::shownChanged, this, [&](int value) { shown << value; });
        QVERIFY(start + presses + dragBy <= page->gain->max());

        for (int press = 0; press < presses; ++press) {
            page->slider->plusButton()->click();
            rig.runFor(32);
        }
        const int last = start + presses + dragBy;
        if (dragBy) {
            emit page->slider->changed(last);
            emit page->slider->changeEnd(last);
        }
        QCOMPARE(page->gain->shown(), last);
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
        QVERIFY2(std::is_sorted(shown.begin(), shown.end()), qPrintable(QDebug::toString(shown)));
        QCOMPARE(written.size(), presses + (dragBy ? 1 : 0));
        QCOMPARE(page->gain->shown(), last);
        QCOMPARE(page->slider->value(), double(last));
        QCOMPARE(rig.device()->parameter(kGain)->value(), last);
        QVERIFY(host.messages.isEmpty());
    }

private:
    std::unique_ptr<SerialDeviceRig> m_rig;
};

QTEST_MAIN(TstParameterWritesOverSerial)
#include "tst_parameter_writes_over_serial.moc"
