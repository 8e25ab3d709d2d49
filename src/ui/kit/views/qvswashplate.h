#pragma once

#include "ui/kit/views/qvswashplate_geometry.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QPainter;

// The swashplate seen from above: the ring with the servo arms, numbered;
// or, in limit mode, the arms over a ring coloured by the swashplate limit
// whose inner circle shrinks as the limit grows.
struct SwashplatePainter2D {
    QList<SwashplatePoint> points;
    double rotation = 0;
    bool limitMode = false;
    int ringValue = 0;
    QColor labelColor;

    void paint(QPainter &painter, QSizeF area) const;
};

// A drawing area for a SwashplatePainter2D.
class QVSwashplateView : public QWidget
{
    Q_OBJECT

public:
    explicit QVSwashplateView(QWidget *parent = nullptr);

    void setPainter(const SwashplatePainter2D &painter);

    QSize sizeHint() const override { return QSize(360, 180); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SwashplatePainter2D m_painter;
};
