/*
 * Checks the calculations behind the setup pages against tables of expected values, with no page
 * or device involved. Most tests are pairs: a _data function fills named rows, and the function of
 * the same name fetches the columns of a row, calls a rule and compares the result. QFETCH finds a
 * column by its name and type, so a renamed or retyped column has to change in both halves. The
 * rows share no state, so their order does not matter.
 */
#include "ui/pages/setup/setup_rules.h"

#include <QTest>

using namespace setup;

// Row values are stored through Qt's metatype system, so the project's own types are declared here
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(StickReadout::Side)
Q_DECLARE_METATYPE(TailMotorPosition)
Q_DECLARE_METATYPE(TailMotorPositions)

// The arithmetic of the setup steps: readouts, preset lists and bounds, tail motor positions.
class TstSetupRules : public QObject
{
    Q_OBJECT

private slots:
    void stickReadout_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<StickReadout::Side>("side");
        using S = StickReadout::Side;
        QTest::newRow("centre: a dash") << 0 << QStringLiteral("—") << S::centre;
        // The percentage is the magnitude against 1600, so -800 gives 50%. The sign appears only
        // in the side and in the two blanks that follow a positive text, which makes the blanks
        // part of the exact comparison.
        QTest::newRow("full right, two trailing blanks") << 1600 << QStringLiteral("100%  ") << S::positive;
        QTest::newRow("full left") << -1600 << QStringLiteral("100%") << S::negative;
        QTest::newRow("half left") << -800 << QStringLiteral("50%") << S::negative;
        // 8 of 1600 is exactly 0.5 %, which rounds away from zero to 1%.
        QTest::newRow("0.5 % rounds up") << 8 << QStringLiteral("1%  ") << S::positive;
        QTest::newRow("-0.5 % rounds up on the magnitude") << -8 << QStringLiteral("1%") << S::negative;
        QTest::newRow("1.5 % rounds up") << 24 << QStringLiteral("2%  ") << S::positive;
        // 7 of 1600 is 0.4375 %, so the text falls to 0%. The side still follows the raw value, so
        // a tiny deflection is not shown as the dash of the centre.
        QTest::newRow("just under a half rounds down") << 7 << QStringLiteral("0%  ") << S::positive;
        QTest::newRow("99.5 % rounds up") << 1592 << QStringLiteral("100%  ") << S::positive;
    }
    void stickReadout()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(StickReadout::Side, side);
        const StickReadout r = setup::stickReadout(value);
        QCOMPARE(r.text, text);
        QCOMPARE(r.side, side);
    }

    void sticksClampToFullStick()
    {
        QCOMPARE(clampStick(2000), 1600);
        // The lowest 16-bit value has no positive counterpart in 16 bits, so this row also covers
        // the extreme of a raw stick reading.
        QCOMPARE(clampStick(-32768), -1600);
        QCOMPARE(clampStick(-800), -800);
    }

    void rudderRate_data()
    {
        QTest::addColumn<int>("pulse");
        QTest::addColumn<int>("parameterMax");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("lastPreset");
        // upper is the bound for the slider and lastPreset the end of the preset list. They are
        // separate columns because only the bound depends on the parameter's own maximum: with 333
        // the bound drops while the list still ends at 400.
        QTest::newRow("760 µs keeps the parameter's maximum") << 760 << 560 << 560 << 560;
        QTest::newRow("1520 µs stops at 400") << 1520 << 560 << 400 << 400;
        QTest::newRow("960 µs stops at 400") << 960 << 560 << 400 << 400;
        // The bound only ever narrows: a device whose maximum is below the limit keeps it.
        QTest::newRow("a maximum below 400 is kept") << 1520 << 333 << 333 << 400;
    }
    void rudderRate()
    {
        QFETCH(int, pulse);
        QFETCH(int, parameterMax);
        QFETCH(int, upper);
        QFETCH(int, lastPreset);
        QCOMPARE(rudderRateUpperBound(parameterMax, pulse), upper);
        const QList<int> presets = rudderRatePresets(pulse);
        QCOMPARE(presets.size(), 6);
        QCOMPARE(presets.first(), 50);
        QCOMPARE(presets.last(), lastPreset);
    }

    void presetPositions()
    {
        // The index counts from zero, and a value that is not in the list gives -1, not the
        // nearest preset.
        QCOMPARE(presetIndex(swashRatePresets(), 120), 2);
        QCOMPARE(presetIndex(swashRatePresets(), 100), -1);
        QCOMPARE(rudderPulsePresets(), (QList<int>{1520, 760, 960}));
        QCOMPARE(presetIndex(rudderPulsePresets(), 960), 2);
    }

    void microseconds_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<int>("us");
        // The result is the base plus half the value, or minus half when inverted: -400 moves the
        // stop pulse down by 200 to 1314, while an inverted idle of 300 moves down by 150 to 1363.
        QTest::newRow("motor stop -400") << kStopBaseUs << -400 << false << 1314;
        QTest::newRow("idle parameter 300, inverted") << kIdleBaseUs << 300 << true << 1363;
        QTest::newRow("full throttle 400") << kFullThrottleBaseUs << 400 << false << 1710;
        QTest::newRow("hover 0") << kHoverBaseUs << 0 << false << 1513;
        // The sum is truncated, not the half: 1313.5 becomes 1313. Cutting -401 / 2 to -200 first
        // would give 1314.
        QTest::newRow("odd values truncate: -401") << kStopBaseUs << -401 << false << 1313;
        QTest::newRow("odd values truncate: 401") << kStopBaseUs << 401 << false << 1714;
        QTest::newRow("idle parameter 600") << kIdleBaseUs << 600 << true << 1213;
    }
    void microseconds()
    {
        QFETCH(int, base);
        QFETCH(int, value);
        QFETCH(bool, inverted);
        QFETCH(int, us);
        QCOMPARE(tailMotorMicroseconds(base, value, inverted), us);
    }

    void warnings_data()
    {
        QTest::addColumn<TailMotorPositions>("positions");
        QTest::addColumn<QList<TailMotorWarning>>("warnings");
        using W = TailMotorWarning;
        QTest::newRow("a sound setup") << TailMotorPositions{-400, 300, 400, 0} << QList<W>{};
        // Idle is stored with the opposite sign to the other positions. Stop 400 and idle 300
        // therefore lie on different sides, and stop -400 with idle 300 on the same one. The full
        // throttle of 0 has no side and raises nothing.
        QTest::newRow("stop and idle on different sides") << TailMotorPositions{400, 300, 0, 0}
                                                          << QList<W>{W::idleStopSides};
        QTest::newRow("throttle and idle on one side") << TailMotorPositions{0, -300, 400, 0}
                                                       << QList<W>{W::throttleIdleSameSide};
        // The order of the list is compared too, so the stop and idle warning has to come first.
        QTest::newRow("both, stop and idle first") << TailMotorPositions{400, 300, -200, 0}
                                                   << QList<W>{W::idleStopSides, W::throttleIdleSameSide};
        QTest::newRow("a centred idle raises none") << TailMotorPositions{400, 0, 400, 0} << QList<W>{};
    }
    void warnings()
    {
        QFETCH(TailMotorPositions, positions);
        QFETCH(QList<TailMotorWarning>, warnings);
        QCOMPARE(tailMotorWarnings(positions), warnings);
    }

    void editBounds_data()
    {
        QTest::addColumn<TailMotorPositions>("others");
        QTest::addColumn<TailMotorPosition>("position");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("bounded");
        using P = TailMotorPosition;
        // shown and bounded use the displayed sign, while others holds idle as stored. Here idle
        // is the edited value, so -600 is held at the motor stop's -400 without any change of
        // sign.
        QTest::newRow("idle stops at motor stop") << TailMotorPositions{-400, 300, 400, 0} << P::idle << -600 << -400;
        QTest::newRow("idle inside motor stop is free") << TailMotorPositions{-400, 300, 400, 0} << P::idle << -100 << -100;
        QTest::newRow("idle across the centre is free") << TailMotorPositions{-400, 300, 400, 0} << P::idle << 200 << 200;
        // Stored idle 300 counts as -300 on the displayed scale, which is where hover's lower
        // bound lies.
        QTest::newRow("hover stops at idle") << TailMotorPositions{-400, 300, 400, 0} << P::hover << -500 << -300;
        QTest::newRow("hover stops at full throttle") << TailMotorPositions{-400, 300, 400, 0} << P::hover << 500 << 400;
        // Stored idle -300 is 300 on display, the same side as the requested 400, so the edit ends
        // at 300. The old throttle of 100 plays no part.
        QTest::newRow("full throttle stops at idle on its side")
            << TailMotorPositions{0, -300, 100, 0} << P::fullThrottle << 400 << 300;
        QTest::newRow("full throttle opposite idle is free")
            << TailMotorPositions{-400, 300, 400, 0} << P::fullThrottle << 700 << 700;
        QTest::newRow("motor stop is free") << TailMotorPositions{-400, 300, 400, 0} << P::stop << 800 << 800;
    }
    void editBounds()
    {
        QFETCH(TailMotorPositions, others);
        QFETCH(TailMotorPosition, position);
        QFETCH(int, shown);
        QFETCH(int, bounded);
        QCOMPARE(boundTailMotorEdit(position, shown, others), bounded);
    }
};

QTEST_MAIN(TstSetupRules)
#include "tst_setup_rules.moc"
