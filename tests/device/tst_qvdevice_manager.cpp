/*
 * Runs the device manager against a simulated link and a clock that the tests move by hand, from
 * the probe reply through connect, parameter load and keep-alive to device loss, demo mode and
 * navigation. Each test sets how the link behaves, starts an operation through the rig, advances
 * the clock and then counts the requests, status messages and loss calls that came of it. Connect
 * returns before the parameters are loaded, so tests of anything later must advance the clock or
 * use connectAndLoad first. The link's drop and answer hooks decide per request whether a reply is
 * lost or replaced.
 */
#include "devops_rig.h"

#include "settings/l10n/app_localizations.h"
#include "device/models/dummy_device.h"

#include <QSignalSpy>

using Request = FakeDeviceLink::Request;

namespace {

// A pager controller that notes what it was asked and when it was disposed.
struct RecordingController final : SectionPageController {
    // The results go through pointers into the test's own variables, because the manager takes
    // ownership of the controller and may destroy it before the test looks at them.
    RecordingController(bool pageView, QList<int> *jumps, int *disposed)
        : pageView(pageView), jumps(jumps), disposed(disposed) {}
    ~RecordingController() override { ++*disposed; }
    bool hasPageView() const override { return pageView; }
    void jumpToPage(int index) override { jumps->append(index); }
    bool pageView;
    QList<int> *jumps;
    int *disposed;
};

} // namespace

class TestQvDeviceManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevopsRig> r;

