/*
 * Runs the factory reset as a chain of steps kept in m_step. The button opens the confirmation, a
 * Yes starts the countdown, and tick() counts down until sendReset() sends the command; its result
 * opens the completed or the failed dialog. Closing the completed dialog reconnects, closing the
 * failed one returns to idle. The dialogs are opened without blocking, so the flow moves on
 * through their finished signals, the timer and two coroutines, and the step tells late callbacks
 * that their moment has passed.
 */
#include "ui/pages/backup/factory_reset_page.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "device/qvdevice_manager.h"
#include "ui/kit/icons.h"
#include "ui/pages/backup/reset_dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

FactoryResetPage::FactoryResetPage(QvDevice *device, QWidget *parent)
    : DevicePage(device, parent)
    , m_manager(device ? device->manager() : nullptr)
    , m_resetButton(new QPushButton)
{
    // Without a device there is no timer, and startCountdown() then refuses to run. The later uses
    // of m_timer are reached through a started countdown, so they need no check of their own.
    if (device)
        m_timer = std::make_unique<SchedulerTimer>(*device->scheduler);

    QLabel *intro = textLabel([](const AppLocalizations &t) { return t.backupIntro(); });
    intro->setAlignment(Qt::AlignCenter);
    column()->addWidget(intro);
    column()->addSpacing(12);

    auto *box = new QVContainer(kBoxWidth, QMargins(16, 16, 16, 16), 2);
    column()->addWidget(box, 0, Qt::AlignHCenter);
    QLabel *heading = textLabel([](const AppLocalizations &t) { return t.factorySettings(); });
    QFont bold = heading->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    heading->setFont(bold);
    box->addWidget(heading);
    box->column()->addSpacing(8);

    m_resetButton->setIcon(lineIcon(QStringLiteral("warning"), ThemeColors::yellow));
    m_resetButton->setFixedWidth(220);
    styleAsResetButton(m_resetButton);
    box->column()->addWidget(m_resetButton, 0, Qt::AlignHCenter);
    onRetranslate([this](const AppLocalizations &t) {
        m_resetButton->setText(t.resetDevice());
        m_resetButton->setAccessibleName(t.resetDevice());
    });
    connect(m_resetButton, &QPushButton::clicked, this, &FactoryResetPage::askToReset);

    setHelp([](const AppLocalizations &t) { return t.backupHelp(); }, QStringLiteral("BackupRestore"));
}

FactoryResetPage::~FactoryResetPage() = default;

QString FactoryResetPage::title(const AppLocalizations &texts)
{
    return texts.sectionBackupRestore();
}

void FactoryResetPage::onPageExit()
{
    // Once the step is sending, leaving no longer stops anything: the command may already be out.
    if (m_step == Step::counting)
        abortCountdown();
}

void FactoryResetPage::openStepDialog(QDialog *dialog)
{
    m_dialog = dialog;
    dialog->open();
}

void FactoryResetPage::askToReset()
{
    // A click while a reset is under way is ignored; the button works again after backToIdle().
    if (m_step != Step::idle || !device())
        return;
    m_step = Step::confirming;
    auto *dialog = new ResetConfirmDialog(this);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (m_step != Step::confirming)
            return;
        if (result == QDialog::Accepted)
            startCountdown();
        else
            backToIdle();
    });
    openStepDialog(dialog);
}

void FactoryResetPage::startCountdown()
{
    if (!m_timer)
        return;
    m_step = Step::counting;
    m_countdown = new ResetCountdownDialog(kCountdownSeconds, this);
    connect(m_countdown, &QDialog::finished, this, [this](int result) {
        // Just the Abort button gets through here: endCountdown() closes with Accepted, and
        // abortCountdown() has left the counting step before it closes the dialog.
        if (result == QDialog::Rejected && m_step == Step::counting)
            abortCountdown();
    });
    openStepDialog(m_countdown);
    // With 5 seconds the ticks show 4, 3, 2, 1 and 0, one per kTickMs, so the command goes out
    // about five seconds after the dialog opens.
    m_timer->start(kTickMs, [this] { tick(); });
}

void FactoryResetPage::abortCountdown()
{
    if (m_step != Step::counting)
        return;
    m_timer->stop();
    // Must come before done(): that emits finished, whose handler would otherwise call this method
    // again.
    backToIdle();
    if (m_countdown)
        m_countdown->done(QDialog::Rejected);
}

void FactoryResetPage::tick()
{
    if (m_step != Step::counting || !m_countdown)
        return;
    const int remaining = m_countdown->remaining() - 1;
    m_countdown->setRemaining(remaining);
    if (remaining > 0)
        m_timer->start(kTickMs, [this] { tick(); });
    else
        sendReset();
}

QCoro::Task<> FactoryResetPage::sendReset()
{
    // The page can be destroyed while the command is awaited; after the await no member may be
    // touched until this pointer has been checked.
    QPointer<FactoryResetPage> self(this);
    // Set before the await, so that onPageExit() and abortCountdown() do nothing from here on.
    m_step = Step::sending;
    // The demo's device is simulated: there is nothing to send it, and the
    // reconnect makes it anew with its defaults.
    bool sent = QVDeviceManager::demoMode();
    // Without a device sent stays false, which ends in the failed dialog.
    if (!sent && device())
        sent = co_await device()->sysSendResetData();
    if (!self)
        co_return;
    if (!sent) {
        showFailed();
        co_return;
    }
    m_timer->start(kAfterResetMs, [this] { showCompleted(); });
}

void FactoryResetPage::showCompleted()
{
    endCountdown(Step::completed, new ResetCompleteDialog(this), [this] { reconnect(); });
}

void FactoryResetPage::showFailed()
{
    endCountdown(Step::failed, new ResetFailedDialog(this), [this] { backToIdle(); });
}

void FactoryResetPage::endCountdown(Step step, QDialog *next, std::function<void()> whenClosed)
{
    // Accepted keeps the countdown's finished handler from taking this for an abort.
    if (m_countdown)
        m_countdown->done(QDialog::Accepted);
    m_step = step;
    connect(next, &QDialog::finished, this, std::move(whenClosed));
    openStepDialog(next);
}

QCoro::Task<> FactoryResetPage::reconnect()
{
    QPointer<FactoryResetPage> self(this);
    // A copy in the coroutine, since m_manager goes with the page while the connection is awaited.
    const QPointer<QVDeviceManager> manager = m_manager;
    m_step = Step::reconnecting;
    bool connected = false;
    if (manager)
        connected = co_await manager->connect();
    // The new device replaces this page's: the page may be gone by now.
    if (connected && manager) {
        manager->backToMainMenu();
        co_return;
    }
    if (!self)
        co_return;
    // The page outlived a failed attempt, so it becomes usable again and the pilot can start over.
    backToIdle();
    showMessage(texts().resetReconnectFailed());
}

void FactoryResetPage::backToIdle()
{
    m_step = Step::idle;
}
