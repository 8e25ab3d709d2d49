/*
 * Drives parameter writes against a fake device, from the bare updateAndSaveParameter coroutine up
 * to sliders, toggles and editors on a page, and compares what is shown, recorded, sent and told
 * to the user. A test sets how the rig answers, builds a Host with one or more pages, acts on a
 * control, and then runs the rig until the answers have come. A control shows the new value at
 * once, so checks made before that run see the pending state and later ones the outcome. The
 * device's records are the state that pages on one parameter share. Pages are children of the
 * Host, which is destroyed before the rig.
 */
#include "settings/l10n/app_localizations.h"
#include "settings/l10n/localization.h"
#include "device/qvdevice_manager.h"
#include "device/parameters/banks.h"
#include "ui/kit/device_page.h"
#include "ui/kit/help_panel.h"
#include "ui/kit/side_panel.h"
#include "ui/kit/qvwidgets.h"

#include "coro_test.h"
#include "fake_qvdevice.h"

#include <QCheckBox>
#include <QtEndian>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// The records in init() are registered under these numbers, while GainPage binds
// Param::swashServoRate and Param::servo1Direction. Both ways must lead to the same parameter, or
// the page would have no record to show and the payload and message checks would not match.
constexpr int kGain = 1100;
constexpr int kDirection = 1110;

using Answer = FakeQvDevice::Answer;

// Answers to writes beside FakeQvDevice's own: the controller takes the write
// but its answer is lost, and then the answer to the read as well.
enum LostAnswer { takenAnswerLost = 10, readLostToo };

// Lets one int column in a data table carry either kind of answer. Values below takenAnswerLost go
// to the rig as its own Answer; 10 and 11 install a hook that stores the written value but
// withholds the reply. Call it before the write starts, as it only shapes requests made
// afterwards.
void answerWrites(FakeQvDevice &rig, int answer)
{
    if (answer < takenAnswerLost) {
        rig.setAnswer(Answer(answer));
        return;
    }
    rig.setAnswer(Answer::accept);
    FakeDeviceLink &link = rig.link;
    link.drop = [&link](const FakeDeviceLink::Request &r) {
        if (r.cmd != SysCommand::CMDWriteEEP)
            return false;
        // The payload has one byte in front, then the id in bytes 1 and 2 and the value in bytes 3
        // and 4, both big-endian. The cast to qint16 below restores the sign: the bytes FF FF read
        // as 65535 and become -1.
        const int id = qFromBigEndian<quint16>(r.payload.constData() + 1);
        link.params[id].value = qint16(qFromBigEndian<quint16>(r.payload.constData() + 3));
        return true;
    };
    // With the read silenced too, nothing can reveal that the value was stored, so the page has to
    // fall back to the value it held before.
    if (answer == readLostToo)
        link.silentCommands.insert(SysCommand::CMDGetEEPAddrbyID);
}

// The shell's part for the pages: the language, the message bar and the manual.
class Host : public QWidget, public MessageSink, public ManualOpener
{
public:
    Host()
    {
        // The tests compare literal English texts, so the language is fixed here and does not
        // depend on the machine's locale.
        localization.setLanguageCode(QStringLiteral("en"));
    }
    void showMessage(const QString &message) override { messages << message; }
    void openManualPage(const QString &pageTitle, bool englishOnly) override
    {
        // Folds both arguments into one string, so a single comparison checks the flag as well:
        // "Gains" stands for false and "Gains/en" for true.
        manualPages << pageTitle + (englishOnly ? QStringLiteral("/en") : QString());
    }

    Localization localization{this};
    QStringList messages;
    QStringList manualPages;
};

// A page with one slider and one toggle, built the way real pages are.
class GainPage : public DevicePage
{
public:
    GainPage(QvDevice *device, QWidget *parent)
        : DevicePage(device, parent)
    {
        // Binding comes first because the slider and the toggle below are built on the
        // PageParameter it returns. Two pages that bind the same Param get separate PageParameter
        // objects over one device record.
        gain = bind(Param::swashServoRate);
        direction = bind(Param::servo1Direction);
        auto *box = addBox();
        slider = parameterSlider(gain, [](const AppLocalizations &) { return QStringLiteral("Gain"); });
        box->addWidget(slider);
        toggle = parameterToggle(direction, &AppLocalizations::cancel, &AppLocalizations::save);
        box->addWidget(toggle);
    }
    QString pageTitle(const AppLocalizations &) const override { return QStringLiteral("Gains"); }
    // Listening is left out of the constructor, so a page receives menu status only in the test
    // that asks for it.
    void listen() { listenToMenuStatus(); }
    void addGainBanks()
    {
        addBankBlocks([this](QVContainer *box, int bank) {
            box->addWidget(editor(Param::speed, bank));
        });
    }
    using DevicePage::visibleBankBlocks;
    using DevicePage::editor;
    void onMenuStatus(const MenuStatus &status) override { statuses << status; }
    // Reads a plain flag, so a test can switch help off and on between two requests on the same
    // page.
    bool helpAvailable() const override { return helpOpen; }
    using DevicePage::setHelp;

