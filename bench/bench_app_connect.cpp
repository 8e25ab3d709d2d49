// The whole application as a pilot meets it: the real App library (root,
// home screen, pickers, link and device layers) on the platform
// QT_QPA_PLATFORM names (offscreen when none; scripts/bench.sh runs it
// offscreen and on a virtual X display, with the accessibility bridge off and
// on: the difference is the cost of painting and of a screen reader's view),
// connected by the USB button to the simulated controller on a pty through
// the real libserialport, paced at 115200 baud (10 bits a byte).
//   BM_AppConnectToReady: from the probe request to the last parameter
//     reply, against the wire floor of the bytes that crossed in between
//     (target: at most 1.05 times; 1.10 with the bridge on).
//   BM_AppIdleConnected: CPU time of the application (the simulator's thread
//     left out) per second while connected and idle on the home screen
//     (target: at most 0.5 %; 1.0 % with the bridge on), and the resident
//     memory.
//   BM_AppEveryPageVisited: the resident memory once every page of every
//     section has been shown (target: under 60 MB).
// Runs only inside tests/support/in_serial_namespace.sh (scripts/bench.sh).
// TARVIK_BENCH_GAPS=1 prints each wait of the line for the application.

#include "bench_figures.h"
#include "shell/app.h"
#include "shell/home_screen.h"
#include "shell/widgets/connection_row.h"
#include "shell/widgets/section_pager.h"
#include "device/qvdevice_manager.h"
#include "link/interface_manager.h"
#include "link/serial_native.h"

#include "fake_ble_platform.h"
#include "fake_platform.h"
#include "pty_harness.h"
#include "sim/connect_window.h"
#include "sim/pty_simulator.h"
#include "sim/serial_device_rig.h"
#include "sim/vnplus_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// In process the bridge's idle cost is allowed for.
constexpr double kIdleCpuTargetPercentBridge = 1.0;

// Which platform and whether a screen reader's bridge listens, and whether
// figure met its target, for the labels.
std::string verdict(const char *what, double figure, double target, double targetBridge, const char *unit)
{
    // The bridge reports itself active only once a reader has asked; the
    // variable turns it on for every run.
    const bool bridge = QAccessible::isActive() || qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    const double goal = bridge ? targetBridge : target;
    return QStringLiteral("%1, bridge %2: %3 target %4%5 %6")
        .arg(QGuiApplication::platformName(), bridge ? QStringLiteral("on") : QStringLiteral("off"),
             QLatin1String(what), QString::number(goal), QLatin1String(unit),
             figure <= goal ? QStringLiteral("met") : QStringLiteral("MISSED"))
        .toStdString();
}

std::chrono::nanoseconds processCpuTime()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// The application on the real serial path, with the controller on a pty.
class AppRig
{
public:
    AppRig()
    {
        serial = createSerialImpl(scheduler);
        services.scheduler = &scheduler;
        services.preferences = &preferences;
        services.credentials = &credentials;
        services.serial = serial.get();
        services.ble = &ble;
        services.urlOpener = &urlOpener;
        services.appInfo = &appInfo;
    }
    ~AppRig()
    {
        delete window;
        if (line)
            line->stop();
    }

    bool open(QString *error)
    {
        if (!serial->libraryLoaded()) {
            *error = QStringLiteral("libserialport could not be loaded");
            return false;
        }
        if (!pty.open()) {
            *error = pty.error();
            return false;
        }
        line = std::make_unique<sim::PtySimulator>(pty.masterFd(), sim::vnplusController());
        line->paced = true;
        line->start();
        // The USB button connects the stored port at once, as for a pilot
        // with auto-connect on.
        preferences.setValue(QStringLiteral("auto_connect"), true);
        preferences.setValue(QStringLiteral("last_serial_port"), pty.deviceName());
        window = new QWidget;
        window->resize(1000, 720);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        AppConfig config;
        config.manualBaseUrl = QStringLiteral("https://manual.example.test/");
        app = new MyApp(services, config, window);
        layout->addWidget(app);
        window->show();
        starting = app->start();
        if (!runUntil([this] { return app->homeScreen() != nullptr; }, 5000)) {
            *error = QStringLiteral("the home screen did not come up");
            return false;
        }
        runFor(300);
        return true;
    }

    QVDeviceManager &devices() { return *app->deviceManager(); }
    HomeScreen &home() { return *app->homeScreen(); }

    bool ready()
    {
        QvDevice *d = devices().device();
        return d && d->keepAliveRunning();
    }

    // Presses the USB button of whatever view is shown.
    void pressUsb()
    {
        for (ConnectionRow *row : home().findChildren<ConnectionRow *>()) {
            if (row->isVisible()) {
                Q_EMIT row->serialClicked();
                return;
            }
        }
    }

