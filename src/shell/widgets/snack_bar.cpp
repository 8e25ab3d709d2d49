#include "shell/widgets/snack_bar.h"

#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"

#include <QEvent>

SnackBarQueue::SnackBarQueue(QWidget *host, Scheduler &scheduler) : QLabel(host), m_timer(scheduler)
{
    setObjectName(QStringLiteral("snackBar"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(14);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    host->installEventFilter(this);
    QLabel::hide();
}

void SnackBarQueue::post(const QString &message)
{
    if (message.isEmpty())
        return;
    m_queue.enqueue(message);
    if (!m_timer.isActive())
        showNext();
}

void SnackBarQueue::showNext()
{
    if (m_queue.isEmpty()) {
        m_current.clear();
        QLabel::hide();
        return;
    }
    m_current = m_queue.dequeue();
    // Inverse colours of the theme, so the bar stands out on either.
    const bool dark = currentTheme(this).dark;
    setStyleSheet(QStringLiteral("QLabel#snackBar { background: %1; color: %2; border-radius: 8px; }")
                      .arg((dark ? ThemeColors::grey200 : ThemeColors::grey900).name(),
                           (dark ? ThemeColors::grey900 : ThemeColors::white).name()));
    setText(m_current);
    setAccessibleName(m_current);
    place();
    QLabel::show();
    raise();
    m_timer.start(showMs, [this] { showNext(); });
}

void SnackBarQueue::place()
{
    const QWidget *host = parentWidget();
    const int width = qMin(host->width() - 32, 640);
    setFixedWidth(qMax(width, 100));
    adjustSize();
    move((host->width() - this->width()) / 2, host->height() - height() - 16);
}

bool SnackBarQueue::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}