    bool helpOpen = true;

    PageParameter *gain;
    PageParameter *direction;
    QVSlider *slider;
    RadioButtonBox *toggle;
    QList<MenuStatus> statuses;
};

} // namespace

// Qt Test runs init() and cleanup() around every data row, not just around every test function. A
// row may therefore destroy the device or change a record without affecting the next one.
class TstParameterSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writes_data();
    void writes();
    void deviceGoneDuringWrite();
    void onSavedSkippedWhenContextGone();
    void twoQuickWritesEachStoreTheirOwn();

    void sliderEndWritesShownValue_data();
    void sliderEndWritesShownValue();
    void draggingSendsNothing();
    void quickChangesNeverStepBack_data();
    void quickChangesNeverStepBack();
    void resetWritesDefaultEvenWhenShown();
    void toggleReturnsOnRefusal();
    void pageGoneDuringWrite();
    void boundControlsFollowOneWrite_data();
    void boundControlsFollowOneWrite();
    void reloadReachesBoundSlider();
    void editorsFollowDefinitions();
    void failureWithoutRecordReturnsToHeldValue_data();
    void failureWithoutRecordReturnsToHeldValue();
    void bankCount_data();
    void bankCount();
    void menuStatusReachesOnlyVisibleLivePage();
    void textsFollowTheLanguage();
    void helpPanelOpensThroughTheDevice();

private:
    std::unique_ptr<FakeQvDevice> rig;
};

void TstParameterSave::init()
{
    // Demo mode is static state that outlives the rig. Left on by an earlier row, it would keep
    // writes from reaching the fake link and the request counts would be wrong.
    QVDeviceManager::setDemoMode(false);
    rig = std::make_unique<FakeQvDevice>();
    // The arguments are id, minimum, maximum, default and current value. The gain starts at 40
    // with a default of 50, so a return to the held value can be told apart from a reset to the
    // default.
    rig->addParameter(kGain, 0, 100, 50, 40);
    rig->addParameter(kDirection, -1, 1, 1, 1);
}

void TstParameterSave::cleanup()
{
    // A failed QVERIFY or QCOMPARE returns from the test at once, so demo mode is switched off
    // here and not at the end of the tests that turn it on.
    QVDeviceManager::setDemoMode(false);
    rig.reset();
}

void TstParameterSave::writes_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("requests");

    QTest::newRow("accepted") << int(Answer::accept) << false << 70 << true << 70 << 1;
    QTest::newRow("refused") << int(Answer::refuse) << false << 70 << false << 40 << 1;
    QTest::newRow("timeout") << int(Answer::silent) << false << 70 << false << 40 << 1;
    // The range check comes before any traffic: 101 is above the maximum of 100, so the write ends
    // false with no request and the record stays at 40. The last row shows that 100 itself is
    // still accepted.
    QTest::newRow("above max: nothing sent") << int(Answer::accept) << false << 101 << false << 40 << 0;
    QTest::newRow("below min: nothing sent") << int(Answer::accept) << false << -1 << false << 40 << 0;
    // The link is set to silent on purpose. Had the demo write gone out, it would have timed out
    // and returned false, so a true result shows that it did not depend on an answer.
    QTest::newRow("demo: stored without traffic") << int(Answer::silent) << true << 70 << true << 70 << 0;
    QTest::newRow("demo above max: refused") << int(Answer::accept) << true << 101 << false << 40 << 0;
    QTest::newRow("bounds are inside") << int(Answer::accept) << false << 100 << true << 100 << 1;
}

void TstParameterSave::writes()
{
    QFETCH(int, answer);
    QFETCH(bool, demo);
    QFETCH(int, value);
    QFETCH(bool, result);
    QFETCH(int, stored);
    QFETCH(int, requests);

    rig->setAnswer(Answer(answer));
    QVDeviceManager::setDemoMode(demo);
    Parameter &record = *rig->device->parameter(kGain);
    int savedCalls = 0;
    // The callback refers to a local counter, so the coroutine has to finish before the function
    // returns; the wait below sees to that. Counting calls instead of setting a flag also catches
    // a callback that runs twice.
    CoroResult<bool> write(updateAndSaveParameter(&record, value, [&] { ++savedCalls; }));
    QVERIFY(rig->runUntil([&] { return write.done(); }));
    QCOMPARE(write.value(), result);
    QCOMPARE(record.value(), stored);
    QCOMPARE(savedCalls, result ? 1 : 0);
    QCOMPARE(rig->writes(), requests);
    // Rows that send nothing have no last write to compare.
    if (requests)
        QCOMPARE(rig->lastWrite(), FakeQvDevice::writePayload(kGain, value));
}

