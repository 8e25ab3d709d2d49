#include "ui/pages/firmware/firmware_upload.h"

#include "device/firmware_image.h"
#include "device/qvdevice_manager.h"
#include "settings/l10n/app_localizations.h"
#include "ui/kit/qvwidgets.h"

#include <QDebug>

#include <algorithm>

FirmwareUpload::FirmwareUpload(QWidget *page, QvDevice *device, QVDeviceManager *devices, QObject *messageSink,
                               UpdateProgress facts)
    : QObject(page->window())
    , m_page(page)
    , m_window(page->window())
    , m_device(device)
    , m_devices(devices)
    , m_sink(messageSink)
    , m_progress(std::move(facts))
{
}

QFrame *FirmwareUpload::card() const
{
    return m_card ? m_card->card() : nullptr;
}

QWidget *FirmwareUpload::cover() const
{
    return m_page && !m_reconnecting ? m_page.data() : m_window.data();
}

void FirmwareUpload::report(double fraction, const QString &text)
{
    m_started = true;
    m_progress.fraction = std::clamp(fraction, 0.0, 1.0);
    m_progress.step = text;
    QWidget *over = cover();
    if (m_card && m_card->parentWidget() != over)
        delete m_card;
    if (!m_card && over)
        m_card = new UpdateCard(over);
    if (m_card)
        m_card->showProgress(m_progress);
    Q_EMIT progressed(m_progress.fraction, text);
}

void FirmwareUpload::tell(const QString &message)
{
    if (auto *sink = dynamic_cast<MessageSink *>(m_sink.data()))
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

    // From the first step on, the device may be on its way to its bootloader.
    bool reachedDevice = target->bootloaderOnly();
    // Named, not a temporary of the co_await: GCC 12 destroys such a temporary twice.
    const QvDevice::UploadProgress progress = [self, &reachedDevice](double fraction, const QString &text) {
        reachedDevice = true;
        if (self)
            self->report(fraction, text);
    };
    // The device copies the step texts before it waits.
    const bool uploaded = co_await target->sysSendFirmwareUpdate(image, &textsFor(cover()), progress);
    if (!self)
        co_return false;
    if (!uploaded) {
        const AppLocalizations &t = textsFor(cover());
        tell(reachedDevice ? t.fwBootloaderRecovery() : firmwareImageErrorText(FirmwareImageError::InvalidHeader, t));
        finish();
        co_return false;
    }

    // The reconnect replaces the page: the card goes over the window now.
    m_reconnecting = true;
    report(0.99, textsFor(cover()).fwReconnecting());
    co_await clock->sleep(reconnectWaitMs);
    if (!self)
        co_return false;
    bool connected = false;
    if (m_devices)
        connected = co_await m_devices->connect();
    if (!self)
        co_return false;
    if (!connected) {
        tell(textsFor(cover()).fwReconnectFailed());
        finish();
        co_return false;
    }
    report(1.0, textsFor(cover()).fwDone());
    co_await clock->sleep(doneWaitMs);
    if (!self)
        co_return false;
    finish();
    if (m_devices)
        m_devices->backToMainMenu();
    co_return true;
}
