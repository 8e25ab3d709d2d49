#include "host_window.h"

#include "app_entry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QMainWindow>
#include <QTimer>

namespace {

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

int runHost(int argc, char **argv, const std::function<void(QMainWindow &)> &afterShow)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik Flow"));
    QApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tarvik-flow"));
    QApplication::setQuitOnLastWindowClosed(true);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarvik Flow"));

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
    window.show();
    if (afterShow)
        QTimer::singleShot(0, &window, [&window, afterShow] { afterShow(window); });
    return app.exec();
}
