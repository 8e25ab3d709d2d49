// The desktop host ended from outside, as a logout or kill does, each run a
// process of its own on the offscreen platform with its preferences in a
// real file: SIGTERM goes through the window's own close, so a settings
// change made just before is on disk afterwards, and a capture running on
// the controller (the simulated one, in this process, on a pseudo-terminal
// answering 60 ms late) is ended before the program is.

#include "pty_harness.h"
#include "sim/pty_simulator.h"
#include "sim/vnplus_fixture.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace sim;

namespace {

constexpr int kLateUs = 60000;

// The preloads of the serial namespace for the host. The sanitizers' runtime,
// which must come first among them, has left the variable once it started
// here: it goes back in front.
QString preloadsForTheHost()
{
    const QString preload = qEnvironmentVariable("LD_PRELOAD");
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (preload.isEmpty() || !maps.open(QIODevice::ReadOnly))
        return preload;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if (line.contains("/libasan.so"))
            return preload.contains(path) ? preload : path + u':' + preload;
    }
    return preload;
}

// The host with its hand (hand_probe), one command and answer a line.
class Hand
{
public:
    ~Hand()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // ignoredSignal: a signal the host starts with set to ignored, as under nohup.
    bool start(const QProcessEnvironment &env, int ignoredSignal = 0)
    {
        m_process.setProcessEnvironment(env);
        if (ignoredSignal)
            m_process.setChildProcessModifier([ignoredSignal] { ::signal(ignoredSignal, SIG_IGN); });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(HAND_PROBE), {});
        return m_process.waitForStarted(10000) && line(30000) == "shown";
    }
    QByteArray line(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_process.canReadLine() && clock.elapsed() < timeoutMs)
            m_process.waitForReadyRead(50);
        return m_process.canReadLine() ? m_process.readLine().trimmed() : QByteArray();
    }
    QByteArray ask(const QString &command)
    {
        m_process.write(command.toUtf8() + '\n');
        m_process.waitForBytesWritten(1000);
        return line(5000);
    }
    // Asks until the answer is wanted; false after timeoutMs.
    bool askUntil(const QString &command, const QByteArray &wanted, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (ask(command) == wanted)
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    bool ended(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }
    bool endedByItself() const
    {
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit;
    }
    // Whether it ended by itself, with 0.
    bool endedCleanly() const
    {
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
};

} // namespace

// A simulated controller on a pseudo-terminal, in this process; the test is
// skipped where no pty can stand in for a port. The test's preferences name
// its port.
#define CONTROLLER_LINE(line)                                                                                          \
    PtyHarness pty;                                                                                                    \
    if (!pty.open()) {                                                                                                 \
        if (!PtyHarness::skipReason().isEmpty())                                                                       \
            QSKIP(qPrintable(pty.error()));                                                                            \
        QFAIL(qPrintable(pty.error()));                                                                                \
    }                                                                                                                  \
    PtySimulator line(pty.masterFd(), vnplusController());                                                             \
    line.start();                                                                                                      \
    writePreferences(pty.deviceName())

class TstHostSignals : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    QString preferencesFile() const { return m_home->filePath(QStringLiteral("Tarvik/Tarvik Flow.conf")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (const QString preload = preloadsForTheHost(); !preload.isEmpty())
            env.insert(QStringLiteral("LD_PRELOAD"), preload);
        return env;
    }

    void writePreferences(const QString &port)
    {
        QSettings file(preferencesFile(), QSettings::IniFormat);
        file.setValue("app_locale", "en");
        file.setValue("auto_connect", !port.isEmpty());
        file.setValue("last_serial_port", port);
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
    }

    // The pilot ticks a setting; a moment later the session ends.
    void settingChangedJustBeforeIsKept()
    {
        writePreferences({});
        Hand host;
        QVERIFY(host.start(environment()));
        QCOMPARE(host.ask(QStringLiteral("row Settings")), QByteArray("ok"));
        QCOMPARE(host.ask(QStringLiteral("press Autoconnect")), QByteArray("ok"));
        host.signal(SIGTERM);
        QVERIFY(host.ended(15000));
        QSettings file(preferencesFile(), QSettings::IniFormat);
        QCOMPARE(file.value("auto_connect").toBool(), true);
        QVERIFY(host.endedCleanly());
    }

