/*
 * Lays a translucent black sheet over the parent, optionally with a spinner. It starts hidden;
 * cover() sizes, raises and focuses it, and an event filter on the parent keeps the size right
 * afterwards.
 */
#include "ui/kit/veil.h"

#include "settings/theme_colors.h"

#include <QEvent>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

Veil::Veil(Shade shade, bool spinner, QWidget *parent) : QWidget(parent), m_shade(shade)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Clicks stop here: the veil is a widget of its own over the parent's content.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setFocusPolicy(Qt::StrongFocus);
    if (spinner) {
        auto *layout = new QVBoxLayout(this);
        m_spinner = new QProgressBar(this);
        // An empty range makes the bar show endless motion instead of a percentage.
        m_spinner->setRange(0, 0);
        m_spinner->setTextVisible(false);
        m_spinner->setFixedWidth(120);
        m_spinner->setAccessibleName(QStringLiteral("busy"));
        layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    }
    hide();
    if (parent)
        parent->installEventFilter(this);
}

void Veil::cover(bool on)
{
    if (on) {
        if (parentWidget())
            setGeometry(parentWidget()->rect());
        // Siblings created after the veil would otherwise be stacked above it.
        raise();
        show();
        // Key presses would otherwise still reach the covered widget that had the focus.
        setFocus();
    } else {
        hide();
    }
}

bool Veil::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void Veil::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor shade = ThemeColors::black;
    shade.setAlphaF(m_shade == Shade::Faint ? 0.12f : 0.45f);
    painter.fillRect(rect(), shade);
}