void TstParameterSave::deviceGoneDuringWrite()
{
    rig->setAnswer(Answer::silent);
    Parameter &record = *rig->device->parameter(kGain);
    bool saved = false;
    CoroResult<bool> write(updateAndSaveParameter(&record, 70, [&] { saved = true; }));
    // The device must go while the request is out and unanswered. Destroying it earlier would test
    // a write that never started.
    QVERIFY(rig->runUntil([&] { return rig->writes() == 1; }));
    // The record came from this device and must not be touched from here on, so the checks below
    // use only the coroutine's result and the flag. The write still has to end, with false, and
    // not wait forever.
    rig->device.reset();
    QVERIFY(rig->runUntil([&] { return write.done(); }));
    QCOMPARE(write.value(), false);
    QVERIFY(!saved);
}

void TstParameterSave::onSavedSkippedWhenContextGone()
{
    Parameter &record = *rig->device->parameter(kGain);
    auto context = std::make_unique<QObject>();
    bool saved = false;
    CoroResult<bool> write(updateAndSaveParameter(&record, 60, [&] { saved = true; }, context.get()));
    QVERIFY(rig->runUntil([&] { return rig->writes() == 1; }));
    // The context goes after the request has left but before its answer is handled, which is the
    // moment when a callback could reach a page that no longer exists.
    context.reset();
    QVERIFY(rig->runUntil([&] { return write.done(); }));
    // The device holds the value, so the record does too; only the page's callback is dropped.
    QCOMPARE(write.value(), true);
    QCOMPARE(record.value(), 60);
    QVERIFY(!saved);
}

void TstParameterSave::twoQuickWritesEachStoreTheirOwn()
{
    Parameter &record = *rig->device->parameter(kGain);
    CoroResult<bool> first(updateAndSaveParameter(&record, 60));
    // Starts while the first write is still unanswered. Both must go out, in this order, and the
    // answer for 60 must not be what the record ends with.
    CoroResult<bool> second(updateAndSaveParameter(&record, 61));
    QVERIFY(rig->runUntil([&] { return first.done() && second.done(); }));
    QCOMPARE(rig->writes(), 2);
    QCOMPARE(rig->lastWrite(), FakeQvDevice::writePayload(kGain, 61));
    QCOMPARE(record.value(), 61);
}

void TstParameterSave::sliderEndWritesShownValue_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<double>("released");
    QTest::addColumn<int>("shownAfter");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");

    // The slider works in doubles but the device stores whole numbers: a release at 62.5 is
    // rounded to 63, and 63 is what is shown, sent and stored.
    QTest::newRow("accepted, half rounds up") << int(Answer::accept) << 62.5 << 63 << 63 << QString();
    QTest::newRow("refused returns to the device's value")
        << int(Answer::refuse) << 62.0 << 40 << 40 << QStringLiteral("Error saving parameter : 1100");
    QTest::newRow("timeout returns to the device's value")
        << int(Answer::silent) << 62.0 << 40 << 40 << QStringLiteral("Error saving parameter : 1100");
    // After the write times out the value is read back. The controller already holds 62, so the
    // write counts as done and no message appears.
    QTest::newRow("answer lost, the device took it: shown, nothing told")
        << int(takenAnswerLost) << 62.0 << 62 << 62 << QString();
    QTest::newRow("answer lost, the read's too: back to the device's value")
        << int(readLostToo) << 62.0 << 40 << 40 << QStringLiteral("Error saving parameter : 1100");
}

