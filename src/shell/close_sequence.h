#pragma once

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
// is asked first: send it again, or close anyway.
//
// A close asked for again while the sequence runs is the same close (the
// sequence ends by itself); while the pilot is asked, it answers "close
// anyway": whoever closes a second time, a session ending, say, does not
// stay for the answer.
class CloseSequence : public QObject
{
    Q_OBJECT

public:
    static constexpr int budgetMs = 2000;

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

    // The question's buttons.
    static constexpr int closeAnywayButton = 0;
    static constexpr int sendAgainButton = 1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hasWorkOnDevice() const;
    QCoro::Task<> windDown();
    // Whether the device may still hold a menu point: by its own record, or
    // by a leave it refused.
    bool menuPointOpen(const QvDevice *device, bool queueDrained) const;
    QCoro::Task<bool> askAgain();
    void letGo();

    QPointer<QWidget> m_window;
    InterfaceManager &m_link;
    QVDeviceManager &m_devices;
    QPointer<HomeScreen> m_home;
    Scheduler &m_scheduler;
    Stage m_stage = Stage::open;
    QPointer<PromptDialog> m_question;
};
