#pragma once

#include "platform/scheduler.h"
#include "ui/kit/prompt_dialog.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

class HomeScreen;
class InterfaceManager;
class QVDeviceManager;
class QvDevice;
class QWidget;
class Scheduler;

// Stands between the window's close and its end. While a device is connected
// over a link, a close first ends what the program started on the device:
// the keep-alive stops, the home screen's pane goes (its pages queue the
// commands that leave their menu points), the queued writes and leaves go
// out in order, and a menu point the device still holds, or whose leave it
// refused, is left. All of it within budgetMs; only then is the link closed
// and the window let go. When the device does not take the leave, the pilot
// is asked first: send it again, or close anyway. A leave still on its way
// when the budget ends asks at once; the question goes, and the close ends,
// when the device then takes it. A link gone meanwhile (a pulled cable)
// carries nothing: the close ends as without a link, without asking.
//
// A firmware upload is not cut: the close waits for its end (done or
// failed, bounded by its own time-outs) and then goes on without the
// reconnect. A close of the pilot's asks meanwhile: wait, or close anyway.
// A close asked for on a signal does not ask: nobody may be there.
//
// A close asked for again while the sequence runs is the same close (the
// sequence ends by itself). The window's own close button is blocked while
// the question shows (it is modal); a close asked for on a signal then
// answers it: "close anyway" for the leave, and for the upload the wait
// without a question.
//
// Signals: whoever closes the window on a signal sets askedBySignalProperty
// on it first. The sequence keeps sameCloseProperty on the window true while
// a further signal belongs to this close (ending what runs on the device
// within the budget, or waiting for an upload the signal's close waits
// for), and false once the pilot is asked or the budget is spent.
class CloseSequence : public QObject
{
    Q_OBJECT

public:
    static constexpr int budgetMs = 2000;
    // How often a wait of the close looks whether what it waits for is over.
    static constexpr int watchMs = 50;
    static constexpr char askedBySignalProperty[] = "closeAskedBySignal";
    static constexpr char sameCloseProperty[] = "closeWindingDown";

    enum class Stage {
        open,    // no close asked for yet
        winding, // ending what runs on the device
        asking,  // the device did not leave its menu: the pilot decides
        closing, // the window may go
    };

    // Watches window's close; home (may be nullptr) is the screen whose pane
    // goes. The others must outlive the sequence.
    CloseSequence(QWidget *window, InterfaceManager &link, QVDeviceManager &devices, HomeScreen *home,
                  Scheduler &scheduler, QObject *parent);

    Stage stage() const { return m_stage; }
    // The question to the pilot while the stage is asking.
    PromptDialog *question() const { return m_question; }

    // Whether the close waits for a firmware upload to end.
    bool waitsForUpload() const { return m_uploadWait; }

    // The question's buttons: close anyway, and send again (the leave) or
    // wait (the upload).
    static constexpr int closeAnywayButton = 0;
    static constexpr int sendAgainButton = 1;
    static constexpr int waitButton = 1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Answer { closeAnyway, sendAgain, left };

    bool hasWorkOnDevice() const;
    bool linkGone() const;
    void setStage(Stage stage);
    // Tells the window whether a further signal belongs to this close.
    void publish();
    QCoro::Task<> windDown();
    // Waits for a firmware upload under way; true when there was one.
    QCoro::Task<bool> waitForUpload();
    QCoro::Task<> askAboutUpload();
    // Whether the device may still hold a menu point: by its own record, or
    // by a leave it refused.
    bool menuPointOpen(const QvDevice *device, bool queueDrained) const;
    QCoro::Task<Answer> askAgain(QPointer<QvDevice> device);
    QCoro::Task<PromptAnswer> ask(QString title, QString text, QString secondButton);
    void takeQuestionAway();
    void letGo();

    QPointer<QWidget> m_window;
    InterfaceManager &m_link;
    QVDeviceManager &m_devices;
    QPointer<HomeScreen> m_home;
    Scheduler &m_scheduler;
    Stage m_stage = Stage::open;
    QPointer<PromptDialog> m_question;
    // Looks, while the pilot is asked, whether the leave was taken after all.
    PeriodicTimer m_watch;
    bool m_bySignal = false;
    bool m_budgetSpent = false;
    bool m_uploadWait = false;
};
