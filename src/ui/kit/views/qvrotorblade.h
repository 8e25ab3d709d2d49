#pragma once

#include "ui/kit/views/qvrotorblade_geometry.h"

#include <QWidget>

// The cross-section of a rotor blade tilted by a pitch angle over a dashed
// base line. The measuring form lifts it by the throw value and marks the
// angle between chord and base line, with its half angle as label.
class QVRotorBlade : public QWidget
{
    Q_OBJECT

public:
    explicit QVRotorBlade(double size = 200, QWidget *parent = nullptr);

    void setAngle(double degrees);
    void setMeasureMode(bool measure);
    void setValue(int value);
    void setDark(bool dark);

    double angle() const { return m_angle; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    template<typename T>
    void change(T &field, T value);

    double m_size;
    double m_angle = 0;
    bool m_measure = false;
    int m_value = 0;
    bool m_dark = false;
};