void TstParameterSave::sliderEndWritesShownValue()
{
    QFETCH(int, answer);
    QFETCH(double, released);
    QFETCH(int, shownAfter);
    QFETCH(int, stored);
    QFETCH(QString, message);

    answerWrites(*rig, answer);
    Host host;
    auto *page = new GainPage(rig->device.get(), &host);
    QCOMPARE(page->slider->value(), 40.0);
    emit page->slider->changeEnd(released);
    // Checked before the rig runs, so this is the value shown while the write is pending. It holds
    // in the refused and timeout rows too, which return to 40 only after settle().
    QCOMPARE(page->gain->shown(), roundParameterValue(released));
    rig->settle();
    QCOMPARE(page->gain->shown(), shownAfter);
    // The slider itself has to move to the whole number, 63 and not 62.5 in the first row, so that
    // handle, text and record agree.
    QCOMPARE(page->slider->value(), double(shownAfter));
    QCOMPARE(page->slider->valueText(), QString::number(shownAfter));
    QCOMPARE(rig->device->parameter(kGain)->value(), stored);
    QCOMPARE(host.messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void TstParameterSave::draggingSendsNothing()
{
    Host host;
    auto *page = new GainPage(rig->device.get(), &host);
    // Only changed is emitted, without the changeEnd that marks a release. The shown value follows
    // the drag, rounded from 77.4 to 77, while record and line stay untouched.
    emit page->slider->changed(77.4);
    rig->settle();
    QCOMPARE(page->gain->shown(), 77);
    QCOMPARE(page->slider->valueText(), QStringLiteral("77"));
    QCOMPARE(rig->writes(), 0);
    QCOMPARE(rig->device->parameter(kGain)->value(), 40);
}

void TstParameterSave::quickChangesNeverStepBack_data()
{
    // Both lists hold written values, not press numbers: 48 means the write of 48. In dragTo, 0
    // means that no drag follows the presses.
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QList<int>>("answerLost"); // taken, but the answer lost
    QTest::addColumn<int>("dragTo");
    QTest::addColumn<int>("secondFrom");
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<QList<int>>("seen");

    // secondFrom: from which press on a second control of the parameter, on
    // a page of its own made then, takes every other press; -1: none.
    const QList<std::pair<const char *, int>> controls{
        {"one control", -1}, {"two controls", 0}, {"a control made during the burst", 4}};
    // The gain starts at 40 and each press adds one, so eight presses give 41 to 48.
    const QList<int> presses{41, 42, 43, 44, 45, 46, 47, 48};
    for (const auto &[layout, secondFrom] : controls) {
        const QList<int> none;
        QTest::addRow("%s: eight presses, all taken", layout) << none << none << 0 << secondFrom << presses << presses;
        // When 48 is refused no later write is pending, so the control steps back to 47, the last
        // value taken. In the next row 44 is refused while newer presses are under way, and the
        // screen must show no step back at all.
        QTest::addRow("%s: the last refused: back to the one before", layout)
            << QList<int>{48} << none << 0 << secondFrom << presses << presses + QList<int>{47};
        QTest::addRow("%s: one between refused", layout) << QList<int>{44} << none << 0 << secondFrom << presses << presses;
        QTest::addRow("%s: a drag released while presses are on their way", layout)
            << none << none << 70 << secondFrom << presses + QList<int>{70} << presses + QList<int>{70};
        // The release at 20 is refused after all presses were taken, so the control returns to 48
        // and not to the 40 it started from.
        QTest::addRow("%s: a drag down released, refused", layout)
            << QList<int>{20} << none << 20 << secondFrom << presses + QList<int>{20} << presses + QList<int>{20, 48};
        // The read after a lost answer comes back while later presses are on their way.
        QTest::addRow("%s: an early answer lost", layout) << none << QList<int>{42} << 0 << secondFrom << presses << presses;
        QTest::addRow("%s: the last answer lost", layout) << none << QList<int>{48} << 0 << secondFrom << presses << presses;
    }
}

void TstParameterSave::quickChangesNeverStepBack()
{
    QFETCH(QList<int>, refused);
    QFETCH(QList<int>, answerLost);
    QFETCH(int, dragTo);
    QFETCH(int, secondFrom);
    QFETCH(QList<int>, written);
    QFETCH(QList<int>, seen);

    // The controller answers every write later than the pilot presses again.
    const auto writtenValue = [](const QByteArray &payload) { return int(qint16(qFromBigEndian<quint16>(payload.constData() + 3))); };
    // Presses are 32 ms apart and an answer takes 50 ms. The press at 0 ms is answered at 50 ms at
    // the earliest, after the second press at 32 ms, so there is a newer value on screen whenever
    // an older answer arrives.
    rig->link.latencyMs = 50;
    // Refuses just the listed values with a one-byte reply; nullopt leaves other requests to the
    // fake's usual answer.
    rig->link.answer = [refused, writtenValue](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
        if (r.cmd == SysCommand::CMDWriteEEP && refused.contains(writtenValue(r.payload)))
            return QByteArray(1, 1);
        return std::nullopt;
    };
    FakeDeviceLink &link = rig->link;
    link.drop = [&link, answerLost, writtenValue](const FakeDeviceLink::Request &r) {
        if (r.cmd != SysCommand::CMDWriteEEP || !answerLost.contains(writtenValue(r.payload)))
            return false;
        // The value is stored before the answer is dropped, so the read that follows finds it. For
        // 42 that read returns 42 while later presses are already shown, and it must not pull the
        // slider back.
        link.params[kGain].value = writtenValue(r.payload);
        return true;
    };
    // Both lists are declared before the Host because the connections below write to them by
    // reference. Locals are destroyed in reverse order, so the pages go first and cannot signal
    // into a dead list.
    QList<int> shown;
    QList<int> shownOnSecond;
    Host host;
    // Every value a control showed, in order.
    const auto follow = [this](GainPage *page, QList<int> &shown) {
        connect(page->gain, &PageParameter::shownChanged, this, [&shown](int value) {
            // Drops only direct repeats, such as a second signal for the value already shown. A
            // step back, 48 then 47 then 48, would still be recorded and fail the comparison.
            if (shown.isEmpty() || shown.last() != value)
                shown << value;
        });
    };
    auto *page = new GainPage(rig->device.get(), &host);
    GainPage *second = nullptr;
    follow(page, shown);
    for (int press = 0; press < 8; ++press) {
        // With secondFrom 4 the new page must start at seen.at(3), which is 44, although the
        // device has not confirmed that value yet. With 0 nothing was pressed before, so it starts
        // at 40.
        if (press == secondFrom) {
            second = new GainPage(rig->device.get(), &host);
            follow(second, shownOnSecond);
            // It starts where the first stands, not at the device's older value.
            QCOMPARE(second->gain->shown(), press ? seen.at(press - 1) : 40);
        }
        // Odd presses go to the second page once it exists. A press adds one to what its own
        // control shows, so the sequence 41 to 48 comes out only if both controls follow each
        // other's unconfirmed values.
        GainPage *pressed = second && press % 2 ? second : page;
        pressed->slider->plusButton()->click();
        rig->scheduler.advance(32);
    }
    if (dragTo) {
        emit page->slider->changed(dragTo);
        emit page->slider->changeEnd(dragTo);
    }
    rig->settle();

    QList<int> sent;
    for (const FakeDeviceLink::Request &r : rig->link.requests) {
        if (r.cmd == SysCommand::CMDWriteEEP)
            sent << writtenValue(r.payload);
    }
    QCOMPARE(sent, written);
    // Every value the pilot saw, in order, on every control: the answers of
    // older writes do not take a slider back while later ones are on their way.
    QCOMPARE(shown, seen);
    QCOMPARE(page->slider->value(), double(seen.last()));
    if (second) {
        // The second page sees only what happened after it was made: from press 4 on that is 45,
        // 46, 47, 48 and whatever follows.
        QCOMPARE(shownOnSecond, seen.mid(secondFrom));
        QCOMPARE(second->slider->value(), double(seen.last()));
    }
    QCOMPARE(rig->device->parameter(kGain)->value(), seen.last());
    // One message for each refused write, even for 44, whose refusal does not move the screen. A
    // lost answer that the read clears up gives none.
    QCOMPARE(host.messages.size(), refused.size());
}

void TstParameterSave::resetWritesDefaultEvenWhenShown()
{
    // Makes the current value equal to the default of 50 before the page is built. The reset click
    // then changes nothing on screen, and a write that depended on a changed value would not be
    // sent.
    rig->device->parameter(kGain)->merge(0, 100, 50, 50);
    Host host;
    auto *page = new GainPage(rig->device.get(), &host);
    QVERIFY(page->slider->hasResetButton());
    QCOMPARE(page->slider->resetButton()->toolTip(), QStringLiteral("Default"));
    page->slider->resetButton()->click();
    rig->settle();
    QCOMPARE(rig->writes(), 1);
    QCOMPARE(rig->lastWrite(), FakeQvDevice::writePayload(kGain, 50));
    QCOMPARE(page->gain->shown(), 50);
}

void TstParameterSave::toggleReturnsOnRefusal()
{
    rig->setAnswer(Answer::refuse);
    Host host;
    auto *page = new GainPage(rig->device.get(), &host);
    QCOMPARE(page->toggle->value(), 1);
    page->toggle->negativeSegment()->click();
    QCOMPARE(page->toggle->value(), -1);
    QVERIFY(rig->runUntil([&] { return !host.messages.isEmpty(); }));
    QCOMPARE(page->toggle->value(), 1);
    QCOMPARE(host.messages, QStringList{QStringLiteral("Error saving parameter : 1110")});
    // The payload carries 16 bits, so -1 is expected as 65535, the bytes FF FF.
    QCOMPARE(rig->lastWrite(), FakeQvDevice::writePayload(kDirection, -1 & 0xFFFF));
}

void TstParameterSave::pageGoneDuringWrite()
{
    rig->setAnswer(Answer::refuse);
    Host host;
    auto *page = new GainPage(rig->device.get(), &host);
    emit page->slider->changeEnd(90);
    QVERIFY(rig->runUntil([&] { return rig->writes() == 1; }));
    // Deleting the page takes it out of the Host's children, so it is not deleted twice. The
    // refusal arrives during settle() and must find no page to move and send no message.
    delete page;
    rig->settle();
    QVERIFY(host.messages.isEmpty());
    QCOMPARE(rig->device->parameter(kGain)->value(), 40);
}

void TstParameterSave::boundControlsFollowOneWrite_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<int>("shownAfter");
    QTest::addColumn<int>("writes");
    QTest::addColumn<QStringList>("messages");

    const QStringList failed{QStringLiteral("Error saving parameter : 1100")};
    QTest::newRow("accepted") << int(Answer::accept) << false << 62 << 1 << QStringList();
    QTest::newRow("refused: both back") << int(Answer::refuse) << false << 40 << 1 << failed;
    QTest::newRow("timeout: both back") << int(Answer::silent) << false << 40 << 1 << failed;
    QTest::newRow("answer lost, the device took it") << int(takenAnswerLost) << false << 62 << 1 << QStringList();
    QTest::newRow("demo: stored, nothing sent") << int(Answer::silent) << true << 62 << 0 << QStringList();
}

void TstParameterSave::boundControlsFollowOneWrite()
{
    QFETCH(int, answer);
    QFETCH(bool, demo);
    QFETCH(int, shownAfter);
    QFETCH(int, writes);
    QFETCH(QStringList, messages);

    // Two pages on one parameter, the second dragged to a value of its own.
    answerWrites(*rig, answer);
    QVDeviceManager::setDemoMode(demo);
    Host host;
    auto *writer = new GainPage(rig->device.get(), &host);
    auto *other = new GainPage(rig->device.get(), &host);
    // The other page is only dragged, so 55 is shown there but not written. It has to give way to
    // the writer's 62, and after a refusal it returns to the device's 40, not to its own 55.
    emit other->slider->changed(55);
    emit writer->slider->changeEnd(62);
    QCOMPARE(writer->slider->value(), 62.0);
    rig->settle();
    QCOMPARE(writer->slider->value(), double(shownAfter));
    QCOMPARE(other->slider->value(), double(shownAfter));
    QCOMPARE(other->slider->valueText(), QString::number(shownAfter));
    QCOMPARE(rig->device->parameter(kGain)->value(), shownAfter);
    QCOMPARE(rig->writes(), writes);
    // Only the page that wrote tells the user.
    QCOMPARE(host.messages, messages);
}

void TstParameterSave::reloadReachesBoundSlider()
{
    Host host;
    auto *page = new GainPage(rig->device.get(), &host);
    emit page->slider->changed(70); // a drag the reload overtakes
    // A device record for 1100: limits 10 to 90, value 77.
    const QByteArray record = QByteArray::fromHex("044c" "000a" "005a" "0032" "004d");
    // The record is made of big-endian words in the order addParameter uses: 0x044c is 1100,
    // 0x000a is 10, 0x005a is 90, 0x0032 is the default 50 and 0x004d is 77.
    QVERIFY(rig->device->parseDeviceDataPacket(record));
    QCOMPARE(page->gain->shown(), 77);
    QCOMPARE(page->slider->value(), 77.0);
    QCOMPARE(page->slider->min(), 10.0);
    QCOMPARE(page->slider->max(), 90.0);
    // One division per whole number: 90 - 10 = 80. The new limits have to reach the slider along
    // with the value, and moving it this way must not count as a user's change, hence no writes
    // below.
    QCOMPARE(page->slider->effectiveDivisions(), 80);
    QCOMPARE(rig->writes(), 0);
}

void TstParameterSave::editorsFollowDefinitions()
{
    // The records must exist before the editors are made, as limits and shown text come from them.
    // The stored numbers are scaled for display: 950 appears as 9.50 and 450 as 45.0.
    rig->addParameter(parameterId(Param::gearRatio), 100, 1495, 950, 950);
    rig->addParameter(parameterId(Param::governorType), 0, 4, 0, 2);
    rig->addParameter(parameterId(Param::maxTilt, 2), 100, 900, 450, 450);
    rig->addParameter(parameterId(Param::rescueFlags, 1), 0, 255, 0, 0x11);
    Host host;
    auto *page = new GainPage(rig->device.get(), &host);
    host.show();

    auto *ratio = qobject_cast<QVSlider *>(page->editor(Param::gearRatio));
    QVERIFY(ratio);
    QCOMPARE(ratio->valueText(), QStringLiteral("9.50 : 1"));
    QCOMPARE(ratio->label(), QStringLiteral("Main gear ratio"));
    QCOMPARE(ratio->accessibleName(), QStringLiteral("Main gear ratio"));
    auto *tilt = qobject_cast<QVSlider *>(page->editor(Param::maxTilt, 2));
    QVERIFY(tilt);
    QCOMPARE(tilt->valueText(), QStringLiteral("45.0°"));

    // Toggles, choices and flag sets stand under their caption.
    QWidget *directionBlock = page->editor(Param::servo1Direction);
    QCOMPARE(directionBlock->findChild<QLabel *>()->text(), QStringLiteral("Servo 1"));
    auto *direction = directionBlock->findChild<RadioButtonBox *>();
    QVERIFY(direction);
    QCOMPARE(direction->negativeSegment()->text(), QStringLiteral("inverted"));
    QCOMPARE(direction->positiveSegment()->text(), QStringLiteral("normal"));

    auto *choice = page->editor(Param::governorType)->findChild<QComboBox *>();
    QVERIFY(choice);
    QCOMPARE(choice->currentText(), QStringLiteral("Nitro heli"));
    QCOMPARE(choice->accessibleName(), QStringLiteral("Governor type"));
    // Emitting the signal does not move the combo box by itself. That it later shows the text for
    // 1 means it followed the parameter and not the click.
    emit choice->activated(1);
    rig->settle();
    QCOMPARE(rig->lastWrite(), FakeQvDevice::writePayload(parameterId(Param::governorType), 1));

    // A flag keeps the bits that have no box (1 and 16 here).
    QWidget *flags = page->editor(Param::rescueFlags, 1);
    const QList<QCheckBox *> boxes = flags->findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 4);
    QCOMPARE(boxes.first()->text(), QStringLiteral("Level before turning"));
    QVERIFY(!boxes.first()->isChecked());
    boxes.first()->click();
    rig->settle();
    // The first box stands for bit 4. The value was 0x11, so setting it gives 0x11 | 0x04 = 0x15,
    // with bits 1 and 16 kept.
    QCOMPARE(rig->lastWrite(), FakeQvDevice::writePayload(parameterId(Param::rescueFlags, 1), 0x15));
    QVERIFY(boxes.first()->isChecked());

    // German texts follow the language.
    host.localization.setLanguageCode(QStringLiteral("de"));
    // The pointers fetched before the switch are still used here, so the texts must change in the
    // existing widgets; rebuilding them would leave these pointers dangling.
    QCOMPARE(direction->negativeSegment()->text(), QStringLiteral("umgedreht"));
    QCOMPARE(choice->currentText(), QStringLiteral("Elektro Heli"));
    QCOMPARE(boxes.first()->text(), QStringLiteral("Vor dem Drehen ausrichten"));
}

