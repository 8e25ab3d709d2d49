// The desktop host as Tarvik_Flow runs it, with a look at its window once it
// shows: prints what it found, one "key=value" a line (with "notice" the
// text shown in place of the application), then closes the window
// as a pilot would. With TARVIK_PROBE_GEOMETRY="x,y,w,h" it first moves and
// sizes the window there.

#include "host_window.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>
#include <cstdio>

namespace {

// Whether some screen shows enough of the frame's top edge to grab it by
// its title bar.
bool onSomeScreen(const QRect &frame)
{
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), 32));
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen *screen) {
        const QRect seen = screen->availableGeometry().intersected(titleBar);
        return seen.width() >= std::min(120, frame.width()) && seen.height() >= 16;
    });
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

int main(int argc, char **argv)
{
    return runHost(argc, argv, [](QMainWindow &window) {
        const QStringList wanted = qEnvironmentVariable("TARVIK_PROBE_GEOMETRY").split(u',', Qt::SkipEmptyParts);
        if (wanted.size() == 4)
            window.setGeometry(wanted[0].toInt(), wanted[1].toInt(), wanted[2].toInt(), wanted[3].toInt());
        const auto *notice = qobject_cast<QLabel *>(window.centralWidget());
        const bool loaded = window.centralWidget() && !notice;
        std::printf("geometry=%s\n", qPrintable(rectText(window.geometry())));
        if (notice)
            std::printf("notice=%s\n", qPrintable(notice->text().simplified()));
        std::printf("onscreen=%d\n", onSomeScreen(window.frameGeometry()) ? 1 : 0);
        std::printf("application=%d\n", loaded ? 1 : 0);
        std::printf("pictures=%d\n", QFile::exists(QStringLiteral(":/assets/tarvik_logo/app_icon.png")) ? 1 : 0);
        std::fflush(stdout);
        window.close();
    });
}
