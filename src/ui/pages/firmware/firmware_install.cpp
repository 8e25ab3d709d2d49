// The install sequences of the firmware page: from the catalogue (commission,
// download with retries) and from a local file (read, decode), both ending in
// installImage (header, checks, upload, reconnect, main menu).

#include "ui/pages/firmware/firmware_update_page.h"

#include "device/qvdevice_manager.h"
#include "portal/auth_service.h"
#include "settings/l10n/app_localizations.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/pages/firmware/firmware_context.h"

#include <QFile>

#include <algorithm>

void FirmwareUpdatePage::resetDisplay()
{
    m_loading = true;
    m_updating = false;
    m_progress = 0;
    m_statusText.clear();
    m_fwTargetHardware.reset();
    m_fwVersion.reset();
    m_fwDataVersion.reset();
    m_fwNotes.reset();
    redraw();
}

void FirmwareUpdatePage::endInstall()
{
    m_loading = false;
    m_updating = false;
    m_installing = false;
    redraw();
    Q_EMIT installEnded();
}

void FirmwareUpdatePage::setUpdateProgress(const QString &text, double fraction)
{
    m_updating = true;
    m_progress = std::clamp(fraction, 0.0, 1.0);
    m_statusText = text;
    showCard();
    Q_EMIT progressShown(m_progress, text);
}

QCoro::Task<std::optional<int>> FirmwareUpdatePage::commissionSelected(int catalogueId)
{
    QPointer<FirmwareUpdatePage> self(this);
    QPointer<AuthService> auth = context() ? context()->auth : nullptr;
    if (!auth)
        co_return std::nullopt;
    const QString device = uid();
    const PortalReply reply = co_await auth->network().commissionCatalogEntry(catalogueId, deviceType(), device);
    if (!self || !reply.ok() || reply.status != 200)
        co_return std::nullopt;
    const std::optional<QJsonObject> body = reply.jsonObject();
    if (!body || body->value(QLatin1String("result")) != QJsonValue(true))
        co_return std::nullopt;
    const QJsonValue id = body->value(QLatin1String("customDataId"));
    // A whole number in the id range only; anything else is no id.
    if (!id.isDouble() || id.toDouble() != double(qint64(id.toDouble())) || id.toDouble() <= 0
        || id.toDouble() > double(std::numeric_limits<int>::max()))
        co_return std::nullopt;
    co_return id.toInt();
}

QCoro::Task<void> FirmwareUpdatePage::installSelected()
{
    if (m_installing) {
        tell(texts().fwInstallRunning());
        co_return;
    }
    FirmwareContext *ctx = context();
    if (!m_selectedIndex || !ctx || !ctx->auth || !device())
        co_return;
    QPointer<FirmwareUpdatePage> self(this);
    QPointer<AuthService> auth = ctx->auth;
    Scheduler *clock = device()->scheduler;
    m_installing = true;
    redraw();

    const int position = *m_selectedIndex;
    const QVFirmware entry = m_updates.at(position);
    int dataId = 0;
    if (entry.status == QStringLiteral("done")) {
        dataId = entry.id;
    } else if (entry.status == QStringLiteral("available")) {
        const std::optional<int> commissioned = co_await commissionSelected(entry.id);
        if (!self)
            co_return;
        dataId = commissioned.value_or(0);
    }
    if (dataId == 0 || !auth) {
        endInstall();
        co_return;
    }

    resetDisplay();
    QByteArray image;
    const QString id = uid();
    for (int attempt = 1; attempt <= downloadAttempts; ++attempt) {
        const PortalReply reply = co_await auth->network().getFirmware(dataId, deviceType(), id);
        if (!self)
            co_return;
        if (!reply.ok())
            break; // refused, timed out, cut off: no retry
        if (reply.status == 200 && !reply.body.isEmpty()) {
            image = reply.body;
            break;
        }
        m_waitingToRetry = true;
        co_await clock->sleep(downloadRetryMs);
        if (!self)
            co_return;
        m_waitingToRetry = false;
    }
    if (image.isEmpty()) {
        tell(texts().fwDownloadFailed());
        endInstall();
        co_return;
    }
    if (position < m_updates.size()) {
        m_updates[position].status = QStringLiteral("done");
        m_updates[position].id = dataId;
    }
    redraw();
    co_await installImage(image, /*checkHardware=*/false, /*keepVeil=*/true);
}

