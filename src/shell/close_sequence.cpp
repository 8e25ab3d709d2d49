#include "shell/close_sequence.h"

#include "device/qvdevice_manager.h"
#include "link/interface_manager.h"
#include "settings/l10n/app_localizations.h"
#include "shell/home_screen.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/kit/qvwidgets.h"
#include "ui/pages/menu/menu_leave.h"

#include <QCloseEvent>
#include <QWidget>

CloseSequence::CloseSequence(QWidget *window, InterfaceManager &link, QVDeviceManager &devices, HomeScreen *home,
                             Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_link(link)
    , m_devices(devices)
    , m_home(home)
    , m_scheduler(scheduler)
{
    if (window)
        window->installEventFilter(this);
}

bool CloseSequence::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close)
        return false;
    switch (m_stage) {
    case Stage::closing:
        return false;
    case Stage::open:
        if (!hasWorkOnDevice()) {
            m_stage = Stage::closing;
            return false;
        }
        m_stage = Stage::winding;
        (void)windDown();
        break;
    case Stage::winding:
        break;
    case Stage::asking:
        if (m_question)
            m_question->press(closeAnywayButton);
        break;
    }
    event->ignore();
    return true;
}

bool CloseSequence::hasWorkOnDevice() const
{
    return m_devices.device() && (m_link.isSerialOpen() || m_link.isBLEConnected());
}

QCoro::Task<> CloseSequence::windDown()
{
    const QPointer<CloseSequence> self(this);
    const QPointer<QvDevice> device = m_devices.device();
    // Nothing new starts: no keep-alive, no screen. The pages leave as they go.
    device->stopPingTimer();
    if (m_home) {
        m_home->setEnabled(false);
        m_home->closePane();
    }
    const bool drained = co_await m_link.drained(budgetMs);
    if (!self)
        co_return;
    bool out = !menuPointOpen(device, drained);
    if (!out && drained)
        out = co_await device->sysEnterMenu(MenuType::NO_MENU, MenuPoint::POINT_A);
    while (self && !out && device) {
        if (!co_await askAgain())
            break;
        if (!self || !device)
            break;
        out = co_await device->sysEnterMenu(MenuType::NO_MENU, MenuPoint::POINT_A);
    }
    if (!self)
        co_return;
    m_stage = Stage::closing;
    co_await m_link.dispose();
    if (self)
        letGo();
}

bool CloseSequence::menuPointOpen(const QvDevice *device, bool queueDrained) const
{
    if (!device)
        return false;
    // Also a point whose enter got no answer: the device may have taken it.
    if (device->mayBeInMenu())
        return true;
    if (!m_home)
        return false;
    for (const MenuLeave *leave : m_home->findChildren<MenuLeave *>(Qt::FindDirectChildrenOnly)) {
        // A leave still on its way past the budget is not known to be taken.
        if (leave->refused() || (!queueDrained && leave->sending()))
            return true;
    }
    return false;
}

QCoro::Task<bool> CloseSequence::askAgain()
{
    const QPointer<CloseSequence> self(this);
    const AppLocalizations &t = textsFor(this);
    m_stage = Stage::asking;
    const QString title = t.closeLeaveRefusedTitle();
    QList<PromptButton> buttons;
    buttons.append({t.closeAnyway(), true});
    buttons.append({t.sendAgain(), false});
    std::function<void(PromptDialog &)> setUp = [this, title](PromptDialog &dialog) {
        dialog.setAccessibleName(title);
        // Only its two buttons answer it.
        dialog.setDismissable(false);
        m_question = &dialog;
    };
    const PromptAnswer answer
        = co_await PromptDialog::ask(m_window, title, t.closeLeaveRefused(), {}, std::move(buttons), std::move(setUp));
    if (!self)
        co_return false;
    m_stage = Stage::winding;
    co_return answer.button == sendAgainButton;
}

void CloseSequence::letGo()
{
    // From the event loop: a close asked for inside the close being handled
    // would be dropped.
    m_scheduler.callLater(0, this, [this] {
        if (m_window)
            m_window->close();
    });
}
