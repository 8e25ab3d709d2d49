/*
 * Slides a panel in from one edge of a host widget over a half-dark layer that covers the whole
 * host. open() and close() only set the open flag and start one shared geometry animation; its
 * finish handler hides the widget after a closing slide. An event filter on the host keeps the
 * layer and a resting panel fitted to it.
 */
#include "ui/kit/side_panel.h"

#include "settings/theme_colors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

SidePanel::SidePanel(QWidget *host, Edge edge, int extent)
    : QWidget(host), m_edge(edge), m_extent(extent), m_panel(new QWidget(this)),
      m_slide(new QPropertyAnimation(m_panel, "geometry", this))
{
    m_panel->setObjectName(QStringLiteral("sidePanel"));
    m_panel->setAutoFillBackground(true);
    m_panel->setBackgroundRole(QPalette::Window);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_slide->setDuration(slideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // Stopping the animation by hand emits no finished(), so a reopening during the closing slide
    // neither hides nor deletes the widget.
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        if (m_open)
            return;
        hide();
        if (m_deleteWhenClosed)
            deleteLater();
    });
    host->installEventFilter(this);
    hide();
}

// The panel's layout takes over the new content as a child; the old one is deleted from the event
// loop, and null just clears.
void SidePanel::setContent(QWidget *content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        m_panel->layout()->addWidget(content);
}

QRect SidePanel::panelRect(bool shown) const
{
    const int hostW = parentWidget()->width();
    const int hostH = parentWidget()->height();
    switch (m_edge) {
    case Edge::Start: {
        const int w = qMin(m_extent, hostW);
        return QRect(shown ? 0 : -w, 0, w, hostH);
    }
    case Edge::End: {
        const int w = qMin(m_extent, hostW);
        return QRect(shown ? hostW - w : hostW, 0, w, hostH);
    }
    // With extent 500 in a 1000 x 600 host, the height is min(500, 400) = 400 and the width 640,
    // so x is 180 and y goes from 600 to 200.
    case Edge::Bottom: {
        const int h = qMin(m_extent, hostH * 2 / 3);
        const int w = qMin(hostW, 640);
        return QRect((hostW - w) / 2, shown ? hostH - h : hostH, w, h);
    }
    }
    return {};
}

bool SidePanel::sliding() const
{
    return m_slide->state() == QAbstractAnimation::Running;
}

void SidePanel::open()
{
    if (m_open)
        return;
    m_open = true;
    setGeometry(parentWidget()->rect());
    show();
    raise();
    m_slide->stop();
    m_slide->setStartValue(panelRect(false));
    m_slide->setEndValue(panelRect(true));
    m_slide->start();
    m_panel->setFocus();
    if (m_content)
        m_content->setFocus();
}

void SidePanel::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_slide->stop();
    // Starts where the panel is now, so closing halfway through the opening slide does not jump.
    m_slide->setStartValue(m_panel->geometry());
    m_slide->setEndValue(panelRect(false));
    m_slide->start();
    // Emitted as the slide starts, while the panel is still on screen.
    Q_EMIT closed();
}

bool SidePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        if (m_slide->state() != QAbstractAnimation::Running)
            m_panel->setGeometry(panelRect(m_open));
    }
    return QWidget::eventFilter(watched, event);
}

void SidePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::withOpacity(ThemeColors::black, 0.4));
}

void SidePanel::mousePressEvent(QMouseEvent *event)
{
    // Presses the content leaves unhandled also arrive here, hence the check.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void SidePanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
