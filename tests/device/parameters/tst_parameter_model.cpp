/*
 * Checks how a Parameter taken from the fake device changes its value and limits, and what it
 * signals and sends while doing so. The tests that need a device build their own rig, register a
 * parameter by id, and attach signal spies only afterwards, so the counts cover just the step
 * under test. Coroutine calls are wrapped in CoroResult and driven with runUntil before their
 * value is read. Demo mode is static in QVDeviceManager, so it outlives a rig and is the state the
 * tests share.
 */
#include "device/parameters/parameter.h"
#include "device/parameters/parameter_defs.h"
#include "device/qvdevice_manager.h"
#include "settings/l10n/app_localizations.h"

#include "coro_test.h"
#include "fake_qvdevice.h"

#include <QSignalSpy>
#include <QTest>

using Answer = FakeQvDevice::Answer;

class TstParameterModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row, even a failed one. A failing QCOMPARE leaves the test
    // function at once, so a reset at the end of a body would be skipped and demo mode would leak
    // into the next row.
    void cleanup() { QVDeviceManager::setDemoMode(false); }

    void merge_data()
    {
        QTest::addColumn<QList<int>>("record"); // min, max, def, value
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("valueSignals");
        QTest::addColumn<int>("limitSignals");
        QTest::newRow("same record: silent") << QList<int>{0, 100, 50, 40} << true << 40 << 0 << 0;
        QTest::newRow("new value") << QList<int>{0, 100, 50, 77} << true << 77 << 1 << 0;
        // 40 still lies within 10..90, so the value stays and only the limits are told.
        QTest::newRow("new limits, same value") << QList<int>{10, 90, 50, 40} << true << 40 << 0 << 1;
        // 900 is above 100, so the record's default 50 is used; it differs from the held 40, hence
        // one value signal.
        QTest::newRow("value outside: the default") << QList<int>{0, 100, 50, 900} << true << 50 << 1 << 0;
        // The default 50 is above the new maximum 10 too, so no usable value is left. The whole
        // record is dropped: 40 stays and the limits are not told either.
        QTest::newRow("value and default outside: refused") << QList<int>{0, 10, 50, 900} << false << 40 << 0 << 0;
    }
    void merge()
    {
        QFETCH(QList<int>, record);
        QFETCH(bool, taken);
        QFETCH(int, value);
        QFETCH(int, valueSignals);
        QFETCH(int, limitSignals);
        FakeQvDevice rig;
        rig.addParameter(1100, 0, 100, 50, 40);
        Parameter *p = rig.device->parameter(1100);
        QSignalSpy values(p, &Parameter::valueChanged);
        QSignalSpy limits(p, &Parameter::limitsChanged);
        QCOMPARE(p->merge(record[0], record[1], record[2], record[3]), taken);
        QCOMPARE(p->value(), value);
        QCOMPARE(values.count(), valueSignals);
        QCOMPARE(limits.count(), limitSignals);
    }

    void write_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("sent");
        QTest::newRow("accepted") << int(Answer::accept) << false << 70 << true << 1;
        QTest::newRow("refused") << int(Answer::refuse) << false << 70 << false << 1;
        // Ends like a refusal, but only once the wait for the answer is over.
        QTest::newRow("no answer") << int(Answer::silent) << false << 70 << false << 1;
        // The fake would accept this, so the zero count shows that the limit check comes before
        // the send.
        QTest::newRow("outside the limits: nothing sent") << int(Answer::accept) << false << 101 << false << 0;
        QTest::newRow("demo: stored, nothing sent") << int(Answer::accept) << true << 70 << true << 0;
        // Demo mode skips the device, not the limits: -1 is below the minimum 0.
        QTest::newRow("demo outside the limits") << int(Answer::accept) << true << -1 << false << 0;
    }
    void write()
    {
        QFETCH(int, answer);
        QFETCH(bool, demo);
        QFETCH(int, value);
        QFETCH(bool, result);
        QFETCH(int, sent);
        FakeQvDevice rig;
        rig.addParameter(1100, 0, 100, 50, 40);
        rig.setAnswer(Answer(answer));
        QVDeviceManager::setDemoMode(demo);
        Parameter *p = rig.device->parameter(1100);
        QSignalSpy values(p, &Parameter::valueChanged);
        QSignalSpy failures(p, &Parameter::writeFailed);
        CoroResult<bool> write(p->write(value));
        QVERIFY(rig.runUntil([&] { return write.done(); }));
        QCOMPARE(write.value(), result);
        QCOMPARE(p->value(), result ? value : 40);
        QCOMPARE(p->pendingWrites(), 0);
        QCOMPARE(rig.writes(), sent);
        QCOMPARE(values.count(), result ? 1 : 0);
        QCOMPARE(failures.count(), result ? 0 : 1);
        // The spy's list is empty after a success, so its first entry may be read only here. The
        // signal's first argument is the parameter id.
        if (!result)
            QCOMPARE(failures.first().first().toInt(), 1100);
    }

    void writeOutlivedByTheDevice()
    {
        FakeQvDevice rig;
        rig.addParameter(1100, 0, 100, 50, 40);
        rig.setAnswer(Answer::silent);
        CoroResult<bool> write(rig.device->parameter(1100)->write(70));
        // The request has to be out before the device goes, so that the write is destroyed in
        // mid-wait and not before it began.
        QVERIFY(rig.runUntil([&] { return rig.writes() == 1; }));
        rig.device.reset();
        // The write must still finish, with false, although its device is gone. The outcome is
        // read from the CoroResult, which does not depend on the device.
        QVERIFY(rig.runUntil([&] { return write.done(); }));
        QCOMPARE(write.value(), false);
    }

    // What the application alone holds: stored and told, nothing sent, in
    // demo mode and out of it.
    void hold_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("valueSignals");
        QTest::newRow("inside") << false << -70 << true << 1;
        // Holding the present value counts as taken, though there is no change to tell.
        QTest::newRow("same value: silent") << false << 40 << true << 0;
        QTest::newRow("outside: refused") << false << 101 << false << 0;
        // 100 is the maximum itself, so the limits are inclusive.
        QTest::newRow("demo") << true << 100 << true << 1;
    }
    void hold()
    {
        QFETCH(bool, demo);
        QFETCH(int, value);
        QFETCH(bool, taken);
        QFETCH(int, valueSignals);
        FakeQvDevice rig;
        rig.addParameter(1100, -100, 100, 50, 40);
        QVDeviceManager::setDemoMode(demo);
        Parameter *p = rig.device->parameter(1100);
        QSignalSpy values(p, &Parameter::valueChanged);
        QCOMPARE(p->hold(value), taken);
        QCOMPARE(p->value(), taken ? value : 40);
        QCOMPARE(values.count(), valueSignals);
        // Lets a send that is still queued come out before the zero count is checked.
        rig.settle();
        QCOMPARE(rig.writes(), 0);
    }

    void definitions_data()
    {
        QTest::addColumn<Param>("name");
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << Param::deadzone << 0 << 1301 << -5 << QStringLiteral("-5");
        QTest::newRow("a global parameter ignores the bank") << Param::deadzone << 2 << 1301 << 30 << QStringLiteral("30");
        QTest::newRow("bank 1") << Param::maxTilt << 0 << 10411 << 450 << QStringLiteral("45.0°");
        // The bank argument counts from 0 and each bank adds 1000 to the id: 10411 + 2 * 1000 =
        // 12411.
        QTest::newRow("bank 3") << Param::maxTilt << 2 << 12411 << -15 << QStringLiteral("-1.5°");
        // -5 / 10 is 0 in whole numbers, so the sign has to be kept separately from the integer
        // part.
        QTest::newRow("tenths below one") << Param::maxTilt << 1 << 11411 << -5 << QStringLiteral("-0.5°");
        QTest::newRow("percent") << Param::currentCorrection << 0 << 5010 << 100 << QStringLiteral("100%");
        QTest::newRow("ratio") << Param::gearRatio << 0 << 3002 << 950 << QStringLiteral("9.50 : 1");
        QTest::newRow("ratio, lowest") << Param::gearRatio << 0 << 3002 << 100 << QStringLiteral("1.00 : 1");
        QTest::newRow("choice") << Param::governorType << 0 << 3000 << 2 << QStringLiteral("Nitro heli");
        // A value with no matching option is shown as its number.
        QTest::newRow("choice without an option") << Param::governorType << 0 << 3000 << 4 << QStringLiteral("4");
        QTest::newRow("style of bank 2") << Param::stickPitchMin << 1 << 11800 << 0 << QStringLiteral("0");
    }
    void definitions()
    {
        QFETCH(Param, name);
        QFETCH(int, bank);
        QFETCH(int, id);
        QFETCH(int, value);
        QFETCH(QString, shown);
        // A fixed language keeps the expected texts independent of the machine's locale.
        const auto en = appLocalizationsForLanguage(QStringLiteral("en"));
        QCOMPARE(parameterId(name, bank), id);
        QCOMPARE(parameterDef(name).name, name);
        QCOMPARE(formatParameter(parameterDef(name), value, *en), shown);
    }

    void reloadsReachTheSameObjects()
    {
        // The style reread of bank 2 lands in the parameters the pages hold.
        FakeQvDevice rig;
        rig.addParameter(11800, 0, 0, 0, 0);
        // The fake link now answers with limits 0..5 and value 3. That value does not fit the old
        // 0..0 limits, so it is taken only if it is checked against the new ones.
        rig.link.params[11800] = {0, 5, 0, 3};
        Parameter *style = rig.device->parameter(Param::stickPitchMin, 1);
        QVERIFY(style);
        QSignalSpy values(style, &Parameter::valueChanged);
        CoroResult<bool> reload(rig.device->sysLoadStyleData(1));
        QVERIFY(rig.runUntil([&] { return reload.done(); }));
        // Compares pointers: a reload must update the parameter in place, or pointers and signal
        // connections held elsewhere would go stale.
        QCOMPARE(rig.device->parameter(11800), style);
        QCOMPARE(style->value(), 3);
        QCOMPARE(style->max(), 5);
        QCOMPARE(values.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TstParameterModel)
#include "tst_parameter_model.moc"
