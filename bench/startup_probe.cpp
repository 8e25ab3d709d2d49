// Measures the desktop host as a pilot meets it: the time from the process's
// start to the first shown home screen, and the resident memory on the home
// screen and after entering demo mode. Prints one "key=value" per line.
//
// TARVIK_PROBE_T0_NS: CLOCK_REALTIME in nanoseconds, taken by the caller
// just before it started this process (see bench/startup.sh).

#include "host_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace {

double msSince(qint64 t0Ns)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (qint64(now.tv_sec) * 1000000000 + now.tv_nsec - t0Ns) / 1e6;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

bool homeScreenShown(QMainWindow &window)
{
    if (!window.windowHandle() || !window.windowHandle()->isExposed())
        return false;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (qstrcmp(w->metaObject()->className(), "HomeScreen") == 0 && w->isVisible())
            return true;
    }
    return false;
}

void waitThen(QMainWindow &window, std::function<bool()> ready, std::function<void()> then)
{
    if (ready()) {
        then();
        return;
    }
    QTimer::singleShot(1, &window, [&window, ready, then] { waitThen(window, ready, then); });
}

} // namespace

int main(int argc, char **argv)
{
    const qint64 t0 = qEnvironmentVariable("TARVIK_PROBE_T0_NS").toLongLong();
    return runHost(argc, argv, [t0](QMainWindow &window) {
        waitThen(window, [&window] { return homeScreenShown(window); }, [&window, t0] {
            window.repaint(); // the first frame is painted, not only laid out
            std::printf("first_window_ms=%.1f\n", msSince(t0));
            QTimer::singleShot(1500, &window, [&window] {
                std::printf("rss_home_kb=%ld\n", residentKb());
                auto *demo = window.findChild<QAbstractButton *>(QStringLiteral("startDemoButton"));
                if (!demo) {
                    std::printf("error=no demo button\n");
                    QApplication::exit(1);
                    return;
                }
                demo->click();
                QTimer::singleShot(1500, &window, [] {
                    std::printf("rss_demo_kb=%ld\n", residentKb());
                    std::fflush(stdout);
                    QApplication::exit(0);
                });
            });
        });
    });
}
