// The desktop host as Tarvik_Flow runs it (the real platform services: the
// preferences file, the keyring, libserialport), with a hand for
// bench_shipped_app: once the home screen shows it prints "shown", then takes
// one command a line on stdin and answers on stdout:
//   usb    presses the USB button of the view on screen   -> "ok" or "none"
//   pages  opens every section from the drawer and every page of it, as a
//          pilot would, waiting for each to settle          -> "pages=<n>"
// It ends at the end of its input.

#include "host_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

// Long enough for a page to slide in, enter its menu point and load.
constexpr int kSettleMs = 400;

QWidget *shown(QMainWindow &window, const char *name)
{
    for (QWidget *w : window.findChildren<QWidget *>(QLatin1String(name))) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

// The drawer's rows, whatever it shows (sections, or the pages of one).
QListWidget *drawerList(QMainWindow &window)
{
    for (QWidget *w : window.findChildren<QWidget *>(QStringLiteral("homeDrawer"))) {
        if (auto *list = w->findChild<QListWidget *>())
            return list;
    }
    return nullptr;
}

void activate(QListWidget *list, int row)
{
    QMetaObject::invokeMethod(list, "itemClicked", Q_ARG(QListWidgetItem *, list->item(row)));
}

// Walks the sections from section on, each page of each; calls done with the
// pages shown.
class PageWalk : public QObject
{
public:
    PageWalk(QMainWindow &window, std::function<void(int)> done)
        : QObject(&window), m_window(window), m_done(std::move(done))
    {
        nextSection();
    }

private:
    // The enabled section rows of the main list: between the device info
    // (first) and the settings (last).
    QList<int> sectionRows(QListWidget *list) const
    {
        QList<int> rows;
        for (int row = 1; row + 1 < list->count(); ++row) {
            if (list->item(row)->flags() & Qt::ItemIsEnabled)
                rows.append(row);
        }
        return rows;
    }

    void later(std::function<void()> step) { QTimer::singleShot(kSettleMs, this, std::move(step)); }

    void nextSection()
    {
        QListWidget *list = drawerList(m_window);
        const QList<int> rows = list ? sectionRows(list) : QList<int>{};
        if (m_section >= rows.size()) {
            m_done(m_pages);
            deleteLater();
            return;
        }
        activate(list, rows.at(m_section++));
        later([this] { nextPage(1); });
    }

    // The section's first page shows on opening; the drawer now lists its pages.
    void nextPage(int page)
    {
        ++m_pages;
        QListWidget *list = drawerList(m_window);
        if (list && page < list->count()) {
            activate(list, page);
            later([this, page] { nextPage(page + 1); });
            return;
        }
        // Back on the device's main view before the next section.
        if (auto *back = m_window.findChild<QAbstractButton *>(QStringLiteral("drawerBack")))
            back->click();
        later([this] { nextSection(); });
    }

    QMainWindow &m_window;
    std::function<void(int)> m_done;
    int m_section = 0;
    int m_pages = 0;
};

void answer(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void obey(QMainWindow &window, const QByteArray &command)
{
    if (command == "usb") {
        QWidget *row = shown(window, "connectionRow");
        auto *button = row ? row->findChild<QAbstractButton *>(QStringLiteral("serialButton")) : nullptr;
        if (!button) {
            answer("none");
            return;
        }
        button->click();
        answer("ok");
    } else if (command == "pages") {
        new PageWalk(window, [](int pages) { answer(qPrintable(QStringLiteral("pages=%1").arg(pages))); });
    } else {
        answer("unknown");
    }
}

void listen(QMainWindow &window)
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &window);
    auto *buffer = new QByteArray;
    QObject::connect(input, &QSocketNotifier::activated, &window, [&window, input, buffer] {
        char chunk[256];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            input->setEnabled(false);
            delete buffer;
            window.close();
            return;
        }
        buffer->append(chunk, n);
        qsizetype end;
        while ((end = buffer->indexOf('\n')) >= 0) {
            const QByteArray command = buffer->left(end).trimmed();
            buffer->remove(0, end + 1);
            obey(window, command);
        }
    });
}

void whenShown(QMainWindow &window)
{
    if (window.windowHandle() && window.windowHandle()->isExposed() && shown(window, "homeScreen")) {
        answer("shown");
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