    // A capture or test runs on the controller when the session ends. A
    // logout sends SIGHUP right after its SIGTERM, and a terminal may deliver
    // two: a signal that follows while the close ends the capture is that
    // same close.
    void captureEndsWithTheRun_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("point");
        // The signal after SIGTERM (0: none), and how long after.
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("apartMs");
        QTest::newRow("failsafe capture") << "RC System" << "Failsafe position" << "Start scan" << 1 << 13 << 0 << 0;
        QTest::newRow("governor test") << "Governor" << "Input test" << "Test" << 2 << 17 << 0 << 0;
        QTest::newRow("failsafe capture, SIGHUP 1 ms after") << "RC System" << "Failsafe position" << "Start scan" << 1
                                                            << 13 << int(SIGHUP) << 1;
        QTest::newRow("failsafe capture, SIGTERM again 50 ms after") << "RC System" << "Failsafe position"
                                                                    << "Start scan" << 1 << 13 << int(SIGTERM) << 50;
    }
    void captureEndsWithTheRun()
    {
        QFETCH(QString, section);
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(int, menu);
        QFETCH(int, point);
        QFETCH(int, second);
        QFETCH(int, apartMs);
        CONTROLLER_LINE(line);
        Hand host;
        connectAndOpen(line, host, section, page, control, menu, point);
        if (QTest::currentTestFailed())
            return;

        host.signal(SIGTERM);
        if (second) {
            QThread::msleep(apartMs);
            host.signal(second);
        }
        QVERIFY(host.ended(15000));
        QCOMPARE(line.withController([](const SimulatedController &c) { return c.menuEntries().last(); }), (MenuEntry{0, 0}));
        QVERIFY(at(line, 0, 0));
        QVERIFY(host.endedCleanly());
    }

    // The controller will not leave the capture, so the close asks the pilot;
    // nobody answers, and a second signal ends the run all the same.
    void secondSignalEndsTheRunWhileAsked()
    {
        CONTROLLER_LINE(line);
        Hand host;
        line.withController([](SimulatedController &c) { c.receiverFunctions().refusedLeaves = 1000; });
        connectAndOpen(line, host, QStringLiteral("RC System"), QStringLiteral("Failsafe position"),
                       QStringLiteral("Start scan"), 1, 13);
        if (QTest::currentTestFailed())
            return;

        host.signal(SIGTERM);
        QVERIFY(host.askUntil(QStringLiteral("dialog"), "The device is still in its menu", 10000));
        host.signal(SIGINT);
        QVERIFY(host.ended(10000));
        QVERIFY(host.endedCleanly());
    }

    // Started under nohup: SIGHUP stays ignored, SIGTERM still closes.
    void ignoredSignalStaysIgnored()
    {
        writePreferences({});
        Hand host;
        QVERIFY(host.start(environment(), SIGHUP));
        host.signal(SIGHUP);
        // Answered after the event loop has seen whatever the signal did.
        QCOMPARE(host.ask(QStringLiteral("view")), QByteArray("disconnected"));
        QCOMPARE(host.ask(QStringLiteral("view")), QByteArray("disconnected"));
        host.signal(SIGTERM);
        QVERIFY(host.ended(15000));
        // By its close, not by the signal's default; the update check's
        // request, which may still be out this soon after the start, ends
        // with it.
        QVERIFY(host.endedByItself());
        QVERIFY(host.endedCleanly());
    }

private:
    static bool at(PtySimulator &line, int type, int point)
    {
        return line.withController([&](const SimulatedController &c) { return c.menuType() == type && c.menuPoint() == point; });
    }

    // Starts the host on line's port, connects, and starts control on the
    // section's page, until the controller is at its menu point.
    void connectAndOpen(PtySimulator &line, Hand &host, const QString &section, const QString &page,
                        const QString &control, int menu, int point)
    {
        QVERIFY(host.start(environment()));
        QCOMPARE(host.ask(QStringLiteral("press Scan/Connect USB")), QByteArray("ok"));
        QVERIFY(host.askUntil(QStringLiteral("view"), "connected", 20000));
        line.latencyUs = kLateUs;
        QCOMPARE(host.ask(QStringLiteral("row ") + section), QByteArray("ok"));
        QVERIFY(host.askUntil(QStringLiteral("row ") + page, "ok", 5000));
        QVERIFY(host.askUntil(QStringLiteral("press ") + control, "ok", 5000));
        QVERIFY(QTest::qWaitFor([&] { return at(line, menu, point); }, 5000));
    }
};

QTEST_GUILESS_MAIN(TstHostSignals)
#include "tst_host_signals.moc"
