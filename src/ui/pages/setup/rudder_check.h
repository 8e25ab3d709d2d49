#pragma once

#include <QObject>

class LiveViewBox;
class QKeyEvent;
class QVHeliView;
class StickReadoutRow;

// The "Check control" box of the tail steps: the helicopter from above,
// turning with the live rudder stick, and the stick's readout below it.
class RudderCheck : public QObject
{
    Q_OBJECT

public:
    RudderCheck(LiveViewBox *box, QVHeliView *view, StickReadoutRow *readout, QObject *parent);

    int rudder() const { return m_rudder; }
    // Clamped to full stick.
    void setRudder(int rudder);
    // Arrow left and right move the stick by one step, standing in for the
    // radio in demo mode; true when the key was one of them.
    bool handleKey(const QKeyEvent *event);

    LiveViewBox *box() const { return m_box; }
    QVHeliView *view() const { return m_view; }
    StickReadoutRow *readout() const { return m_readout; }

    static constexpr int keyStep = 50;

private:
    LiveViewBox *m_box;
    QVHeliView *m_view;
    StickReadoutRow *m_readout;
    int m_rudder = 0;
};