void TstParameterSave::failureWithoutRecordReturnsToHeldValue_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("deviceGoesDuringWrite");
    QTest::addColumn<int>("held");
    QTest::newRow("id the device lacks") << 4242 << false << 0;
    QTest::newRow("device gone during the write") << kGain << true << 40;
}

void TstParameterSave::failureWithoutRecordReturnsToHeldValue()
{
    QFETCH(int, id);
    QFETCH(bool, deviceGoesDuringWrite);
    QFETCH(int, held);

    rig->setAnswer(Answer::silent);
    PageParameter parameter(rig->device->parameter(id), id, nullptr);
    // The spy is connected before save(), so a failure reported at once, without any request, is
    // counted as well.
    QSignalSpy failed(&parameter, &PageParameter::saveFailed);
    parameter.save(1);
    if (deviceGoesDuringWrite) {
        QVERIFY(rig->runUntil([&] { return rig->writes() == 1; }));
        QCOMPARE(parameter.shown(), 1);
        rig->device.reset();
    }
    QVERIFY(rig->runUntil([&] { return failed.count() == 1; }));
    // Without a record there is no value to return to, so 0 is shown. With the device gone, the
    // parameter has to know the 40 by itself, since the record can no longer be asked.
    QCOMPARE(parameter.shown(), held);
}

