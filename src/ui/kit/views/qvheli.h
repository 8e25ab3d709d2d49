#pragma once

#include "ui/kit/views/qvheli_geometry.h"
#include "platform/scheduler.h"

#include <QImage>
#include <QLayoutItem>
#include <QWidget>

// A top view of the helicopter that follows the sticks: in rotation mode it
// spins with the rudder (tail checks), in translation mode roll and pitch
// shift it (cyclic direction check). It turns only while it is on screen.
class QVHeliView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 200;

    explicit QVHeliView(Scheduler &scheduler, QWidget *parent = nullptr);

    void setMode(HeliMode mode);
    void setRudder(int rudder);
    void setRoll(int roll);
    void setPitch(int pitch);

    HeliMode mode() const { return m_mode; }
    double angle() const { return m_angle; }
    bool isTurning() const { return m_timer.isActive(); }
    bool hasPicture() const { return !m_picture.isNull(); }

    QSize sizeHint() const override { return QSize(kSize, kSize); }

    // The view for a layout: the item takes the place of the view's square
    // while the view reaches past it on every side, so that the shifted or
    // turned picture is drawn whole rather than cut at the square's edge.
    // Widgets stacked above the view draw over the picture where they meet.
    QLayoutItem *overhangingItem();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateTimer();
    void frame();

    PeriodicTimer m_timer;
    HeliMode m_mode = HeliMode::rotation;
    int m_rudder = 0;
    int m_roll = 0;
    int m_pitch = 0;
    double m_angle = 0;
    QImage m_picture;
};
