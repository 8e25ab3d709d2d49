#include "ui/pages/menu/menu_leave.h"

#include "device/qvdevice_manager.h"
#include "settings/l10n/app_localizations.h"

#include <QDebug>
#include <QWidget>

namespace {

// Where the leave lives: with the message bar above page, which outlives
// every page, or else on page's window.
QObject *homeOf(QWidget *page)
{
    if (auto *sink = dynamic_cast<QObject *>(MessageSink::of(page)))
        return sink;
    return page->window();
}

} // namespace

MenuLeave *MenuLeave::of(QWidget *page, QvDevice *device, MenuType type, MenuPoint point,
                         StandingMessage::Text refusal)
{
    QObject *home = homeOf(page);
    const std::pair live{type, point};
    for (MenuLeave *leave : home->findChildren<MenuLeave *>(Qt::FindDirectChildrenOnly)) {
        if (leave->m_device == device && leave->m_live == live && leave->m_state != State::left)
            return leave;
    }
    return new MenuLeave(home, device, live, refusal);
}

MenuLeave::MenuLeave(QObject *parent, QvDevice *device, std::pair<MenuType, MenuPoint> live,
                     StandingMessage::Text refusal)
    : QObject(parent)
    , m_device(device)
    , m_live(live)
    , m_refusal(refusal)
{
    // Without its device there is no output left to worry about.
    connect(device, &QObject::destroyed, this, [this] {
        m_state = State::left;
        showStanding();
        deleteLater();
    });
    // Another point taken (another page's own) ends a refusal that stands.
    connect(device, &QvDevice::currentMenuChanged, this, &MenuLeave::settle);
}

QCoro::Task<DeviceAnswer> MenuLeave::enter()
{
    return run(Command::enter, m_live.first, m_live.second);
}

void MenuLeave::send(MenuType type, MenuPoint point)
{
    m_to = {type, point};
    if (m_onTheWay > 0 && m_last == Command::leave)
        return;
    m_state = State::sending;
    (void)run(Command::leave, type, point);
}

QCoro::Task<DeviceAnswer> MenuLeave::run(Command command, MenuType type, MenuPoint point)
{
    const QPointer<MenuLeave> self(this);
    const QPointer<QvDevice> device = m_device;
    ++m_onTheWay;
    m_last = command;
    const DeviceAnswer answer = device ? co_await device->sysEnterMenu(type, point) : DeviceAnswer::none();
    if (!self)
        co_return answer;
    --m_onTheWay;
    // Answers come in the order the commands went: the last one's is the last.
    m_lastTaken = answer;
    settle();
    co_return answer;
}

bool MenuLeave::mayBeInside() const
{
    if (!m_device)
        return false;
    // The demo device has no controller behind it: an enter without an
    // answer reached nothing.
    if (QVDeviceManager::demoMode())
        return m_device->currentMenuType() == m_live.first && m_device->currentMenuPoint() == m_live.second;
    return m_device->mayBeAt(m_live.first, m_live.second);
}

void MenuLeave::settle()
{
    if (m_onTheWay > 0 || m_state == State::left)
        return;
    if (!mayBeInside()) {
        m_state = State::left;
        showStanding();
        deleteLater();
        return;
    }
    if (m_last == Command::enter && m_lastTaken) {
        m_state = State::idle;
        return;
    }
    m_state = State::refused;
    showStanding();
    Q_EMIT notTaken();
}

void MenuLeave::present(QObject *page)
{
    m_presenter = page;
    showStanding();
}

void MenuLeave::release(QObject *page)
{
    if (m_presenter != page)
        return;
    m_presenter = nullptr;
    showStanding();
}

void MenuLeave::showStanding()
{
    const bool stand = refused() && !m_presenter;
    if (stand == m_standing)
        return;
    m_standing = stand;
    MessageSink *sink = MessageSink::of(this);
    if (!sink) {
        if (stand)
            qDebug().noquote() << (textsFor(this).*m_refusal)();
        return;
    }
    if (stand)
        sink->showStandingMessage(this, {m_refusal, &AppLocalizations::sendAgain, [this] { sendAgain(); }});
    else
        sink->withdrawMessage(this);
}
