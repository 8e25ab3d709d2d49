#pragma once

#include "ui/kit/device_page.h"
#include "platform/scheduler.h"
#include "ui/pages/backup/reset_dialogs.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QPushButton;
class QVDeviceManager;

// Backup & Restore: the factory reset of the connected device. A
// confirmation, a countdown of five seconds that can be aborted, the reset
// command, the warning not to fly, and a reconnect that returns to the main
// menu. Leaving the page during the countdown aborts it; nothing is sent
// once the page is gone. When the command could not go out, the pilot is
// told so: the device was not reset.
class FactoryResetPage : public DevicePage
{
    Q_OBJECT

public:
    enum class Step { idle, confirming, counting, sending, completed, reconnecting, failed };
    static constexpr int kCountdownSeconds = 5;
    static constexpr int kTickMs = 1000;
    // How long the countdown shows 0 after the command went out.
    static constexpr int kAfterResetMs = 1000;

    FactoryResetPage(QvDevice *device, QWidget *parent);
    ~FactoryResetPage() override;
    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    void onPageExit() override;

    Step step() const { return m_step; }
    QPushButton *resetButton() const { return m_resetButton; }
    // The dialog of the current step, while it is open.
    QDialog *openDialog() const { return m_dialog && m_dialog->isVisible() ? m_dialog.data() : nullptr; }

    // The steps behind the buttons.
    void askToReset();
    void startCountdown();
    void abortCountdown();

private:
    void openStepDialog(QDialog *dialog);
    void tick();
    QCoro::Task<> sendReset();
    void showCompleted();
    void showFailed();
    // Closes the countdown and opens the dialog of the step that follows it.
    void endCountdown(Step step, QDialog *next, std::function<void()> whenClosed);
    QCoro::Task<> reconnect();
    void backToIdle();

    QPointer<QVDeviceManager> m_manager;
    QPushButton *m_resetButton;
    QPointer<QDialog> m_dialog;
    QPointer<ResetCountdownDialog> m_countdown;
    std::unique_ptr<SchedulerTimer> m_timer;
    Step m_step = Step::idle;
};
