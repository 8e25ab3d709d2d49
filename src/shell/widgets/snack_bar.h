#pragma once

#include <QLabel>
#include <QQueue>
#include <QString>

#include "platform/scheduler.h"

// Transient status messages at the bottom of the host, one at a time for
// 4 seconds each; messages that arrive meanwhile wait their turn.
class SnackBarQueue : public QLabel
{
    Q_OBJECT
public:
    SnackBarQueue(QWidget *host, Scheduler &scheduler);

    void post(const QString &message);

    // The message on screen, empty when none.
    QString current() const { return m_current; }
    int waiting() const { return int(m_queue.size()); }

    static constexpr int showMs = 4000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNext();
    void place();

    QQueue<QString> m_queue;
    QString m_current;
    SchedulerTimer m_timer;
};
