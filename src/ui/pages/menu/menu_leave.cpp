#include "ui/pages/menu/menu_leave.h"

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

MenuLeave *MenuLeave::of(QWidget *page, QvDevice *device, StandingMessage::Text refusal)
{
    QObject *home = homeOf(page);
    for (MenuLeave *leave : home->findChildren<MenuLeave *>(Qt::FindDirectChildrenOnly)) {
        if (leave->m_device == device && leave->m_state != State::left)
            return leave;
    }
    return new MenuLeave(home, device, refusal);
}

MenuLeave::MenuLeave(QObject *parent, QvDevice *device, StandingMessage::Text refusal)
    : QObject(parent)
    , m_device(device)
    , m_refusal(refusal)
{
    // Without its device there is no output left to worry about.
    connect(device, &QObject::destroyed, this, [this] {
        m_state = State::left;
        showStanding();
        deleteLater();
    });
}

void MenuLeave::send(MenuType type, MenuPoint point)
{
    m_to = {type, point};
    if (m_state != State::sending && m_device)
        (void)run();
}

QCoro::Task<> MenuLeave::run()
{
    const QPointer<MenuLeave> self(this);
    m_state = State::sending;
    const bool left = co_await m_device->sysEnterMenu(m_to.first, m_to.second);
    if (!self || m_state != State::sending)
        co_return;
    m_state = left ? State::left : State::refused;
    showStanding();
    if (left) {
        deleteLater();
        co_return;
    }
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
