// The program as a pilot runs it, measured from outside: the host
// (shipped_probe: Tarvik_Flow with a hand that presses buttons, over libApp
// and the real platform services) with its preferences in a real file in a
// temporary home that holds what an earlier connect left there, the keyring
// of the session's Secret Service, on the X display with the accessibility
// bridge as QT_LINUX_ACCESSIBILITY_ALWAYS_ON says; the simulated controller
// in a process of its own (controller_line) on a pty paced at 115200 baud.
// A connect that pays for a disk write, a D-Bus round trip or a paint before
// its next request shows here, where the in-process benchmarks keep the
// stores in memory.
//   BM_ShippedConnectToReady: one press of the USB button (auto-connect to
//     the stored port) to the last parameter reply, against the wire floor
//     (target: at most 1.05 times; 1.10 with the bridge on), and the wait of
//     the line after the probe's answer against the longest after a
//     parameter reply (target: no longer).
//   BM_ShippedIdleConnected: the host's CPU time, all of its threads, per
//     second while connected and idle (target: at most 0.5 % of a core).
//   BM_ShippedEveryPageShown: the host's resident memory once every page of
//     every section has been shown (target: under 60 MB).
//   BM_ShippedCloseOnSignal/<situation>: SIGTERM to the host's exit, the
//     controller answering 60 ms late, while connected and idle, during a
//     failsafe capture, and right after five quick presses of a trim
//     slider's plus (writes on their way, the page's menu point held).
//     Targets: every close within the device's 2 s budget plus 0.5 s, and
//     the controller out of its menus after each (a count, not a failure).
//     A host that still runs after twice the target (it asks the pilot) gets
//     a second SIGTERM, which ends it at once; second_signal counts those,
//     and a host that outlives that too ends the benchmark with an error.
// Runs inside the serial namespace with a Secret Service (scripts/bench.sh).
// TARVIK_SHIPPED_HOST names another host probe (a build to compare with).

#include "bench_figures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

bool bridgeOn()
{
    return qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
}

// The label: the platform and the bridge, then what the figures say.
std::string label(const QString &what)
{
    return QStringLiteral("%1, bridge %2: %3")
        .arg(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb")), bridgeOn() ? "on" : "off", what)
        .toStdString();
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// A child that answers one line per command.
class Child
{
public:
    bool start(const QString &program, const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {});
        return m_process.waitForStarted(5000);
    }
    ~Child()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    QByteArray line(int timeoutMs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!m_process.canReadLine()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !m_process.waitForReadyRead(int(left.count())))
                return m_process.canReadLine() ? m_process.readLine().trimmed() : QByteArray();
        }
        return m_process.readLine().trimmed();
    }
    QByteArray ask(const QByteArray &command, int timeoutMs = 5000)
    {
        m_process.write(command + '\n');
        m_process.waitForBytesWritten(1000);
        return line(timeoutMs);
    }
    qint64 pid() const { return m_process.processId(); }
    // Sends SIGTERM and waits for the process to end, up to patienceMs; then
    // sends it again, as a session that ends does. The time until the end,
    // and whether it took the second signal; nothing when the process did
    // not end by itself even then, or a signal killed it.
    struct Ended {
        std::chrono::nanoseconds after;
        bool secondSignal;
    };
    std::optional<Ended> terminate(int patienceMs)
    {
        const auto t0 = std::chrono::steady_clock::now();
        m_process.terminate();
        const bool first = m_process.waitForFinished(patienceMs);
        if (!first) {
            m_process.terminate();
            m_process.waitForFinished(patienceMs);
        }
        if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return Ended{std::chrono::steady_clock::now() - t0, !first};
    }

private:
    QProcess m_process;
};

// /proc figures of a process.
std::chrono::nanoseconds cpuTime(qint64 pid)
{
    // schedstat counts in nanoseconds, per thread.
    std::chrono::nanoseconds total{0};
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            total += std::chrono::nanoseconds(stat.readAll().split(' ').value(0).toLongLong());
    }
    return total;
}

std::map<QByteArray, double> figures(const QByteArray &line)
{
    std::map<QByteArray, double> out;
    for (const QByteArray &pair : line.split(' ')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0)
            out[pair.left(eq)] = pair.mid(eq + 1).toDouble();
    }
    return out;
}

void pause(int ms)
{
    QThread::msleep(ms);
}

