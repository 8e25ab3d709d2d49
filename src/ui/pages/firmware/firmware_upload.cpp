#include "ui/pages/firmware/firmware_upload.h"

#include "device/firmware_image.h"
#include "device/qvdevice_manager.h"
#include "settings/l10n/app_localizations.h"
#include "ui/kit/qvwidgets.h"

#include <QDebug>

#include <algorithm>

FirmwareUpload::FirmwareUpload(QWidget *page, QvDevice *device, QVDeviceManager *devices, UpdateProgress facts)
    : QObject(page->window())
    , m_window(page->window())
    , m_device(device)
    , m_devices(devices)
    // The page's sink, kept: the page may go before the upload ends.
    , m_sink(dynamic_cast<QObject *>(MessageSink::of(page)))
    , m_progress(std::move(facts))
{
}

QFrame *FirmwareUpload::card() const
{
    return m_card ? m_card->card() : nullptr;
}

void FirmwareUpload::report(double fraction, const QString &text)
{
    m_progress.fraction = std::clamp(fraction, 0.0, 1.0);
    m_progress.step = text;
    showCard();
    Q_EMIT progressed(m_progress.fraction, text);
}

void FirmwareUpload::showCard()
{
    if (!m_card && m_window)
        m_card = new UpdateCard(m_window);
    if (m_card)
        m_card->showProgress(m_progress);
}

void FirmwareUpload::tell(const QString &message)
{
    if (MessageSink *sink = MessageSink::of(m_sink))
        sink->showMessage(message);
    else
        qDebug().noquote() << message;
}

void FirmwareUpload::finish()
{
    delete m_card;
    deleteLater();
}

QCoro::Task<bool> FirmwareUpload::run(QByteArray image)
{
    QPointer<FirmwareUpload> self(this);
    const QPointer<QvDevice> target = m_device;
    if (!target) {
        finish();
        co_return false;
    }
    Scheduler *clock = target->scheduler;
    // The card covers the window before the device hears the first command.
    showCard();

    // From the first step on, the device may be on its way to its bootloader.
    bool reachedDevice = target->bootloaderOnly();
    // Named, not a temporary of the co_await: GCC 12 destroys such a temporary twice.
    const QvDevice::UploadProgress progress = [self, &reachedDevice](double fraction, const QString &text) {
        reachedDevice = true;
        if (self)
            self->report(fraction, text);
    };
    // The device copies the step texts before it waits.
    const bool uploaded = co_await target->sysSendFirmwareUpdate(image, &textsFor(m_window), progress);
    if (!self)
        co_return false;
    if (!uploaded) {
        const AppLocalizations &t = textsFor(m_window);
        tell(reachedDevice ? t.fwBootloaderRecovery() : firmwareImageErrorText(FirmwareImageError::InvalidHeader, t));
        finish();
        co_return false;
    }

    if (m_endWithoutReconnect) {
        finish();
        co_return false;
    }
    report(0.99, textsFor(m_window).fwReconnecting());
    co_await clock->sleep(reconnectWaitMs);
    if (!self)
        co_return false;
    if (m_endWithoutReconnect) {
        finish();
        co_return false;
    }
    bool connected = false;
    if (m_devices)
        connected = co_await m_devices->connect();
    if (!self)
        co_return false;
    if (!connected) {
        tell(textsFor(m_window).fwReconnectFailed());
        finish();
        co_return false;
    }
    report(1.0, textsFor(m_window).fwDone());
    co_await clock->sleep(doneWaitMs);
    if (!self)
        co_return false;
    finish();
    if (m_devices)
        m_devices->backToMainMenu();
    co_return true;
}
