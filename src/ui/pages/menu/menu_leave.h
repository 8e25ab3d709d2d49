#pragma once

#include "device/qvdevice.h"
#include "ui/kit/qvwidgets.h"

#include <QObject>
#include <QPointer>

#include <utility>

#include <qcoro/qcorotask.h>

// The way out of a menu point where the device's output follows the stick
// (the failsafe capture's live throttle): the command that leaves it, sent
// until the device takes it or is gone. It outlives the page that sends it:
// it lives beside the page, with the window's message bar, one for each
// device and live point.
//
// The page enters the live point through it as well, so that it sees every
// command of the flow in the order the device takes them: a leave asked for
// while an earlier one is on its way merges into that one only when nothing
// was sent after it, and otherwise follows what was (a new capture's
// enter). When the pilot's last word was a leave, the last point the device
// takes in that flow is therefore out of the live one.
//
// While a page presents the leave, that page tells a refusal (or a missing
// answer) itself and offers to send again. When none does (the page was
// left or removed), the message bar keeps a standing message whose action
// sends the command again, until the device takes it. The leave ends without
// a word when the device is gone, and when it takes any other point than the
// live one (another page entered its own): its output no longer follows the
// stick.
class MenuLeave : public QObject
{
    Q_OBJECT

public:
    // The leave of device's live point (type, point) beside page, made when
    // there is none; refusal is the standing message's text.
    static MenuLeave *of(QWidget *page, QvDevice *device, MenuType type, MenuPoint point,
                         StandingMessage::Text refusal);

    // Sends the device into the live point. A leave asked for while this is
    // on its way is sent after it.
    QCoro::Task<DeviceAnswer> enter();
    // Sends the device to type and point, out of the live point. A leave
    // already on its way with nothing sent after it is not doubled: its
    // answer counts, and a later try goes to the latest type and point.
    void send(MenuType type, MenuPoint point);
    // Sends the last leave again.
    void sendAgain() { send(m_to.first, m_to.second); }

    // page tells a refusal from now on; the standing message goes.
    void present(QObject *page);
    // page no longer tells it: a refusal stands in the message bar.
    void release(QObject *page);
    bool presentedBy(const QObject *page) const { return page && m_presenter == page; }

    bool sending() const { return m_state == State::sending; }
    // The device is still in the live point after the last command: it did
    // not take the leave (or the enter that followed a leave it refused).
    bool refused() const { return m_state == State::refused && m_device; }
    // The device took the live point last, or an enter of it got no answer
    // since: it may drive the output from the stick.
    bool mayBeInside() const;

signals:
    // The device did not take the command (refused or did not answer).
    void notTaken();

private:
    enum class State { idle, sending, refused, left };
    enum class Command { enter, leave };

    MenuLeave(QObject *parent, QvDevice *device, std::pair<MenuType, MenuPoint> live, StandingMessage::Text refusal);
    QCoro::Task<DeviceAnswer> run(Command command, MenuType type, MenuPoint point);
    // Once nothing is on its way: the leave ends when the device is out of
    // the live point; in it, the capture is the page's when the last
    // command was an enter it took, and otherwise the leave was refused.
    void settle();
    // The standing message while nobody presents a refusal, else none.
    void showStanding();

    QPointer<QvDevice> m_device;
    std::pair<MenuType, MenuPoint> m_live;
    StandingMessage::Text m_refusal;
    QPointer<QObject> m_presenter;
    std::pair<MenuType, MenuPoint> m_to{MenuType::NO_MENU, MenuPoint::POINT_A};
    State m_state = State::idle;
    // Commands on their way, the kind sent last and whether the device took it.
    int m_onTheWay = 0;
    Command m_last = Command::leave;
    bool m_lastTaken = false;
    bool m_standing = false;
};
