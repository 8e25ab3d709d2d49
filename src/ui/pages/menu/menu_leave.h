#pragma once

#include "device/qvdevice.h"
#include "ui/kit/qvwidgets.h"

#include <QObject>
#include <QPointer>

#include <utility>

#include <qcoro/qcorotask.h>

// The command that takes the device out of a menu point where its output
// follows the stick (the failsafe capture's live throttle), sent until the
// device takes it or is gone. It outlives the page that sends it: it lives
// beside the page, with the window's message bar, one for each device.
//
// While a page presents the leave, that page tells a refusal (or a missing
// answer) itself and offers to send again. When none does (the page was
// left or removed), the message bar keeps a standing message whose action
// sends the command again, until the device takes it. The device's end
// ends the leave without a word.
class MenuLeave : public QObject
{
    Q_OBJECT

public:
    // The leave of device beside page, made when there is none; refusal is
    // the standing message's text.
    static MenuLeave *of(QWidget *page, QvDevice *device, StandingMessage::Text refusal);

    // Sends the device to type and point. A command already on its way is
    // not doubled: its answer counts, and a later try goes to the latest
    // type and point.
    void send(MenuType type, MenuPoint point);
    // Sends the last command again.
    void sendAgain() { send(m_to.first, m_to.second); }

    // page tells a refusal from now on; the standing message goes.
    void present(QObject *page);
    // page no longer tells it: a refusal stands in the message bar.
    void release(QObject *page);
    bool presentedBy(const QObject *page) const { return page && m_presenter == page; }

    bool sending() const { return m_state == State::sending; }
    // The device did not take the last command and is still there.
    bool refused() const { return m_state == State::refused && m_device; }

signals:
    // The device did not take the command (refused or did not answer).
    void notTaken();

private:
    enum class State { idle, sending, refused, left };

    MenuLeave(QObject *parent, QvDevice *device, StandingMessage::Text refusal);
    QCoro::Task<> run();
    // The standing message while nobody presents a refusal, else none.
    void showStanding();

    QPointer<QvDevice> m_device;
    StandingMessage::Text m_refusal;
    QPointer<QObject> m_presenter;
    std::pair<MenuType, MenuPoint> m_to{MenuType::NO_MENU, MenuPoint::POINT_A};
    State m_state = State::idle;
    bool m_standing = false;
};
