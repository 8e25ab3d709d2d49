#include "ui/kit/sideways_row.h"

#include <QEvent>
#include <QScrollArea>

#include <algorithm>

SidewaysRow::SidewaysRow(QWidget *parent)
    : QWidget(parent)
    , m_row(new QWidget(this))
{
    // Filled as the scroll area fills the widget it holds.
    m_row->setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize SidewaysRow::sizeHint() const
{
    if (m_scroll)
        return m_scroll->sizeHint();
    // What the scroll area would ask for its row.
    const int line = fontMetrics().height();
    return m_row->sizeHint().boundedTo(QSize(36 * line, 24 * line));
}

QSize SidewaysRow::minimumSizeHint() const
{
    return {0, m_row->sizeHint().height()};
}

bool SidewaysRow::event(QEvent *event)
{
    // The row's content changed what it needs: it may no longer fit, and the
    // layout around this widget asks its size again.
    if (event->type() == QEvent::LayoutRequest) {
        fit();
        updateGeometry();
    }
    return QWidget::event(event);
}

void SidewaysRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}

void SidewaysRow::fit()
{
    if (!m_scroll && width() < std::max(m_row->minimumWidth(), m_row->minimumSizeHint().width())) {
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(true);
        m_scroll->setWidget(m_row);
        if (isVisible())
            m_scroll->show();
    }
    if (m_scroll)
        m_scroll->setGeometry(rect());
    else
        m_row->setGeometry(rect());
}
