#include "ui/kit/views/qvheli.h"

#include "ui/kit/icons.h"

#include <QPainter>
#include <QtMath>

QVHeliView::QVHeliView(Scheduler &scheduler, QWidget *parent)
    : QWidget(parent)
    , m_timer(scheduler)
{
    setFixedSize(kSize, kSize);
}

void QVHeliView::setMode(HeliMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    updateTimer();
    update();
}

void QVHeliView::setRudder(int rudder)
{
    m_rudder = rudder;
}

void QVHeliView::setRoll(int roll)
{
    if (roll == m_roll)
        return;
    m_roll = roll;
    if (m_mode == HeliMode::translation)
        update();
}

void QVHeliView::setPitch(int pitch)
{
    if (pitch == m_pitch)
        return;
    m_pitch = pitch;
    if (m_mode == HeliMode::translation)
        update();
}

void QVHeliView::showEvent(QShowEvent *event)
{
    if (m_picture.isNull()) {
        // A picture that does not load leaves the view empty. Loaded as a
        // pixmap, it is decoded once and shared by every view from Qt's cache.
        m_picture = QPixmap(assetPath(QStringLiteral("vnplus/setup/heli_transparent.png")));
    }
    updateTimer();
    QWidget::showEvent(event);
}

void QVHeliView::hideEvent(QHideEvent *event)
{
    updateTimer();
    QWidget::hideEvent(event);
}

void QVHeliView::updateTimer()
{
    const bool turn = m_mode == HeliMode::rotation && isVisible();
    if (turn && !m_timer.isActive())
        m_timer.start(heli::kFrameMs, [this] { frame(); });
    else if (!turn && m_timer.isActive())
        m_timer.stop();
}

void QVHeliView::frame()
{
    const double next = heli::stepAngle(m_angle, m_rudder);
    if (next == m_angle)
        return;
    m_angle = next;
    update();
}

void QVHeliView::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QSizeF area = size();
    p.translate(area.width() / 2, area.height() / 2);
    if (m_mode == HeliMode::rotation)
        p.rotate(qRadiansToDegrees(m_angle));
    else
        p.translate(heli::translation(m_roll, m_pitch, area));
    const double s = heli::pictureScale(m_picture.size(), area.width());
    p.scale(s, s);
    p.drawPixmap(QPointF(-m_picture.width() / 2.0, -m_picture.height() / 2.0), m_picture);
}