void TstParameterSave::bankCount_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("banks");
    // Only the bit worth 4 decides. 3 has the bits below it set and 251 is 255 - 4, so both mean
    // one bank, while 4, 5 and 255 contain it and mean three.
    for (int word : {0, 3, 251})
        QTest::addRow("%d: one bank", word) << word << 1;
    for (int word : {4, 5, 255})
        QTest::addRow("%d: three banks", word) << word << 3;
}

void TstParameterSave::bankCount()
{
    QFETCH(int, word);
    QFETCH(int, banks);
    rig->addParameter(Banks::switchId, 0, 255, 0, word);
    Host host;
    auto *page = new GainPage(rig->device.get(), &host);
    page->addGainBanks();
    host.show();
    QCOMPARE(page->bankCount(), banks);
    QCOMPARE(page->visibleBankBlocks(), banks);
    // A change made elsewhere shows the next time the page is shown.
    page->hide();
    // Flips just that bit: 251 becomes 255 and 4 becomes 0. One bank turns into three and three
    // into one, which is why 4 - banks is expected below.
    rig->device->parameter(Param::bankSelection)->merge(0, 255, 0, word ^ 4);
    page->show();
    QCOMPARE(page->visibleBankBlocks(), 4 - banks);
    QCOMPARE(page->bankTitle(0), QStringLiteral("Bank 1"));
}