class ShippedRig
{
public:
    bool open(QString *error)
    {
        const QString dir = QCoreApplication::applicationDirPath();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!m_line.start(dir + QStringLiteral("/controller_line"), env)) {
            *error = QStringLiteral("controller_line did not start");
            return false;
        }
        const QByteArray device = m_line.line(5000);
        if (!device.startsWith("device ")) {
            *error = QStringLiteral("controller_line: ") + QString::fromUtf8(device);
            return false;
        }
        // What a pilot's earlier connect over this port left in the file.
        const QString config = m_home.filePath(QStringLiteral(".config"));
        {
            QSettings file(config + QStringLiteral("/Tarvik/Tarvik Flow.conf"), QSettings::IniFormat);
            file.setValue("last_serial_port", QString::fromUtf8(device.mid(7)));
            file.setValue("last_ble_id", "-");
            file.setValue("last_ble_name", "-");
            file.setValue("auto_connect", true);
            file.setValue("ble_cfg_name", "");
            file.setValue("ble_cfg_off_seconds", 0);
            file.setValue("fw_update_source", "cloud");
            file.setValue("app_locale", "de");
            file.setValue("themeMode", "system");
        }
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const QString host = qEnvironmentVariable("TARVIK_SHIPPED_HOST", dir + QStringLiteral("/shipped_probe"));
        if (!m_host.start(host, env) || m_host.line(20000) != "shown") {
            *error = QStringLiteral("the host did not show its home screen");
            return false;
        }
        pause(500);
        return true;
    }

    bool ready(int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            if (m_line.ask("ready") == "1")
                return true;
            pause(10);
        }
        return false;
    }

    // Presses the USB button; true once the parameter load is over.
    bool connect()
    {
        m_line.ask("clear");
        return m_host.ask("usb") == "ok" && ready(10000);
    }

    bool openConnected(benchmark::State &state)
    {
        QString error;
        if (!open(&error)) {
            state.SkipWithError(qPrintable(error));
            return false;
        }
        if (!connect()) {
            state.SkipWithError("the device did not become ready");
            return false;
        }
        return true;
    }

    // The menu type the controller is in (0: out of its menus), -1 when it
    // does not say.
    int controllerMenu(int *point = nullptr)
    {
        const auto f = figures(m_line.ask("menu"));
        if (!f.count("menu"))
            return -1;
        if (point)
            *point = int(f.at("point"));
        return int(f.at("menu"));
    }

    bool controllerIn(int menu, int point, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            int at = -1;
            if (controllerMenu(&at) == menu && at == point)
                return true;
            pause(10);
        }
        return false;
    }

    Child m_line;
    Child m_host;
    QTemporaryDir m_home;
};

