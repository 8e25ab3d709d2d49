/*
 * Paints a three-quarter arc turned by an endless animation that runs only between a show and a
 * hide event.
 */
#include "shell/widgets/busy_ring.h"

#include "settings/theme_colors.h"

#include <QPainter>
#include <QVariantAnimation>

BusyRing::BusyRing(int diameter, QWidget *parent) : QWidget(parent), m_spin(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    setAccessibleName(QStringLiteral("…"));
    m_spin->setStartValue(0);
    m_spin->setEndValue(360);
    m_spin->setDuration(1100);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void BusyRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 64 px ring gets a stroke of 64 / 12 = 5; below 36 px the floor of 3 takes over.
    const int stroke = qMax(3, width() / 12);
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    painter.setPen(QPen(ThemeColors::primary, stroke, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree and grow anticlockwise, so the minus turns the arc
    // clockwise: 90 gives -1440.
    const int start = -m_spin->currentValue().toInt() * 16;
    painter.drawArc(box, start, 270 * 16);
}

void BusyRing::showEvent(QShowEvent *event)
{
    m_spin->start();
    QWidget::showEvent(event);
}

void BusyRing::hideEvent(QHideEvent *event)
{
    m_spin->stop();
    QWidget::hideEvent(event);
}
