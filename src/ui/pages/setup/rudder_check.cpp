/*
 * Keeps one rudder value in step between the helicopter view and the stick readout. Key steps and
 * values set from outside both pass through setRudder(), which clamps before it stores, so the
 * view and the readout receive the same bounded value.
 */
#include "ui/pages/setup/rudder_check.h"

#include "ui/kit/views/qvheli.h"
#include "ui/pages/setup/setup_rules.h"
#include "ui/pages/setup/stick_readout.h"

#include <QKeyEvent>

RudderCheck::RudderCheck(LiveViewBox *box, QVHeliView *view, StickReadoutRow *readout, QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_view(view)
    , m_readout(readout)
{
    m_view->setMode(HeliMode::rotation);
    setRudder(0);
}

void RudderCheck::setRudder(int rudder)
{
    m_rudder = setup::clampStick(rudder);
    m_view->setRudder(m_rudder);
    m_readout->setValue(m_rudder);
}

bool RudderCheck::handleKey(const QKeyEvent *event)
{
    // Steps start from the clamped value, so presses at full stick do not add up and the opposite
    // key acts at once.
    if (event->key() == Qt::Key_Left)
        setRudder(m_rudder - keyStep);
    else if (event->key() == Qt::Key_Right)
        setRudder(m_rudder + keyStep);
    else
        return false;
    return true;
}
