#pragma once

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QQueue>
#include <QString>

#include "platform/scheduler.h"
#include "ui/kit/qvwidgets.h"

class QPushButton;

// A standing message on the snack bar's spot: its text and the button of its
// action, in the snack bar's colours, until its owner withdraws it or ends.
class StandingMessageBar : public QFrame
{
    Q_OBJECT
public:
    StandingMessageBar(QObject *owner, StandingMessage message, QWidget *host);

    QObject *owner() const { return m_owner; }
    QString text() const;
    QPushButton *actionButton() const { return m_button; }

    // Texts in the current language, colours of the current theme.
    void refresh();

private:
    QPointer<QObject> m_owner;
    StandingMessage m_message;
    QLabel *m_label;
    QPushButton *m_button;
};

// Transient status messages at the bottom of the host, one at a time for
// 4 seconds each; messages that arrive meanwhile wait their turn. Standing
// messages stay at the bottom, the transient ones above them.
class SnackBarQueue : public QLabel
{
    Q_OBJECT
public:
    SnackBarQueue(QWidget *host, Scheduler &scheduler);

    void post(const QString &message);

    // The message on screen, empty when none.
    QString current() const { return m_current; }
    int waiting() const { return int(m_queue.size()); }

    // Shows message until owner withdraws it or is destroyed, in place of
    // owner's earlier one.
    void stand(QObject *owner, const StandingMessage &message);
    void withdraw(QObject *owner);
    // The standing messages on screen, the oldest (lowest) first.
    QList<StandingMessageBar *> standing() const;

    // The strip at the host's bottom that the standing messages take (0
    // without any), so that the host can keep its content clear of it.
    int standingHeight() const { return m_standingHeight; }

    static constexpr int showMs = 4000;

signals:
    void standingHeightChanged(int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNext();
    void place();

    QQueue<QString> m_queue;
    QString m_current;
    SchedulerTimer m_timer;
    QList<QPointer<StandingMessageBar>> m_standing;
    int m_standingHeight = 0;
};
