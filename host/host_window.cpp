#include "host_window.h"

#include "app_entry.h"
#include "close_on_signals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");

// Beside the application's preferences, in a file of its own.
std::unique_ptr<QSettings> savedState()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvik"),
                                       QStringLiteral("window"));
}

// Beside the host in the build tree; in the application's own library folder
// once installed; else wherever the loader finds it.
QString appLibraryPath()
{
    const QDir hostDir(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {hostDir.filePath(QStringLiteral("libApp.so")),
                                     hostDir.filePath(QStringLiteral(TARVIK_APP_DIR_FROM_HOST "/libApp.so"))}) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QStringLiteral("App");
}

} // namespace

HostWindow::HostWindow()
{
    setWindowTitle(QStringLiteral("Tarvik Flow"));
}

void HostWindow::restoreFrame()
{
    // Qt moves a frame that no screen shows any more (a monitor unplugged
    // since) into the available area of a screen there is.
    const QByteArray saved = savedState()->value(kGeometryKey).toByteArray();
    if (!saved.isEmpty())
        restoreGeometry(saved);
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    savedState()->setValue(kGeometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

int runHost(int argc, char **argv, const std::function<void(QMainWindow &)> &afterShow)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik Flow"));
    QApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tarvik-flow"));
    // Closing the main window, the last one, ends the application.
    QApplication::setQuitOnLastWindowClosed(true);

    auto owned = std::make_unique<HostWindow>();
    HostWindow &window = *owned;
    QLibrary library(appLibraryPath());
    auto start = reinterpret_cast<TarvikAppStartFn>(library.resolve(TARVIK_APP_ENTRY_SYMBOL));
    QWidget *content = start ? start(&window, TARVIK_VERSION) : nullptr;
    if (!content) {
        auto *error = new QLabel(QStringLiteral("The application library could not be loaded: %1").arg(library.errorString()),
                                 &window);
        error->setTextFormat(Qt::PlainText);
        error->setAlignment(Qt::AlignCenter);
        content = error;
    }
    window.setCentralWidget(content);
    // A logout, kill or Ctrl-C ends the run through the window's own close.
    new CloseOnSignals(&window);
    // After the content: its own size is the first run's.
    window.restoreFrame();
    window.show();
    if (afterShow)
        QTimer::singleShot(0, &window, [&window, afterShow] { afterShow(window); });
    const int code = app.exec();
    // A run ended while the pilot was being asked (a second signal) leaves
    // waits on that question: the window's end resumes them through the
    // event queue, which must run once more for them to finish.
    owned.reset();
    QCoreApplication::sendPostedEvents();
    return code;
}