QCoro::Task<void> FirmwareUpdatePage::installLocalFile()
{
    if (m_installing) {
        tell(texts().fwInstallRunning());
        co_return;
    }
    const std::optional<QString> path = m_local.selectedPath();
    if (!path || !device())
        co_return;
    m_installing = true;
    resetDisplay();

    QFile file(*path);
    if (!LocalImageList::isImageFile(*path) || !file.open(QIODevice::ReadOnly)) {
        tell(texts().fwFileUnreadable());
        endInstall();
        co_return;
    }
    const std::optional<QByteArray> image = decodeUpdText(file.readAll());
    file.close();
    if (!image) {
        tell(firmwareImageErrorText(FirmwareImageError::InvalidHexText, texts()));
        endInstall();
        co_return;
    }
    co_await installImage(*image, /*checkHardware=*/true, /*keepVeil=*/false);
}

QCoro::Task<void> FirmwareUpdatePage::installImage(QByteArray image, bool checkHardware, bool keepVeil)
{
    QPointer<FirmwareUpdatePage> self(this);
    QPointer<QvDevice> target = device();
    QPointer<QVDeviceManager> devices = context() ? context()->devices : nullptr;
    if (!target) {
        endInstall();
        co_return;
    }
    Scheduler *clock = target->scheduler;

    // An image the device layer would refuse never reaches the bootloader.
    const FirmwareImage parsed = target->parseFirmwareFile(image);
    if (!parsed.ok() || parsed.chunks.isEmpty()) {
        tell(firmwareImageErrorText(parsed.ok() ? FirmwareImageError::NoUnits : parsed.error, texts()));
        endInstall();
        co_return;
    }
    m_fwTargetHardware = target->fwTargetHardware();
    m_fwVersion = target->fwVersion();
    m_fwDataVersion = target->fwDataVersion();
    m_fwNotes = target->fwNotes();
    redraw();

    const AppLocalizations &t = texts();
    if (checkHardware && m_fwTargetHardware && !targetHardwareFits(*m_fwTargetHardware, target->hardware)) {
        // The list is made outside the coroutine's frame, which cannot hold a braced list.
        const auto buttons = [&] { return QList<PromptButton>{{t.cancel()}}; }();
        const QString title = t.fwWrongHardwareTitle();
        const QString text = t.fwWrongHardwareText();
        const QList<PromptField> noFields;
        co_await PromptDialog::ask(this, title, text, noFields, buttons);
        if (self)
            endInstall();
        co_return;
    }
    if (m_fwDataVersion && *m_fwDataVersion != target->dataVersion) {
        const auto buttons = [&] { return QList<PromptButton>{{t.cancel()}, {t.ok()}}; }();
        const QString title = t.fwDataVersionTitle();
        const QString text = t.fwDataVersionText();
        const QList<PromptField> noFields;
        const PromptAnswer answer = co_await PromptDialog::ask(this, title, text, noFields, buttons);
        if (!self)
            co_return;
        if (answer.button != 1 || !target) {
            endInstall();
            co_return;
        }
    }
    if (!keepVeil) {
        m_loading = false;
        redraw();
    }

    // Told even when the page has gone meanwhile.
    const QPointer<QObject> sink = m_sink;
    const auto tellAnyway = [sink](const QString &message) {
        if (auto *to = dynamic_cast<MessageSink *>(sink.data()))
            to->showMessage(message);
    };
    const QString recovery = t.fwBootloaderRecovery();
    const QString refused = firmwareImageErrorText(FirmwareImageError::InvalidHeader, t);
    const QString connecting = t.fwReconnecting();
    const QString done = t.fwDone();
    const QString reconnectFailed = t.fwReconnectFailed();

    // From the first step on, the device may be on its way to its bootloader.
    bool reachedDevice = target->bootloaderOnly();
    // Named, not a temporary of the co_await: GCC 12 destroys such a temporary twice.
    const QvDevice::UploadProgress progress = [self, &reachedDevice](double fraction, const QString &text) {
        reachedDevice = true;
        if (self)
            self->setUpdateProgress(text, fraction);
    };
    const bool uploaded = co_await target->sysSendFirmwareUpdate(image, &texts(), progress);
    if (!uploaded) {
        tellAnyway(reachedDevice ? recovery : refused);
        if (self)
            endInstall();
        co_return;
    }
    if (!self) {
        // The page went during the upload: the device restarts into the new
        // firmware, and the pilot reconnects it.
        tellAnyway(reconnectFailed);
        co_return;
    }
    setUpdateProgress(connecting, 0.99);
    co_await clock->sleep(reconnectWaitMs);
    // The reconnect may replace this page with the new device's screen; the
    // outcome is told either way.
    bool connected = false;
    if (devices)
        connected = co_await devices->connect();
    if (!connected) {
        tellAnyway(reconnectFailed);
        if (self)
            endInstall();
        co_return;
    }
    if (!self)
        co_return;
    setUpdateProgress(done, 1.0);
    co_await clock->sleep(doneWaitMs);
    if (!self)
        co_return;
    endInstall();
    if (devices)
        devices->backToMainMenu();
}
