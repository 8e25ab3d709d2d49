#include "shell/close_sequence.h"

#include "device/qvdevice_manager.h"
#include "link/interface_manager.h"
#include "settings/l10n/app_localizations.h"
#include "shell/home_screen.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/kit/qvwidgets.h"
#include "ui/pages/firmware/firmware_upload.h"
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
    , m_watch(scheduler)
{
    if (window)
        window->installEventFilter(this);
}

bool CloseSequence::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close)
        return false;
    const bool bySignal = m_window->property(askedBySignalProperty).toBool();
    m_window->setProperty(askedBySignalProperty, QVariant());
    switch (m_stage) {
    case Stage::closing:
        return false;
    case Stage::open:
        if (!hasWorkOnDevice()) {
            setStage(Stage::closing);
            return false;
        }
        m_bySignal = bySignal;
        m_scheduler.callLater(budgetMs, this, [this] {
            m_budgetSpent = true;
            publish();
        });
        setStage(Stage::winding);
        (void)windDown();
        break;
    case Stage::winding:
        if (bySignal) {
            m_bySignal = true;
            publish();
        } else if (m_uploadWait && !m_bySignal) {
            // The pilot closes again while the upload runs on: ask again.
            (void)askAboutUpload();
        }
        break;
    case Stage::asking:
        if (!bySignal || !m_question)
            break;
        if (m_uploadWait) {
            // The session ends: the upload is waited for without a question.
            m_bySignal = true;
            m_question->press(waitButton);
        } else {
            m_question->press(closeAnywayButton);
        }
        break;
    }
    event->ignore();
    return true;
}

bool CloseSequence::hasWorkOnDevice() const
{
    return m_devices.device() && !linkGone();
}

bool CloseSequence::linkGone() const
{
    return !m_link.isSerialOpen() && !m_link.isBLEConnected();
}

void CloseSequence::setStage(Stage stage)
{
    m_stage = stage;
    publish();
}

void CloseSequence::publish()
{
    if (!m_window)
        return;
    const bool same = m_stage == Stage::winding && (!m_budgetSpent || (m_uploadWait && m_bySignal));
    m_window->setProperty(sameCloseProperty, same);
}

QCoro::Task<> CloseSequence::windDown()
{
    const QPointer<CloseSequence> self(this);
    const QPointer<QvDevice> device = m_devices.device();
    // Nothing new starts: no keep-alive, no screen. The pages leave as they go.
    device->stopPingTimer();
    const bool uploaded = co_await waitForUpload();
    if (!self)
        co_return;
    // After an upload the device restarts: it holds no menu point.
    bool out = uploaded;
    if (!out) {
        if (m_home) {
            m_home->setEnabled(false);
            m_home->closePane();
        }
        const bool drained = co_await m_link.drained(budgetMs);
        if (!self)
            co_return;
        out = !menuPointOpen(device, drained);
        if (!out && drained && !linkGone())
            out = co_await device->sysEnterMenu(MenuType::NO_MENU, MenuPoint::POINT_A);
    }
    // Over a link that is gone nothing can be sent again.
    while (self && !out && device && !linkGone()) {
        const Answer answer = co_await askAgain(device);
        if (!self || !device || answer == Answer::closeAnyway)
            break;
        if (answer == Answer::left)
            out = true;
        else if (!linkGone())
            out = co_await device->sysEnterMenu(MenuType::NO_MENU, MenuPoint::POINT_A);
    }
    if (!self)
        co_return;
    setStage(Stage::closing);
    co_await m_link.dispose();
    if (self)
        letGo();
}

QCoro::Task<bool> CloseSequence::waitForUpload()
{
    const QPointer<CloseSequence> self(this);
    if (!m_window)
        co_return false;
    const QList<FirmwareUpload *> uploads = m_window->findChildren<FirmwareUpload *>();
    for (FirmwareUpload *upload : uploads)
        upload->endWithoutReconnect();
    if (uploads.isEmpty() || !m_link.flowRunning())
        co_return false;
    m_uploadWait = true;
    publish();
    if (!m_bySignal)
        (void)askAboutUpload();
    // The upload ends by itself, done or failed: each unit has its time-out.
    while (self && m_uploadWait && m_link.flowRunning())
        co_await m_scheduler.sleep(watchMs);
    if (!self)
        co_return true;
    m_uploadWait = false;
    takeQuestionAway();
    co_return true;
}

QCoro::Task<> CloseSequence::askAboutUpload()
{
    if (m_question)
        co_return;
    const QPointer<CloseSequence> self(this);
    const AppLocalizations &t = textsFor(this);
    const PromptAnswer answer = co_await ask(t.closeUploadRunningTitle(), t.closeUploadRunning(), t.waitForUpdate());
    if (!self)
        co_return;
    if (m_stage == Stage::asking)
        setStage(Stage::winding);
    if (answer.button == closeAnywayButton)
        m_uploadWait = false;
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

QCoro::Task<CloseSequence::Answer> CloseSequence::askAgain(QPointer<QvDevice> device)
{
    const QPointer<CloseSequence> self(this);
    const AppLocalizations &t = textsFor(this);
    // A leave still on its way may yet be taken: the question then goes.
    // The timer is the sequence's: a frame resumed at the end of the run
    // holds nothing of the clock.
    m_watch.start(watchMs, [this, device] {
        if (m_link.idle() && !menuPointOpen(device, true))
            takeQuestionAway();
    });
    const PromptAnswer answer = co_await ask(t.closeLeaveRefusedTitle(), t.closeLeaveRefused(), t.sendAgain());
    if (!self)
        co_return Answer::closeAnyway;
    m_watch.stop();
    setStage(Stage::winding);
    if (answer.button == sendAgainButton)
        co_return Answer::sendAgain;
    if (!answer.button && m_link.idle() && !menuPointOpen(device, true))
        co_return Answer::left;
    co_return Answer::closeAnyway;
}

QCoro::Task<PromptAnswer> CloseSequence::ask(QString title, QString text, QString secondButton)
{
    const AppLocalizations &t = textsFor(this);
    setStage(Stage::asking);
    QList<PromptButton> buttons;
    buttons.append({t.closeAnyway(), true});
    buttons.append({std::move(secondButton), false});
    std::function<void(PromptDialog &)> setUp = [this, title](PromptDialog &dialog) {
        dialog.setAccessibleName(title);
        // Only its two buttons answer it.
        dialog.setDismissable(false);
        m_question = &dialog;
    };
    co_return co_await PromptDialog::ask(m_window, title, std::move(text), {}, std::move(buttons), std::move(setUp));
}

void CloseSequence::takeQuestionAway()
{
    // Closed with no button: what it asked about is settled.
    if (m_question)
        m_question->done(QDialog::Rejected);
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