void TstParameterSave::menuStatusReachesOnlyVisibleLivePage()
{
    Host host;
    auto *page = new GainPage(rig->device.get(), &host);
    page->listen();
    const MenuStatus status = MenuStatus::decode(QByteArray::fromHex("2102050000400000"));
    rig->device->deliverMenuStatus(status);
    // The host is not shown yet, so the page is not visible and the status is dropped. It is not
    // kept for later either: after show() and a second delivery the list holds one entry, not two.
    QVERIFY(page->statuses.isEmpty());
    host.show();
    rig->device->deliverMenuStatus(status);
    QCOMPARE(page->statuses.size(), 1);
    QCOMPARE(page->statuses.first().value1, 0x40);
    delete page;
    // Deleting the page must also remove its callback from the device, or the delivery below would
    // call into freed memory.
    QVERIFY(!rig->device->hasMenuStatusCallback());
    rig->device->deliverMenuStatus(status);
}

void TstParameterSave::textsFollowTheLanguage()
{
    Host host;
    auto *page = new GainPage(rig->device.get(), &host);
    host.show();
    const auto titleShown = [page](const QString &title) {
        for (auto *label : page->findChildren<QLabel *>()) {
            if (label->text() == title)
                return true;
        }
        return false;
    };
    QVERIFY(titleShown(QStringLiteral("Gains")));
    QCOMPARE(page->slider->resetButton()->toolTip(), QStringLiteral("Default"));
    QCOMPARE(page->toggle->positiveSegment()->text(), QStringLiteral("Save"));
    host.localization.setLanguageCode(QStringLiteral("de"));
    QCOMPARE(page->slider->resetButton()->toolTip(), QStringLiteral("Standard"));
    QCOMPARE(page->toggle->positiveSegment()->text(), QStringLiteral("Speichern"));
    rig->setAnswer(Answer::refuse);
    // The error text is put together when the write fails, so it uses the language set at that
    // time and not the one the page was built in.
    emit page->slider->changeEnd(41);
    rig->settle();
    QCOMPARE(host.messages, QStringList{QStringLiteral("Fehler beim Speichern des Parameters : 1100")});
}

