#include "ui/kit/views/qvheli.h"

#include "ui/kit/icons.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {

// Decoded once for the run and shared by every view: drawn as it is, and
// measured for how far the translation view reaches.
const QImage &heliPicture()
{
    static const QImage picture =
        QImage(assetPath(QStringLiteral("vnplus/setup/heli_transparent.png"))).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

// The painted part of the picture: the smallest rectangle around its pixels
// that are not fully transparent.
QRect paintedPart(const QImage &picture)
{
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Takes a box's place in a layout for a widget that reaches past the box by
// the same margins on every side.
class OverhangingItem : public QWidgetItem
{
public:
    OverhangingItem(QWidget *widget, QSize box, QMargins reach)
        : QWidgetItem(widget)
        , m_box(box)
        , m_reach(reach)
    {
        widget->setFixedSize(box.grownBy(reach));
    }

    QSize sizeHint() const override { return m_box; }
    QSize minimumSize() const override { return m_box; }
    QSize maximumSize() const override { return m_box; }
    Qt::Orientations expandingDirections() const override { return {}; }
    QRect geometry() const override { return widget()->geometry().marginsRemoved(m_reach); }
    void setGeometry(const QRect &rect) override
    {
        if (isEmpty())
            return;
        QRect box(QPoint(), m_box);
        box.moveCenter(rect.center());
        widget()->setGeometry(box.marginsAdded(m_reach));
    }

private:
    QSize m_box;
    QMargins m_reach;
};

} // namespace

QVHeliView::QVHeliView(Scheduler &scheduler, QWidget *parent)
    : QWidget(parent)
    , m_timer(scheduler)
{
    setFixedSize(kSize, kSize);
}

QLayoutItem *QVHeliView::overhangingItem()
{
    // Only as far as the painted part reaches: the view's own pixels are
    // all greyed while it has no data.
    static const QRect painted = paintedPart(heliPicture());
    const QSizeF square(kSize, kSize);
    const QMarginsF r = heli::reach(heliPicture().size(), painted, square);
    const QMargins reach(qCeil(r.left()), qCeil(r.top()), qCeil(r.right()), qCeil(r.bottom()));
    return new OverhangingItem(this, square.toSize(), reach);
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
    // A picture that does not load leaves the view empty.
    m_picture = heliPicture();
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
    // The square the picture moves in, at the view's centre (the view may
    // reach past it, see overhangingItem()).
    const QSizeF area(kSize, kSize);
    p.translate(QRectF(rect()).center());
    if (m_mode == HeliMode::rotation)
        p.rotate(qRadiansToDegrees(m_angle));
    else
        p.translate(heli::translation(m_roll, m_pitch, area));
    const double s = heli::pictureScale(m_picture.size(), area.width());
    p.scale(s, s);
    p.drawImage(QPointF(-m_picture.width() / 2.0, -m_picture.height() / 2.0), m_picture);
}
