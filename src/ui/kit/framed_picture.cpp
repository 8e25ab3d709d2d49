/*
 * Loads a picture, sizes the widget to it and paints it clipped inside a rounded border. A new
 * asset sets the fixed size from the picture's box plus padding and border, and painting then fits
 * the picture into what is left of the widget.
 */
#include "ui/kit/framed_picture.h"

#include "ui/kit/icons.h"

#include <QPainter>
#include <QPainterPath>

FramedPicture::FramedPicture(const QString &asset, QSize box, Frame frame, QWidget *parent)
    : QWidget(parent)
    , m_box(box)
    , m_frame(std::move(frame))
{
    // Needs m_box and m_frame set already, as it computes the size from them.
    setAsset(asset);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FramedPicture::setAsset(const QString &asset)
{
    // A picture that did not load is tried again even under the same name.
    if (asset == m_asset && !m_picture.isNull())
        return;
    m_asset = asset;
    m_picture = assetPixmap(asset);
    setFixedSize(sizeHint());
    update();
}

QSize FramedPicture::pictureBox() const
{
    // With a 400 by 300 picture, a box of 200 by 0 becomes 200 by 150. Without a picture the
    // proportions are taken as 4 to 3.
    QSize box = m_box;
    const QSize own = m_picture.isNull() ? QSize(4, 3) : m_picture.size();
    if (box.width() <= 0 && box.height() > 0)
        box.setWidth(qRound(double(box.height()) * own.width() / own.height()));
    if (box.height() <= 0 && box.width() > 0)
        box.setHeight(qRound(double(box.width()) * own.height() / own.width()));
    return box;
}

QSize FramedPicture::sizeHint() const
{
    const QMargins &p = m_frame.padding;
    const int border = qCeil(m_frame.borderWidth);
    return pictureBox() + QSize(p.left() + p.right() + 2 * border, p.top() + p.bottom() + 2 * border);
}

void FramedPicture::setPictureRadius(double radius)
{
    m_pictureRadius = radius;
    update();
}

void FramedPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A pen is centred on its path, so half its width is kept inside the widget.
    const double half = m_frame.borderWidth / 2;
    const QRectF outer = QRectF(rect()).adjusted(half, half, -half, -half);
    if (m_frame.fill) {
        QPainterPath back;
        back.addRoundedRect(outer, m_frame.radius, m_frame.radius);
        painter.fillPath(back, *m_frame.fill);
    }
    if (!m_picture.isNull()) {
        const QMargins &p = m_frame.padding;
        const QRectF inner = QRectF(rect()).adjusted(m_frame.borderWidth + p.left(), m_frame.borderWidth + p.top(),
                                                     -m_frame.borderWidth - p.right(), -m_frame.borderWidth - p.bottom());
        QRectF target(QPointF(), QSizeF(m_picture.size()).scaled(inner.size(), Qt::KeepAspectRatio));
        target.moveCenter(inner.center());
        // The picture's corners follow the frame's curve, a little inside it.
        const double radius = m_pictureRadius.value_or(std::max(0.0, m_frame.radius - m_frame.borderWidth));
        QPainterPath clip;
        clip.addRoundedRect(target, radius, radius);
        painter.save();
        painter.setClipPath(clip);
        painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
        painter.restore();
    }
    // Drawn last, so that the border lies over the fill and the picture.
    painter.setPen(QPen(m_frame.border, m_frame.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outer, m_frame.radius, m_frame.radius);
}