private Q_SLOTS:
    // Runs before every test function and every table row, so request counts, hooks and the
    // connected device start afresh each time.
    void init() { r = std::make_unique<DevopsRig>(); }
    // Destroys the old rig before init builds the next one. With the assignment in init alone, the
    // new rig would be constructed while the old one still existed.
    void cleanup() { r.reset(); }

    // --- Probe reply --------------------------------------------------------

    void parseProbe_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("hardware");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("dataVersion");
        QTest::addColumn<int>("connectCode");

        QTest::newRow("application VNPLUS") << FakeDeviceLink::applicationProbe(2, 5, 9, 1, 0xBEEF) << 2 << "5.9.1" << "2.0" << 0xBEEF;
        QTest::newRow("application TK5110") << FakeDeviceLink::applicationProbe(9, 5, 2, 0, 1) << 9 << "5.2.0" << "2.0" << 1;
        QTest::newRow("application VNULTRA") << FakeDeviceLink::applicationProbe(4, 5, 3, 0, 1) << 4 << "5.3.0" << "2.0" << 1;
        // Code 10 matches no hardware row and falls back to 0, but the firmware and the connect
        // code are still read from the reply.
        QTest::newRow("application code without a row") << FakeDeviceLink::applicationProbe(10, 5, 3, 0, 1) << 0 << "5.3.0" << "2.0" << 1;
        QByteArray lirra = FakeDeviceLink::bootloaderProbe(3);
        // The hardware code sits in the high nibble of byte 2: 0x3A gives 3, and the A has no
        // effect. A bootloader reply leaves firmware, data version and connect code at their zero
        // values.
        lirra[2] = char(0x3A); // the low nibble is not read
        QTest::newRow("bootloader LIRRA") << lirra << 3 << "0.0.0" << "0.0" << 0;
        QTest::newRow("bootloader code without a row") << FakeDeviceLink::bootloaderProbe(15) << 0 << "0.0.0" << "0.0" << 0;
    }
    void parseProbe()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, hardware);
        QFETCH(QString, firmware);
        QFETCH(QString, dataVersion);
        QFETCH(int, connectCode);

        const std::optional<ProbeInfo> info = QVDeviceManager::parseProbeInfoFixed(payload);
        // Ends the test here if parsing failed, since the lines below dereference the optional.
        QVERIFY(info);
        QCOMPARE(code(info->hardware), hardware);
        QCOMPARE(info->firmware.toString(), firmware);
        QCOMPARE(info->dataVersion, dataVersion);
        QCOMPARE(info->connectCode, connectCode);
        // Serial bytes 01..0C, last one first.
        QCOMPARE(info->serial, QStringLiteral("0c0b0a090807060504030201"));
    }

    // The length has to match exactly, not just reach a minimum: 17 and 27 bytes are refused in
    // the same way as 15 or none.
    void probeOfWrongLengthIsRefused_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("15") << 15;
        QTest::newRow("17") << 17;
        QTest::newRow("27") << 27;
        QTest::newRow("empty") << 0;
    }
    void probeOfWrongLengthIsRefused()
    {
        QFETCH(int, size);
        QString error;
        QVERIFY(!QVDeviceManager::parseProbeInfoFixed(QByteArray(size, 0x20), &error));
        // The message carries the size that was received, so a 27-byte payload ends in "27".
        QCOMPARE(error, QStringLiteral("Payload zu kurz: %1").arg(size));
    }

    void makeDeviceByHardware_data()
    {
        QTest::addColumn<int>("hardware");
        QTest::addColumn<QString>("className");
        QTest::newRow("VNPLUS") << 2 << "VnPlus";
        QTest::newRow("LIRRA") << 3 << "Lirra";
        QTest::newRow("VNULTRA") << 4 << "VnUltra";
        QTest::newRow("TK5110") << 9 << "Tk5110";
        // These codes have a Hardware value but no device class of their own, so they end up as
        // DummyDevice. Together with the four rows above they cover 0 to 9.
        for (int hw : {0, 1, 5, 6, 7, 8})
            QTest::addRow("row %d", hw) << hw << "DummyDevice";
    }
    void makeDeviceByHardware()
    {
        QFETCH(int, hardware);
        QFETCH(QString, className);
        // The dereference needs a code that hardwareFromCode knows, so a row added to the table
        // must keep to such codes.
        const ProbeInfo info{*hardwareFromCode(hardware), QVVersion{5, 9, 0}, QStringLiteral("2.0"),
                             QStringLiteral("0c0b0a090807060504030201"), 7};
        const std::unique_ptr<QvDevice> device = r->manager->makeDevice(info);
        QCOMPARE(QString::fromLatin1(device->metaObject()->className()), className);
        QCOMPARE(code(device->hardware), hardware);
        // The dummy must report itself as unsupported and the four real classes must not;
        // comparing with the class name checks both directions.
        QCOMPARE(device->unsupportedDevice(), className == QLatin1String("DummyDevice"));
    }

    // --- Connect ----------------------------------------------------------------

    // Which device a probe makes, and what runs behind it.
    void connectChoosesDevice_data()
    {
        QTest::addColumn<QByteArray>("probe");
        QTest::addColumn<bool>("onlyBootloader");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("parameterRequests");
        // The keep-alive command expected for the device. The value -1 equals no command, so that
        // row demands that neither of the two is sent.
        QTest::addColumn<int>("pingCommand");

        // Firmware 5.9.0 is inside the supported window: the parameters are read with 20 requests,
        // and after that the device is kept alive with CMDMenuControl.
        QTest::newRow("VNPLUS in the window") << FakeDeviceLink::applicationProbe(2, 5, 9, 0, 0x1234) << false
                                              << "VnPlus" << 20 << int(SysCommand::CMDMenuControl);
        // Outside the window the class still follows the hardware code, but no parameter is
        // requested and the ping changes to CMDPcConnect. 6.0.0 lies above the window, 5.1.9 below
        // it.
        QTest::newRow("firmware above the window") << FakeDeviceLink::applicationProbe(2, 6, 0, 0, 0x1234) << false
                                                   << "VnPlus" << 0 << int(SysCommand::CMDPcConnect);
        QTest::newRow("firmware below the window") << FakeDeviceLink::applicationProbe(2, 5, 1, 9, 0x1234) << false
                                                   << "VnPlus" << 0 << int(SysCommand::CMDPcConnect);
        QTest::newRow("unknown hardware code") << FakeDeviceLink::applicationProbe(12, 5, 9, 0, 0x1234) << false
                                               << "DummyDevice" << 0 << int(SysCommand::CMDPcConnect);
        // The application is silent: the bootloader's answer gives a device
        // that is neither loaded nor pinged.
        QTest::newRow("bootloader fallback") << QByteArray() << true << "VnPlus" << 0 << -1;
    }
    void connectChoosesDevice()
    {
        QFETCH(QByteArray, probe);
        QFETCH(bool, onlyBootloader);
        QFETCH(QString, className);
        QFETCH(int, parameterRequests);
        QFETCH(int, pingCommand);
        r->link.probe = probe;
        r->link.inBootloader = onlyBootloader;

        QVERIFY(r->run(r->manager->connect()));
        // Connect has returned by now, but the load and the first pings run on the clock. Without
        // this step the counts below would be taken too early.
        r->clock.advance(2000);

        QvDevice *device = r->manager->device();
        QVERIFY(device);
        QCOMPARE(QString::fromLatin1(device->metaObject()->className()), className);
        QCOMPARE(device->bootloaderOnly(), onlyBootloader);
        QCOMPARE(r->link.count(SysCommand::CMDGetEEPAddrbyID), parameterRequests);
        // Checks both commands against the one expected, so a device that pings with the wrong
        // command, or with both, fails as well.
        for (int cmd : {int(SysCommand::CMDMenuControl), int(SysCommand::CMDPcConnect)})
            QCOMPARE(r->link.count(cmd) > 0, cmd == pingCommand);
        QCOMPARE(r->lostCalls, 0);
        QVERIFY(r->statuses.isEmpty());
    }

    void connectFails_data()
    {
        QTest::addColumn<bool>("linkOpen");
        QTest::addColumn<QByteArray>("probe");
        QTest::addColumn<int>("requests");
        // Taken from the manager, so the expected counts follow if the number of attempts changes.
        const int rounds = QVDeviceManager::probeAttempts;
        QTest::newRow("no link") << false << QByteArray() << 0;
        // Each round asks the application and, when that stays silent, the bootloader, which makes
        // two requests per round.
        QTest::newRow("nobody answers") << true << QByteArray() << 2 * rounds;
        // A reply of the wrong length is still a reply, so the bootloader is not asked and each
        // round costs one request.
        QTest::newRow("reply of 27 bytes") << true << QByteArray(27, 0x22) << rounds;
    }
    void connectFails()
    {
        QFETCH(bool, linkOpen);
        QFETCH(QByteArray, probe);
        QFETCH(int, requests);
        if (!linkOpen)
            r->run(r->link.close());
        r->link.probe = probe;
        // An empty probe in the table stands for no answer at all, so the whole link is silenced
        // and the bootloader fallback fails too.
        if (probe.isEmpty())
            r->link.silent = true;
        // Created after the link was closed, so a signal emitted while closing is not counted as
        // one from connect.
        QSignalSpy changed(r->manager.get(), &QVDeviceManager::changed);

        QVERIFY(!r->run(r->manager->connect()));
        r->clock.advance(1000);
        QVERIFY(!r->manager->device());
        QCOMPARE(r->link.requests.size(), requests);
        // Connecting without a link announces a change once, whereas a probe that fails on an open
        // link announces none.
        QCOMPARE(changed.count(), linkOpen ? 0 : 1);
    }

    // A lost or garbled probe answer is asked for again; each letter is one
    // application probe: x lost, g answered with a reply of the wrong length,
    // o answered.
    void probeIsAskedAgain_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<bool>("connected");
        QTest::newRow("lost once") << "xo" << true;
        QTest::newRow("garbled once") << "go" << true;
        QTest::newRow("lost, garbled, answered") << "xgo" << true;
        QTest::newRow("lost every time") << "xxx" << false;
    }
    void probeIsAskedAgain()
    {
        QFETCH(QString, answers);
        QFETCH(bool, connected);
        int probes = 0;
        QChar current;
        // The command alone is not enough to recognise a probe: the receiver must be the primary
        // application and the payload empty. Other requests pass through both hooks untouched.
        const auto isProbe = [](const Request &q) {
            return q.cmd == SysCommand::CMDGetSystemInfo && q.to == SysSubscriber::primaryApplication
                && q.payload.isEmpty();
        };
        // Takes the next letter for each probe and leaves it in current for the answer hook. This
        // relies on the link calling drop before answer for the same request.
        r->link.drop = [&](const Request &q) {
            if (!isProbe(q))
                return false;
            // Probes beyond the pattern are answered. A fourth attempt after "xxx" would therefore
            // connect, and the row would fail.
            current = probes < answers.size() ? answers.at(probes) : QLatin1Char('o');
            ++probes;
            return current == QLatin1Char('x');
        };
        // Replaces the reply with 27 bytes for the letter g. An empty optional leaves the link's
        // normal answer in place.
        r->link.answer = [&](const Request &q) -> std::optional<QByteArray> {
            if (isProbe(q) && current == QLatin1Char('g'))
                return QByteArray(27, 0x22);
            return std::nullopt;
        };

        QCOMPARE(r->run(r->manager->connect()), connected);
        QCOMPARE(r->manager->device() != nullptr, connected);
        // Both directions matter: too few probes would mean giving up early, too many would mean
        // asking on after a good answer.
        QCOMPARE(probes, int(answers.size()));
        // A lost answer also asks the bootloader, as a silent application would.
        QCOMPARE(r->link.count(SysCommand::CMDReadEEP), int(answers.count(QLatin1Char('x'))));
    }

    // A retry never outlives the link it was for, nor a disconnect.
    void probeRetryStops_data()
    {
        QTest::addColumn<bool>("closeLink");
        QTest::newRow("disconnect") << false;
        QTest::newRow("link closed") << true;
    }
    void probeRetryStops()
    {
        QFETCH(bool, closeLink);
        r->link.silent = true;
        // Started without waiting for the result, so that the test can step in while connect is
        // still under way.
        auto connecting = r->start(r->manager->connect());
        // Stops at the first bootloader request. The application has gone unanswered by then, and
        // further rounds are still to come.
        r->clock.advanceUntil([this] { return r->link.count(SysCommand::CMDReadEEP) == 1; }, 5000);
        if (closeLink)
            r->run(r->im->closeActiveTransports());
        else
            r->manager->disconnect();
        // Counted after the stop, so any request sent during the long advance below shows up as a
        // difference.
        const qsizetype seen = r->link.requests.size();
        r->clock.advance(5000);
        // The pending connect has to finish with false. If it were merely abandoned, its caller
        // would wait forever.
        QVERIFY(connecting->done());
        QVERIFY(!connecting->value());
        QCOMPARE(r->link.requests.size(), seen);
    }

    // The screen can show the device while its parameters are still arriving: the change is
    // signalled once, fewer than 20 requests have gone out and the main menu is already the pane.
    void connectReturnsBeforeTheLoadEnds()
    {
        QSignalSpy changed(r->manager.get(), &QVDeviceManager::changed);
        QVERIFY(r->run(r->manager->connect()));
        QVERIFY(r->manager->device());
        QCOMPARE(changed.count(), 1);
        QVERIFY(r->link.count(SysCommand::CMDGetEEPAddrbyID) < 20);
        QCOMPARE(r->manager->paneMode(), LinkPaneMode::mainMenu);
    }

    void allParametersAreLoaded()
    {
        QVERIFY(r->connectAndLoad());
        QvDevice *device = r->manager->device();
        QCOMPARE(device->appType().value, 7);
        QCOMPARE(size_t(device->parameters().size()), r->link.params.size());
        // Compares id by id with the link's own records. As the sizes were found equal above, the
        // device has neither missing nor extra parameters.
        for (const auto &[id, record] : r->link.params) {
            const Parameter *loaded = device->parameter(id);
            // Stops before the null pointer would be dereferenced and names the id that is
            // missing.
            QVERIFY2(loaded, qPrintable(QString::number(id)));
            QCOMPARE(loaded->value(), record.value);
        }
        QCOMPARE(r->link.count(SysCommand::CMDGetEEPAddrbyID), 20);
        // The index is back at 0 once the load is complete, and the keep-alive is running by then.
        QCOMPARE(device->loadIndex(), 0);
        QVERIFY(device->keepAliveRunning());
    }

    // --- The load outlives its device ----------------------------------------------

    void disconnectDuringTheLoadStopsIt()
    {
        QVERIFY(r->run(r->manager->connect()));
        // A QPointer turns null when its object is deleted, so the test can ask for the device's
        // end without touching freed memory.
        QPointer<QvDevice> device = r->manager->device();
        // Five of the 20 requests put the disconnect in the middle of the load.
        r->clock.advanceUntil([this] { return r->link.count(SysCommand::CMDGetEEPAddrbyID) >= 5; }, 5000);
        r->manager->disconnect();
        QVERIFY(!device);
        const qsizetype seen = r->link.requests.size();

        r->clock.advance(3000);
        // At most the request already queued goes out; no ping, no loss, no message.
        QVERIFY(r->link.requests.size() - seen <= 1);
        QCOMPARE(r->countSince(SysCommand::CMDMenuControl, 0), 0);
        QCOMPARE(r->lostCalls, 0);
        QVERIFY(r->statuses.isEmpty());
        QVERIFY(!QVDeviceManager::demoMode());
    }

    void newConnectDuringTheLoadReplacesIt()
    {
        QVERIFY(r->run(r->manager->connect()));
        QPointer<QvDevice> first = r->manager->device();
        r->clock.advanceUntil([this] { return r->link.count(SysCommand::CMDGetEEPAddrbyID) >= 5; }, 5000);
        // Contains the requests the first load has made so far. Subtracting it later leaves the 20
        // of the second load, plus one if a request of the first was still under way.
        const int before = r->link.count(SysCommand::CMDGetEEPAddrbyID);

        QVERIFY(r->run(r->manager->connect()));
        // The first device must be gone as soon as the second connect returns, not at some later
        // clock step.
        QVERIFY(!first);
        QPointer<QvDevice> second = r->manager->device();
        r->clock.advance(3000);

        // The first load stopped with at most its request in flight; the
        // second ran whole and only its device pings.
        const int loads = r->link.count(SysCommand::CMDGetEEPAddrbyID) - before;
        QVERIFY2(loads == 20 || loads == 21, qPrintable(QString::number(loads)));
        QVERIFY(second);
        QVERIFY(second->keepAliveRunning());
        QVERIFY(r->link.count(SysCommand::CMDMenuControl) > 0);
        QCOMPARE(r->lostCalls, 0);
    }

    // A load that fails never leaves the table's defaults on screen; the link
    // ends as on a device loss, so that the screen hears it even when the
    // port has closed by itself.
    void failedLoadIsToldAndClosesTheLink_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        // The expected text comes from the same function the manager offers, so the rows check
        // that the chosen language is used and not the wording itself.
        QTest::newRow("English") << "en" << QVDeviceManager::loadFailedMessage(appLocalizationsForLanguage("en").get());
        QTest::newRow("German") << "de" << QVDeviceManager::loadFailedMessage(appLocalizationsForLanguage("de").get());
    }
    void failedLoadIsToldAndClosesTheLink()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        const auto texts = appLocalizationsForLanguage(language);
        r->im->localizations = texts.get();
        int requests = 0;
        // The first three parameter requests are answered, and from the fourth on they are lost.
        r->link.drop = [&requests](const Request &q) {
            return q.cmd == SysCommand::CMDGetEEPAddrbyID && ++requests > 3;
        };

        // Connect still succeeds, because the probe is answered and the load fails only
        // afterwards.
        QVERIFY(r->run(r->manager->connect()));
        r->clock.advance(3000);

        QVERIFY(!r->manager->device());
        QCOMPARE(r->statuses, QStringList{message});
        QVERIFY(r->link.closeCalls > 0);
        QCOMPARE(r->link.count(SysCommand::CMDMenuControl), 0);
        // Three answered requests and one lost one: the load ends at the first failure and does
        // not ask for that block again or go on to the next.
        QCOMPARE(r->link.count(SysCommand::CMDGetEEPAddrbyID), 4);
        QCOMPARE(r->lostCalls, 1);
    }

    // --- Device loss -----------------------------------------------------------------

    // Each letter is one keep-alive exchange: x unanswered, o answered.
    void keepAliveFailures_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("three misses, no text set") << "ooxxx" << "" << "Device lost!";
        QTest::newRow("three misses, English") << "xxx" << "en" << "Device lost!";
        QTest::newRow("three misses, German") << "xxx" << "de" << "Verbindung verloren!";
        // An answer sets the count of misses back, so two and two do not add up to a loss. The
        // empty message marks a row in which the link survives.
        QTest::newRow("miss miss answer miss miss") << "xxoxxoooo" << "" << "";
    }
    void keepAliveFailures()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, language);
        QFETCH(QString, message);
        // Without a language the pointer is null, and the manager must still have a text to show:
        // the first row expects "Device lost!" in that case.
        const auto texts = language.isEmpty() ? nullptr : appLocalizationsForLanguage(language);
        r->im->localizations = texts.get();
        QVERIFY(r->connectAndLoad());
        // Pings sent before this point are left out of the count, because the pattern begins with
        // the first ping after the hook is set.
        const qsizetype start = r->link.requests.size();
        int pings = 0;
        r->link.drop = [&pings, pattern](const Request &q) {
            if (q.cmd != SysCommand::CMDMenuControl)
                return false;
            const int i = pings++;
            // Pings past the end of the pattern are answered, so a loss can come only from the
            // letters.
            return i < pattern.size() && pattern.at(i) == QLatin1Char('x');
        };

        // Allows 250 per ping and four pings to spare. "ooxxx" gets 250 * 9 = 2250, enough to
        // expose a ping sent after the loss.
        r->clock.advance(250 * (pattern.size() + 4));

        const bool lost = !message.isEmpty();
        QCOMPARE(r->lostCalls, lost ? 1 : 0);
        QCOMPARE(r->statuses, lost ? QStringList{message} : QStringList{});
        QCOMPARE(r->manager->device() == nullptr, lost);
        QCOMPARE(r->link.closeCalls > 0, lost);
        // No exchange after the loss; without one the keep-alive goes on.
        const int exchanges = r->countSince(SysCommand::CMDMenuControl, start);
        if (lost)
            QCOMPARE(exchanges, int(pattern.size()));
        else
            QVERIFY(exchanges > pattern.size());
    }

    // --- Demo ------------------------------------------------------------------------

    void demoConnectWithoutLink()
    {
        // With the link closed, the device has to be built from fixed demo values, as there is
        // nobody to probe.
        r->run(r->link.close());
        QVDeviceManager::setDemoMode(true);
        QVERIFY(r->run(r->manager->connect()));
        r->clock.advance(100);
        QvDevice *device = r->manager->device();
        QVERIFY(device);
        QCOMPARE(device->hardware, Hardware::VNPLUS);
        QCOMPARE(device->firmware, (QVVersion{5, 9, 0}));
        QCOMPARE(device->connectCode, QVDeviceManager::demoConnectCode);
        QCOMPARE(device->appType().value, 7);
        // Taking the notification also clears it, so the second call returns false and the notice
        // appears once per demo connection.
        QVERIFY(r->manager->takeDemoNotification());
        QVERIFY(!r->manager->takeDemoNotification());

        // Writes stay in the application, still within the limits.
        Parameter *centre = device->parameter(1120);
        QVERIFY(r->run(centre->write(-5)));
        QCOMPARE(centre->value(), -5);
        // 801 is outside the parameter's limits: the write reports failure and the earlier -5
        // stays in place.
        QVERIFY(!r->run(centre->write(801)));
        QCOMPARE(centre->value(), -5);
        // Gives a delayed request or ping time to appear before the link is checked to be
        // untouched.
        r->clock.advance(2000);
        QVERIFY(r->link.requests.isEmpty());
        QVERIFY(!device->keepAliveRunning());

        r->manager->disconnect();
        // Disconnecting also ends demo mode, so the next connect does not silently produce another
        // demo device.
        QVERIFY(!QVDeviceManager::demoMode());
        QVERIFY(!r->manager->device());
        QVERIFY(!r->manager->takeDemoNotification());
    }

    void demoWithLinkProbesButLoadsNothing()
    {
        QVDeviceManager::setDemoMode(true);
        QVERIFY(r->run(r->manager->connect()));
        r->clock.advance(2000);
        QVERIFY(r->manager->device());
        QCOMPARE(r->manager->device()->appType().value, 7);
        // With an open link the probe is still sent, but neither a load nor a ping follows it. The
        // app type is 7 all the same, without having been read from the device.
        QCOMPARE(r->link.requests.size(), 1); // the probe
        QVERIFY(!r->manager->device()->handlesDeviceLoss());
    }

    // --- Navigation ------------------------------------------------------------------

    void panesAndSections()
    {
        QVERIFY(r->connectAndLoad());
        QList<int> jumps;
        int disposed = 0;
        r->manager->attachPageController(std::make_unique<RecordingController>(true, &jumps, &disposed));

        r->manager->openSection(2);
        QCOMPARE(r->manager->paneMode(), LinkPaneMode::section);
        QCOMPARE(r->manager->sectionIndex(), 2);
        QVERIFY(jumps.isEmpty()); // only once the frame is drawn
        // The jump is put off until the next clock step, and then the newly opened section starts
        // at page 0.
        r->clock.advance(1);
        QCOMPARE(jumps, QList<int>{0});

        r->manager->openSettings();
        QCOMPARE(r->manager->paneMode(), LinkPaneMode::settings);

        const qsizetype seen = r->link.requests.size();
        r->manager->backToMainMenu();
        QCOMPARE(r->manager->paneMode(), LinkPaneMode::mainMenu);
        r->clock.advance(50);
        // Looks only at requests sent after leaving the settings. Three zero bytes are the payload
        // that tells the device the menu was left.
        const auto leave = std::find_if(r->link.requests.begin() + seen, r->link.requests.end(),
                                        [](const Request &q) { return q.payload == QByteArray(3, 0); });
        QVERIFY(leave != r->link.requests.end());

        // Disconnect keeps the pane and the section.
        r->manager->openSection(1);
        r->manager->disconnect();
        QCOMPARE(r->manager->paneMode(), LinkPaneMode::section);
        QCOMPARE(r->manager->sectionIndex(), 1);
    }

    void pageControllers()
    {
        QList<int> jumps;
        int disposedA = 0;
        int disposedB = 0;
        auto a = std::make_unique<RecordingController>(false, &jumps, &disposedA);
        // Kept for the comparison below, since a itself is empty after the move.
        RecordingController *first = a.get();
        r->manager->attachPageController(std::move(a));
        RecordingController stranger(false, &jumps, &disposedB);

        // Detaching a controller that is not the attached one must change nothing. Otherwise a
        // page that closes late could remove its successor's controller.
        r->manager->detachPageController(&stranger);
        QCOMPARE(r->manager->pageController(), first);
        QCOMPARE(disposedA, 0);

        // Attaching a second controller disposes of the first, so there is never more than one to
        // jump with.
        r->manager->attachPageController(std::make_unique<RecordingController>(false, &jumps, &disposedB));
        QCOMPARE(disposedA, 1);
        r->manager->detachPageController(r->manager->pageController());
        // Counts just the replaced controller: stranger shares this counter but lives until the
        // function ends.
        QCOMPARE(disposedB, 1);
        QVERIFY(!r->manager->pageController());

        // Without a page view the section opens without a jump.
        r->manager->openSection(0);
        // A postponed jump would arrive with this step, so the list is checked after it and not
        // right after openSection.
        r->clock.advance(1);
        QVERIFY(jumps.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestQvDeviceManager)
#include "tst_qvdevice_manager.moc"
