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

QString appLibraryPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libApp.so"));
    return QFileInfo::exists(beside) ? beside : QStringLiteral("App");
}

} // namespace

int runHost(int argc, char **argv, const std::function<void(QMainWindow &)> &afterShow)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik Flow"));
    QApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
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
