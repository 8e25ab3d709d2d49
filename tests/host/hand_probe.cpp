// The desktop host as Tarvik_Flow runs it, with a hand that works its window
// as a pilot would, for the tests that end it from outside. Once the home
// screen shows it prints "shown", then takes one command a line on stdin and
// answers one line on stdout:
//   view            the main view on screen: "connected", "disconnected" or "other"
//   row <text>      opens the drawer and picks its row with that text -> "ok" or "none"
//   press <name>    clicks the button on screen with that accessible name -> "ok" or "none"
//   dialog          the accessible name of the dialog on screen, or "none"
// The end of its input changes nothing: the test ends it.

#include "host_window.h"

#include <QAbstractButton>
#include <QDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

QWidget *shown(QWidget &root, const QString &name)
{
    for (QWidget *w : root.findChildren<QWidget *>(name)) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

void answer(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

QString view(QMainWindow &window)
{
    if (shown(window, QStringLiteral("connectedView")))
        return QStringLiteral("connected");
    if (shown(window, QStringLiteral("connectionRow")))
        return QStringLiteral("disconnected");
    return QStringLiteral("other");
}

bool pickRow(QMainWindow &window, const QString &text)
{
    auto *menu = window.findChild<QAbstractButton *>(QStringLiteral("menuButton"));
    if (!menu)
        return false;
    menu->click();
    QWidget *drawer = window.findChild<QWidget *>(QStringLiteral("homeDrawer"));
    auto *list = drawer ? drawer->findChild<QListWidget *>() : nullptr;
    const QList<QListWidgetItem *> rows = list ? list->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem *>{};
    if (rows.isEmpty())
        return false;
    Q_EMIT list->itemClicked(rows.first());
    return true;
}

bool press(QMainWindow &window, const QString &name)
{
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->isEnabled() && button->accessibleName() == name) {
            button->click();
            return true;
        }
    }
    return false;
}

QString dialog(QMainWindow &window)
{
    for (QDialog *d : window.findChildren<QDialog *>()) {
        if (d->isVisible())
            return d->accessibleName();
    }
    return QStringLiteral("none");
}

void obey(QMainWindow &window, const QString &line)
{
    const QString command = line.section(u' ', 0, 0);
    const QString argument = line.section(u' ', 1);
    const auto ok = [](bool done) { answer(done ? QStringLiteral("ok") : QStringLiteral("none")); };
    if (command == QLatin1String("view"))
        answer(view(window));
    else if (command == QLatin1String("row"))
        ok(pickRow(window, argument));
    else if (command == QLatin1String("press"))
        ok(press(window, argument));
    else if (command == QLatin1String("dialog"))
        answer(dialog(window));
    else
        answer(QStringLiteral("unknown"));
}

void listen(QMainWindow &window)
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &window);
    auto *buffer = new QByteArray;
    QObject::connect(input, &QObject::destroyed, [buffer] { delete buffer; });
    QObject::connect(input, &QSocketNotifier::activated, &window, [&window, input, buffer] {
        char chunk[256];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            input->setEnabled(false);
            return;
        }
        buffer->append(chunk, n);
        qsizetype end;
        while ((end = buffer->indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer->left(end).trimmed());
            buffer->remove(0, end + 1);
            obey(window, line);
        }
    });
}

void whenShown(QMainWindow &window)
{
    if (window.windowHandle() && window.windowHandle()->isExposed() && shown(window, QStringLiteral("homeScreen"))) {
        answer(QStringLiteral("shown"));
        listen(window);
        return;
    }
    QTimer::singleShot(10, &window, [&window] { whenShown(window); });
}

} // namespace

int main(int argc, char **argv)
{
    return runHost(argc, argv, [](QMainWindow &window) { whenShown(window); });
}
