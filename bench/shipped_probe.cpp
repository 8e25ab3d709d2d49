// The desktop host as Tarvik_Flow runs it (the real platform services: the
// preferences file, the keyring, libserialport), with a hand for
// bench_shipped_app: once the home screen shows it prints "shown", then takes
// one command a line on stdin and answers on stdout:
//   usb    presses the USB button of the view on screen   -> "ok" or "none"
//   pages  opens every section from the drawer and every page of it, as a
//          pilot would, waiting for each to settle          -> "pages=<n>"
//   open <section> <page>  opens a section from the drawer, then one of its
//          pages, each named by the getter of its text in the catalogue
//          (sectionRcSystem rxFailsafeTitle)            -> "ok" or "none"
//   press <name> <n>  clicks the first button on screen whose accessible
//          name is that text (startScan, sliderPlus) n times in a row
//                                                          -> "ok" or "none"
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
#include <map>
#include <utility>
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

// Whether a text on screen is the catalogue's text of this getter, in
// either language. The host knows libApp by its entry point only: the
// catalogue's own lookup is out of reach, its texts are not.
bool isText(const QString &shown, const QByteArray &getter)
{
    static const std::map<QByteArray, std::pair<const char *, const char *>> texts{
#define TEXT(name, en, de) {#name, {en, de}},
#include "settings/l10n/texts/all.def"
#undef TEXT
    };
    const auto found = texts.find(getter);
    return found != texts.end()
        && (shown == QString::fromUtf8(found->second.first) || shown == QString::fromUtf8(found->second.second));
}

// Activates the drawer's row that shows this text; false when none does.
bool activateRow(QMainWindow &window, const QByteArray &text)
{
    QListWidget *list = drawerList(window);
    for (int row = 0; list && row < list->count(); ++row) {
        if (isText(list->item(row)->text(), text) && (list->item(row)->flags() & Qt::ItemIsEnabled)) {
            activate(list, row);
            return true;
        }
    }
    return false;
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

// Opens a section, then one of its pages, each once the screen settled.
void openPage(QMainWindow &window, const QByteArray &section, const QByteArray &page)
{
    if (!activateRow(window, section)) {
        answer("none");
        return;
    }
    QTimer::singleShot(kSettleMs, &window, [&window, page] {
        if (!activateRow(window, page)) {
            answer("none");
            return;
        }
        QTimer::singleShot(kSettleMs, &window, [] { answer("ok"); });
    });
}

void press(QMainWindow &window, const QByteArray &name, int times)
{
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (button->isVisible() && isText(button->accessibleName(), name)) {
            for (int i = 0; i < times; ++i)
                button->click();
            answer("ok");
            return;
        }
    }
    answer("none");
}

void obey(QMainWindow &window, const QByteArray &command)
{
    const QList<QByteArray> words = command.split(' ');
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
    } else if (words.size() == 3 && words.first() == "open") {
        openPage(window, words.at(1), words.at(2));
    } else if (words.size() == 3 && words.first() == "press") {
        press(window, words.at(1), words.at(2).toInt());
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