void TstParameterSave::helpPanelOpensThroughTheDevice()
{
    Host host;
    host.resize(800, 600);
    auto *page = new GainPage(rig->device.get(), &host);
    // The Host has no layout, so the page would not take the host's size by itself.
    page->resize(host.size());
    host.show();
    const auto panel = [page] { return page->findChild<SidePanel *>(); };
    QVERIFY(!rig->device->hasHelpCallback());
    page->setHelp([](const AppLocalizations &t) { return t.checkControl(); }, QStringLiteral("Gains"));
    QVERIFY(rig->device->hasHelpCallback());
    // The panel is made when help is first asked for, not with the page.
    QVERIFY(!panel());

    // Asking for help creates the panel even when the page has none to offer, but leaves it
    // closed. panel() is therefore not null below.
    page->helpOpen = false;
    rig->device->openHelp();
    QVERIFY(!panel()->isOpen());

    page->helpOpen = true;
    rig->device->openHelp();
    QVERIFY(panel()->isOpen());
    auto *drawer = panel()->findChild<PageHelpDrawer *>();
    QVERIFY(drawer);
    const auto hasText = [drawer](const QString &text) {
        // The list is kept in a variable because begin() and end() must come from the same list;
        // two calls to findChildren would give iterators of two different ones.
        const auto labels = drawer->findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == text; });
    };
    QVERIFY(hasText(QStringLiteral("Check control")));
    auto *link = drawer->findChild<QPushButton *>();
    QVERIFY(link);
    link->click();
    QCOMPARE(host.manualPages, QStringList{QStringLiteral("Gains")});

    // A removed page leaves the slot, but it does nothing any more.
    delete page;
    rig->device->openHelp();
}

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included
// below, or its meta-object code would be missing when linking.
QTEST_MAIN(TstParameterSave)
#include "tst_parameter_save.moc"