void BM_ShippedConnectToReady(benchmark::State &state)
{
    ShippedRig rig;
    QString error;
    if (!rig.open(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::vector<double> ratios, probeGaps, parameterGaps;
    double bytes = 0;
    for (auto _ : state) {
        if (!rig.connect()) {
            state.SkipWithError("the device did not become ready");
            return;
        }
        auto f = figures(rig.m_line.ask("connect"));
        if (!f.count("ratio")) {
            state.SkipWithError("no probe and parameter load on the line");
            return;
        }
        state.SetIterationTime(f["ms"] / 1e3);
        ratios.push_back(f["ratio"]);
        probeGaps.push_back(f["gap_after_probe_ms"]);
        parameterGaps.push_back(f["gap_after_parameter_ms"]);
        bytes = f["bytes"];
        // Back to the disconnected view before the next round.
        rig.m_host.ask("usb");
        pause(1500);
    }
    const double ratio = median(ratios);
    const double probeGap = median(probeGaps);
    const double parameterGap = median(parameterGaps);
    state.counters["ratio_to_wire_time"] = ratio;
    state.counters["bytes"] = bytes;
    state.counters["gap_after_probe_ms"] = probeGap;
    state.counters["largest_gap_after_parameter_ms"] = parameterGap;
    const double goal = bridgeOn() ? goals::connectRatioBridge : goals::connectRatio;
    state.SetLabel(label(QStringLiteral("ratio target %1 %2, gap after the probe within the parameter replies' %3")
                             .arg(goal)
                             .arg(verdict(ratio <= goal), verdict(probeGap <= parameterGap))));
}

void BM_ShippedIdleConnected(benchmark::State &state)
{
    ShippedRig rig;
    if (!rig.openConnected(state))
        return;
    // Past the connected view's intro.
    pause(2000);
    const qint64 pid = rig.m_host.pid();
    std::vector<double> percents;
    for (auto _ : state) {
        const auto cpu0 = cpuTime(pid);
        const auto t0 = std::chrono::steady_clock::now();
        pause(goals::idleSeconds * 1000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        percents.push_back(100.0 * double((cpuTime(pid) - cpu0).count()) / 1e9 / seconds);
    }
    const double percent = median(percents);
    state.counters["cpu_percent"] = percent;
    state.counters["rss_mb"] = residentMb(QString::number(pid));
    state.SetLabel(label(QStringLiteral("idle target %1 % %2")
                             .arg(goals::idleCpuPercent)
                             .arg(verdict(percent <= goals::idleCpuPercent))));
}

void BM_ShippedEveryPageShown(benchmark::State &state)
{
    ShippedRig rig;
    if (!rig.openConnected(state))
        return;
    double pages = 0;
    for (auto _ : state) {
        const auto f = figures(rig.m_host.ask("pages", 300000));
        if (!f.count("pages")) {
            state.SkipWithError("the page walk did not end");
            return;
        }
        pages = f.at("pages");
        state.SetIterationTime(1);
    }
    const double rss = residentMb(QString::number(rig.m_host.pid()));
    state.counters["pages"] = pages;
    state.counters["rss_mb"] = rss;
    state.SetLabel(label(QStringLiteral("memory target %1 MB %2").arg(goals::memoryMb).arg(verdict(rss < goals::memoryMb))));
}

// What the pilot has started on the controller when the close comes.
enum class Situation {
    idle,
    failsafeCapture, // RC System, Failsafe: Start scan (receiver menu, point N)
    trimPresses,     // Parameter, Flight trimming (parameter menu, point A): plus, five times
};

// Brings the connected host into the situation; false with the reason.
bool enter(ShippedRig &rig, Situation situation, const char **error)
{
    switch (situation) {
    case Situation::idle:
        return true;
    case Situation::failsafeCapture:
        if (rig.m_host.ask("open sectionRcSystem rxFailsafeTitle") != "ok"
            || rig.m_host.ask("press startScan 1") != "ok") {
            *error = "the failsafe page or its Start scan was not on screen";
            return false;
        }
        if (!rig.controllerIn(1, 13, 3000)) {
            *error = "the failsafe capture did not start on the controller";
            return false;
        }
        return true;
    case Situation::trimPresses:
        if (rig.m_host.ask("open sectionParameters flightTrimmingTitle") != "ok") {
            *error = "the flight trimming page was not on screen";
            return false;
        }
        if (!rig.controllerIn(3, 0, 3000)) {
            *error = "the flight trimming page did not hold its menu point";
            return false;
        }
        // The close comes while the writes are on their way.
        if (rig.m_host.ask("press sliderPlus 5") != "ok") {
            *error = "no slider's plus on screen";
            return false;
        }
        return true;
    }
    return false;
}

void BM_ShippedCloseOnSignal(benchmark::State &state, Situation situation)
{
    std::vector<double> closes;
    int outOfMenus = 0;
    int secondSignals = 0;
    for (auto _ : state) {
        ShippedRig rig;
        if (!rig.openConnected(state))
            return;
        // Past the connected view's intro.
        pause(2000);
        rig.m_line.ask(QByteArray::number(goals::lateReplyMs).prepend("late "));
        const char *error = nullptr;
        if (!enter(rig, situation, &error)) {
            state.SkipWithError(error);
            return;
        }
        // A close that waits past twice its target waits for the pilot.
        const auto ended = rig.m_host.terminate(int(2 * goals::closeMs));
        if (!ended) {
            state.SkipWithError("the host did not end by itself after SIGTERM, twice");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(ended->after).count());
        closes.push_back(std::chrono::duration<double, std::milli>(ended->after).count());
        secondSignals += ended->secondSignal;
        if (rig.controllerMenu() == 0)
            ++outOfMenus;
    }
    const double longest = closes.empty() ? 0 : *std::max_element(closes.begin(), closes.end());
    const int runs = int(closes.size());
    state.counters["close_ms"] = median(closes);
    state.counters["longest_close_ms"] = longest;
    state.counters["out_of_menus"] = outOfMenus;
    state.counters["runs"] = runs;
    state.counters["second_signal"] = secondSignals;
    state.SetLabel(label(QStringLiteral("close target %1 ms %2, out of its menus %3/%4 %5")
                             .arg(goals::closeMs)
                             .arg(verdict(longest <= goals::closeMs))
                             .arg(outOfMenus)
                             .arg(runs)
                             .arg(verdict(outOfMenus == runs))));
}

} // namespace

BENCHMARK(BM_ShippedConnectToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_ShippedIdleConnected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShippedEveryPageShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ShippedCloseOnSignal, idle, Situation::idle)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ShippedCloseOnSignal, failsafe_capture, Situation::failsafeCapture)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ShippedCloseOnSignal, trim_presses, Situation::trimPresses)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
