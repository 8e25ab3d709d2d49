#pragma once

// The firmware page on the manual clock: a device over the fake link (which
// knows the bootloader), the device manager for the reconnect, the run's
// account session against the local portal stand-in, and the application's
// part for the page (language, messages, file picker, window drops).

#include "device/qvdevice_manager.h"
#include "portal/auth_service.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/pages/account/login_screen.h"
#include "ui/pages/firmware/firmware_context.h"
#include "ui/pages/firmware/firmware_update_page.h"
#include "ui/pages/firmware/local_image_view.h"

#include "coro_test.h"
#include "menu_page_rig.h"
#include "sim/sim_firmware.h"

#include "../../../portal/portal_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

class RecordingFilePicker final : public FilePicker
{
public:
    void pickFiles(const QString &, const QStringList &filters, std::function<void(QStringList)> done) override
    {
        lastFilters = filters;
        done(answer);
    }
    QStringList answer;
    QStringList lastFilters;
};

inline const QString kPilot = QStringLiteral("pilot@example.com");
inline const QString kPilotPassword = QStringLiteral("Sup3r-Secret!");
inline const QString kUid = QStringLiteral("0a0b0c0d0e0f101112131415");

// The visible prompt with this title, or nullptr.
inline PromptDialog *openPrompt(const QString &title = {})
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<PromptDialog *>(w);
        if (dialog && dialog->isVisible() && (title.isEmpty() || dialog->windowTitle() == title))
            return dialog;
    }
    return nullptr;
}

class FirmwarePageRig : public FakeQvDevice
{
public:
    explicit FirmwarePageRig(PortalFixture &portal, std::optional<QStringList> pins = std::nullopt,
                             const QString &language = QStringLiteral("en"))
        : host(language)
    {
        QVDeviceManager::setDemoMode(false);
        device = std::make_unique<QvDevice>(Hardware::VNPLUS, QVVersion{5, 9, 0}, QStringLiteral("2.0"), kUid,
                                            link.connectCode, im.get(), &scheduler);
        devices = std::make_unique<QVDeviceManager>(im.get(), &scheduler);
        auth = std::make_unique<AuthService>(portal.endpoint(pins), scheduler, preferences, credentials,
                                             [] { return QVDeviceManager::demoMode(); });
        context = new FirmwareContext(&host);
        context->auth = auth.get();
        context->settings = &settings;
        context->devices = devices.get();
        context->filePicker = &picker;
        context->fileDrops = &drops;
        context->firmwareFolder = folder.path() + QStringLiteral("/firmware");
        context->demoLogin = QStringLiteral("demo");
        context->demoPassword = QStringLiteral("demo-password");
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        host.resize(700, 760);
    }
    ~FirmwarePageRig()
    {
        delete page;
        // Requests still on the line (the menu exit of the return to the main
        // menu) answer or time out before the link goes.
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            scheduler.advance(100);
        }
        QVDeviceManager::setDemoMode(false);
    }

    void useLocalFiles(bool local)
    {
        (void)settings.setFirmwareUpdateSource(local ? FirmwareUpdateSource::local : FirmwareUpdateSource::cloud);
    }

    FirmwareUpdatePage *makePage()
    {
        page = new FirmwareUpdatePage(device.get(), &host);
        host.layout()->addWidget(page);
        host.show();
        QObject::connect(page, &FirmwareUpdatePage::progressShown, page,
                         [this](double f, const QString &text) { steps.append({f, text}); });
        return page;
    }

    // Runs real events, and what the manual clock has due now (replies are
    // handed on through it), until pred holds; the clock does not move.
    bool spin(const std::function<bool()> &pred, int ms = 10000)
    {
        return spinUntil([&] {
            scheduler.advance(0);
            return pred();
        }, ms);
    }

    // Logs in through the form and waits for the check (and its dialogs) to begin.
    bool logIn()
    {
        LoginScreen *login = page->loginScreen();
        if (!login)
            return false;
        login->loginField()->setText(kPilot);
        login->passwordField()->setText(kPilotPassword);
        login->loginButton()->click();
        return spin([this] { return auth->loggedIn(); });
    }

    // Waits, on real events only, until the stand-in has heard n commands of a name.
    bool heard(PortalFixture &portal, const QString &name, int n = 1, int ms = 10000)
    {
        return spin([&] { return portal.requestsNamed(name).size() >= n; }, ms);
    }

    bool installEnded(int ms = 10000)
    {
        return spin([this] { return page && !page->installing(); }, ms);
    }

    // After Install: waits on real events until the image reaches the
    // device (the first progress step), the install ends or a prompt opens.
    bool toDevice()
    {
        return spin([this] { return !steps.isEmpty() || !page->installing() || openPrompt() != nullptr; });
    }

    // Moves the manual clock in steps while real events run, until pred holds.
    bool advanceUntil(const std::function<bool()> &pred, qint64 maxMs)
    {
        for (qint64 spent = 0; spent <= maxMs; spent += 50) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            if (pred())
                return true;
            scheduler.advance(50);
        }
        return pred();
    }

    int resets() const { return link.count(SysCommand::CMDReset); }

    MenuPageHost host;
    std::unique_ptr<QVDeviceManager> devices;
    std::unique_ptr<AuthService> auth;
    FirmwareContext *context;
    RecordingFilePicker picker;
    FakeFileDrops drops;
    QTemporaryDir folder;
    QPointer<FirmwareUpdatePage> page;
    QList<QPair<double, QString>> steps;
};
