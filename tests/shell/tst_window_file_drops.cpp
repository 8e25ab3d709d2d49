/*
 * Sends drag and drop events straight to a QWidget with a WindowFileDrops attached, then checks
 * what the listeners recorded and whether the window accepted the events. Each test builds its own
 * window, drops object and listeners, so nothing carries over. mimeOf() makes the payload,
 * sendEnter() and sendDrop() deliver it synchronously, and the assertions read the listener's
 * lists right afterwards without spinning an event loop.
 */
#include "shell/desktop_platform.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QWidget>

namespace {

struct RecordingListener final : FileDropListener {
    void fileDragHover(bool over) override { hovers.append(over); }
    void filesDropped(const QStringList &paths) override { drops.append(paths); }
    QList<bool> hovers;
    // One entry per drop, so size() counts drops and not files.
    QList<QStringList> drops;
};

std::unique_ptr<QMimeData> mimeOf(const QList<QUrl> &urls)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(urls);
    return mime;
}

bool sendEnter(QWidget &window, const QMimeData *mime)
{
    // The event keeps only a raw pointer to the mime data, so the caller's unique_ptr has to
    // outlive this call.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    return enter.isAccepted();
}

bool sendDrop(QWidget &window, const QMimeData *mime)
{
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Starts unaccepted, so a true result can only come from the handling inside sendEvent().
    drop.setAccepted(false);
    QCoreApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

} // namespace

class TestWindowFileDrops : public QObject
{
    Q_OBJECT
private slots:
    void windowAcceptsDropsOnlyWhileSomeoneListens()
    {
        QWidget window;
        WindowFileDrops drops(&window);
        QVERIFY(!window.acceptDrops());
        RecordingListener a, b;
        drops.addListener(&a);
        drops.addListener(&b);
        QVERIFY(window.acceptDrops());
        // One listener is left, so the window must still accept drops; switching them off at every
        // removal would fail here.
        drops.removeListener(&a);
        QVERIFY(window.acceptDrops());
        drops.removeListener(&b);
        QVERIFY(!window.acceptDrops());
    }

    void dropHandsOverLocalPathsInOrder()
    {
        QWidget window;
        WindowFileDrops drops(&window);
        RecordingListener listener;
        drops.addListener(&listener);
        // The web address in the middle has to be left out. The other two would swap places if
        // sorted, so the comparison below also catches a changed order.
        const auto mime = mimeOf({QUrl::fromLocalFile(QStringLiteral("/tmp/b.upd")),
                                  QUrl(QStringLiteral("https://example.org/a.upd")),
                                  QUrl::fromLocalFile(QStringLiteral("/tmp/a folder"))});
        QVERIFY(sendEnter(window, mime.get()));
        QCOMPARE(listener.hovers, QList<bool>{true});
        QVERIFY(sendDrop(window, mime.get()));
        // The false comes from the drop itself, as no leave event was sent.
        QCOMPARE(listener.hovers, (QList<bool>{true, false}));
        QCOMPARE(listener.drops.size(), 1);
        QCOMPARE(listener.drops.first(), (QStringList{QStringLiteral("/tmp/b.upd"), QStringLiteral("/tmp/a folder")}));
    }

    void dragWithoutLocalFilesIsRefused()
    {
        QWidget window;
        WindowFileDrops drops(&window);
        RecordingListener listener;
        drops.addListener(&listener);
        const auto remote = mimeOf({QUrl(QStringLiteral("https://example.org/a.upd"))});
        QVERIFY(!sendEnter(window, remote.get()));
        QVERIFY(!sendDrop(window, remote.get()));
        auto text = std::make_unique<QMimeData>();
        // Looks like a path but is plain text, not a URL, so it must not count as a file.
        text->setText(QStringLiteral("/tmp/a.upd"));
        QVERIFY(!sendEnter(window, text.get()));
        QVERIFY(listener.hovers.isEmpty());
        QVERIFY(listener.drops.isEmpty());
    }

    void leavingEndsTheHover()
    {
        QWidget window;
        WindowFileDrops drops(&window);
        RecordingListener listener;
        drops.addListener(&listener);
        const auto mime = mimeOf({QUrl::fromLocalFile(QStringLiteral("/tmp/a.upd"))});
        QVERIFY(sendEnter(window, mime.get()));
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&window, &leave);
        QCOMPARE(listener.hovers, (QList<bool>{true, false}));
        QVERIFY(listener.drops.isEmpty());
    }

    void aRemovedListenerHearsNothing()
    {
        QWidget window;
        WindowFileDrops drops(&window);
        RecordingListener kept, removed;
        drops.addListener(&kept);
        drops.addListener(&removed);
        drops.removeListener(&removed);
        const auto mime = mimeOf({QUrl::fromLocalFile(QStringLiteral("/tmp/a.upd"))});
        // The results are ignored here; the one drop recorded by kept shows that the events
        // arrived, which gives the empty lists of removed their meaning.
        sendEnter(window, mime.get());
        sendDrop(window, mime.get());
        QCOMPARE(kept.drops.size(), 1);
        QVERIFY(removed.hovers.isEmpty());
        QVERIFY(removed.drops.isEmpty());
    }
};

QTEST_MAIN(TestWindowFileDrops)
#include "tst_window_file_drops.moc"
