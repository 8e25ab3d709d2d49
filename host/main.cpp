#include "app_entry.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QMainWindow>

namespace {

QString appLibraryPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libApp.so"));
    return QFileInfo::exists(beside) ? beside : QStringLiteral("App");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik Flow"));
    QApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarvik Flow"));
    window.resize(1100, 760);

    QLibrary library(appLibraryPath());
    auto start = reinterpret_cast<TarvikAppStartFn>(library.resolve(TARVIK_APP_ENTRY_SYMBOL));
    QWidget *content = start ? start(&window, TARVIK_VERSION) : nullptr;
    if (!content) {
        auto *error = new QLabel(QStringLiteral("The application library could not be loaded: %1").arg(library.errorString()), &window);
        error->setTextFormat(Qt::PlainText);
        error->setAlignment(Qt::AlignCenter);
        content = error;
    }
    window.setCentralWidget(content);
    window.show();
    return app.exec();
}
