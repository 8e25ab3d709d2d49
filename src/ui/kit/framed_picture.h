#pragma once

#include <QColor>
#include <QMargins>
#include <QPixmap>
#include <QWidget>

#include <optional>

// A picture asset in a rounded frame: scaled to fit its box, its corners
// clipped to the frame's curve, over an optional fill.
class FramedPicture : public QWidget
{
    Q_OBJECT

public:
    struct Frame {
        QColor border;
        double borderWidth = 1;
        double radius = 8;
        QMargins padding;
        std::optional<QColor> fill;
    };

    // box: the picture's own box inside the padding; a side of 0 follows
    // the picture's proportions.
    FramedPicture(const QString &asset, QSize box, Frame frame, QWidget *parent = nullptr);

    void setAsset(const QString &asset);
    // The picture's corner radius; without one the frame's, less its border.
    void setPictureRadius(double radius);
    QString asset() const { return m_asset; }
    bool hasPicture() const { return !m_picture.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize pictureBox() const;

    QString m_asset;
    QPixmap m_picture;
    QSize m_box;
    Frame m_frame;
    std::optional<double> m_pictureRadius;
};
