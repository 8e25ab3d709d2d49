#pragma once

#include "platform/scheduler.h"

#include <QWidget>

class QLabel;

// A page's own warning, floating over the bottom of the page: a red warning
// icon and the text in red on the surface colour, for a few seconds. Being
// the page's own, hiding it never touches another message.
class WarningBar : public QWidget
{
    Q_OBJECT

public:
    WarningBar(Scheduler &scheduler, QWidget *page);

    void showText(const QString &text);
    void dismiss();
    QString text() const;

    static constexpr int showMs = 5000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QLabel *m_icon;
    QLabel *m_text;
    SchedulerTimer m_timer;
};