    bool runUntil(const std::function<bool()> &pred, int timeoutMs) { return sim::runEventsUntil(pred, timeoutMs); }
    // Runs the event loop for ms of wall time, waking only for the
    // application's own events (the idle figure must not count a poll).
    void runFor(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QtScheduler scheduler;
    InMemoryPreferences preferences;
    InMemoryCredentialStore credentials;
    std::unique_ptr<SerialNativeImpl> serial;
    FakeBlePlatform ble{scheduler};
    RecordingUrlOpener urlOpener;
    FixedAppInfo appInfo;
    PlatformServices services;
    PtyHarness pty;
    std::unique_ptr<sim::PtySimulator> line;
    QWidget *window = nullptr;
    MyApp *app = nullptr;
    QCoro::Task<void> starting;
};

void BM_AppConnectToReady(benchmark::State &state)
{
    AppRig rig;
    QString error;
    if (!rig.open(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::vector<double> ratios;
    std::vector<double> gaps;
    sim::ConnectWindow w;
    for (auto _ : state) {
        rig.line->clearExchanges();
        rig.pressUsb();
        if (!rig.runUntil([&] { return rig.ready(); }, 10000)) {
            state.SkipWithError("the device did not become ready");
            break;
        }
        const std::optional<sim::ConnectWindow> measured =
            sim::connectWindow(rig.line->exchanges(), qEnvironmentVariableIsSet("TARVIK_BENCH_GAPS"));
        if (!measured) {
            state.SkipWithError("no probe and parameter load on the line");
            break;
        }
        w = *measured;
        state.SetIterationTime(w.ns / 1e9);
        ratios.push_back(w.ratioToWireTime());
        gaps.push_back(w.largestGapMs);
        // Back to the disconnected view before the next round.
        rig.pressUsb();
        rig.runUntil([&] { return !rig.devices().device() && !rig.home().serialActive(); }, 3000);
        rig.runFor(200);
    }
    const double ratio = median(ratios);
    state.counters["ratio_to_wire_time"] = ratio;
    state.counters["bytes"] = double(w.bytes);
    state.counters["requests"] = w.requests;
    state.counters["largest_idle_gap_ms"] = median(gaps);
    state.SetLabel(verdict("ratio", ratio, goals::connectRatio, goals::connectRatioBridge, ""));
}

// The rig opened and connected over USB, or the benchmark skipped.
bool openConnected(AppRig &rig, benchmark::State &state)
{
    QString error;
    if (!rig.open(&error)) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    rig.pressUsb();
    if (!rig.runUntil([&] { return rig.ready(); }, 10000)) {
        state.SkipWithError("the device did not become ready");
        return false;
    }
    return true;
}

void BM_AppIdleConnected(benchmark::State &state)
{
    AppRig rig;
    if (!openConnected(rig, state))
        return;
    // Past the connected view's intro.
    rig.runFor(2000);
    std::vector<double> percents;
    for (auto _ : state) {
        const auto cpu0 = processCpuTime() - rig.line->threadCpuTime();
        QElapsedTimer wall;
        wall.start();
        rig.runFor(goals::idleSeconds * 1000);
        const auto cpu = processCpuTime() - rig.line->threadCpuTime() - cpu0;
        const double seconds = wall.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        percents.push_back(100.0 * double(cpu.count()) / 1e9 / seconds);
        if (!rig.ready()) {
            state.SkipWithError("the device was lost while idle");
            return;
        }
    }
    const double percent = median(percents);
    state.counters["cpu_percent"] = percent;
    state.counters["rss_mb"] = residentMb();
    state.SetLabel(verdict("idle", percent, goals::idleCpuPercent, kIdleCpuTargetPercentBridge, " %"));
}

void BM_AppEveryPageVisited(benchmark::State &state)
{
    AppRig rig;
    if (!openConnected(rig, state))
        return;
    int pages = 0;
    for (auto _ : state) {
        const QList<DeviceSection> sections = rig.devices().device()->sections();
        for (int section = 0; section < sections.size(); ++section) {
            if (!sections[section].enabled)
                continue;
            rig.devices().openSection(section);
            rig.runFor(100);
            auto *pager = rig.home().findChild<SectionPager *>();
            for (int page = 0; pager && page < pager->pageCount(); ++page) {
                pager->jumpTo(page);
                // Long enough for the page to enter its menu point and load.
                rig.runFor(250);
                ++pages;
            }
            rig.devices().backToMainMenu();
            rig.runFor(100);
        }
        state.SetIterationTime(1);
        if (!rig.ready()) {
            state.SkipWithError("the device was lost while the pages were shown");
            return;
        }
    }
    const double rss = residentMb();
    state.counters["pages"] = pages;
    state.counters["rss_mb"] = rss;
    state.SetLabel(verdict("memory", rss, goals::memoryMb, goals::memoryMb, " MB"));
}

} // namespace

BENCHMARK(BM_AppConnectToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_AppIdleConnected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AppEveryPageVisited)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Ended here, before the program's exit: as a static it outlived the
    // platform's own globals and crashed on the way out.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
