#include "ui/kit/prompt_dialog.h"
#include "ui/kit/screen_wait.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

namespace {

// What a waiter saw when it went on.
struct Resumed {
    bool resumed = false;
    bool answered = false;
    // Whether the dialog's parent still existed then: a waiter that goes on
    // while the parent is being destroyed finds it still set.
    bool parentThere = false;
};

QCoro::Task<void> waitForDialog(QWidget *parent, Resumed *seen)
{
    QPointer<QWidget> watched = parent;
    auto *dialog = new QDialog(parent);
    dialog->open();
    UntilAnsweredOrGone closed(dialog, &QDialog::finished);
    const bool answered = co_await closed;
    *seen = {true, answered, !watched.isNull()};
}

QList<PromptButton> okButton()
{
    return {{QStringLiteral("OK")}};
}

QCoro::Task<void> askOver(QWidget *parent, Resumed *seen)
{
    QPointer<QWidget> watched = parent;
    const PromptAnswer answer = co_await PromptDialog::ask(parent, QStringLiteral("Title"), {}, {}, okButton());
    *seen = {true, answer.button.has_value(), !watched.isNull()};
}

} // namespace

// Waiting for a screen to answer: the waiter goes on when it answers, and
// when it goes away with its parent, never inside the parent's destruction.
class TstScreenWait : public QObject
{
    Q_OBJECT

private slots:
    void answerResumesTheWaiter()
    {
        QWidget parent;
        Resumed seen;
        QCoro::Task<void> waiting = waitForDialog(&parent, &seen);
        QVERIFY(!seen.resumed);
        parent.findChild<QDialog *>()->accept();
        QVERIFY(seen.resumed);
        QVERIFY(seen.answered);
    }

    void parentDestroyedWithTheScreenOpen_data()
    {
        QTest::addColumn<bool>("prompt");
        QTest::newRow("dialog") << false;
        QTest::newRow("prompt") << true;
    }

    void parentDestroyedWithTheScreenOpen()
    {
        QFETCH(bool, prompt);
        auto *parent = new QWidget;
        Resumed seen;
        QCoro::Task<void> waiting = prompt ? askOver(parent, &seen) : waitForDialog(parent, &seen);
        QVERIFY(parent->findChild<QDialog *>()->isVisible());
        delete parent;
        QVERIFY2(!seen.resumed, "resumed inside the parent's destruction");
        QCoreApplication::processEvents();
        QVERIFY(seen.resumed);
        QVERIFY(!seen.answered);
        QVERIFY(!seen.parentThere);
    }
};

QTEST_MAIN(TstScreenWait)
#include "tst_screen_wait.moc"
