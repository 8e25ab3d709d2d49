// The install sequences of the firmware page: from the catalogue (commission,
// download with retries) and from a local file (read, decode), both ending in
// installImage (header, checks, then the upload, which outlives the page).

#include "ui/pages/firmware/firmware_update_page.h"

#include "device/firmware_image.h"
#include "device/qvdevice_manager.h"
#include "settings/l10n/app_localizations.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/pages/firmware/firmware_context.h"

#include <QFile>

void FirmwareUpdatePage::endInstall()
{
    m_loading = false;
    m_installing = false;
    m_upload.clear();
    redraw();
    Q_EMIT installEnded();
}

QCoro::Task<void> FirmwareUpdatePage::installSelected()
{
    if (m_installing) {
        tell(texts().fwInstallRunning());
        co_return;
    }
    if (!m_selectedIndex || !device())
        co_return;
    QPointer<FirmwareUpdatePage> self(this);
    Scheduler *clock = device()->scheduler;
    m_installing = true;
    redraw();

    const int position = *m_selectedIndex;
    const QVFirmware entry = m_updates.at(position);
    qint64 dataId = 0;
    if (entry.status == QStringLiteral("done")) {
        dataId = entry.id;
    } else if (entry.status == QStringLiteral("available")) {
        const std::optional<qint64> commissioned =
            co_await DevicePortal::commission(network(), portalDevice(), entry.id);
        if (!self)
            co_return;
        dataId = commissioned.value_or(0);
    }
    if (dataId == 0) {
        endInstall();
        co_return;
    }

    m_loading = true;
    redraw();
    QByteArray image;
    for (int attempt = 1; attempt <= downloadAttempts; ++attempt) {
        const FirmwareDownload download = co_await DevicePortal::download(network(), portalDevice(), dataId);
        if (!self)
            co_return;
        if (download.failed)
            break; // refused, timed out, cut off: no retry
        if (!download.image.isEmpty()) {
            image = download.image;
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
    m_loading = true;
    redraw();

    QFile file(*path);
    if (!LocalImageList::isImageFile(*path) || !file.open(QIODevice::ReadOnly)) {
        tell(texts().fwFileUnreadable());
        endInstall();
        co_return;
    }
    const UpdText decoded = decodeUpdText(file.readAll());
    file.close();
    if (!decoded.ok()) {
        tell(decoded.errorText(texts()));
        endInstall();
        co_return;
    }
    co_await installImage(decoded.bytes, /*checkHardware=*/true, /*keepVeil=*/false);
}

QCoro::Task<void> FirmwareUpdatePage::installImage(QByteArray image, bool checkHardware, bool keepVeil)
{
    QPointer<FirmwareUpdatePage> self(this);
    QPointer<QvDevice> target = device();
    if (!target) {
        endInstall();
        co_return;
    }

    // An image the device layer would refuse never reaches the bootloader.
    const FirmwareImage parsed = target->parseFirmwareFile(image);
    if (!parsed.ok() || parsed.chunks.isEmpty()) {
        tell(firmwareImageErrorText(parsed.ok() ? FirmwareImageError::NoUnits : parsed.error, texts()));
        endInstall();
        co_return;
    }
    UpdateProgress facts;
    facts.targetHardware = target->fwTargetHardware();
    facts.version = target->fwVersion();
    facts.dataVersion = target->fwDataVersion();
    facts.notes = target->fwNotes();

    const AppLocalizations &t = texts();
    if (checkHardware && facts.targetHardware && !targetHardwareFits(*facts.targetHardware, target->hardware)) {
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
    if (facts.dataVersion && *facts.dataVersion != target->dataVersion) {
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

    FirmwareContext *ctx = context();
    auto *upload = new FirmwareUpload(this, target, ctx ? ctx->devices : nullptr, m_sink, facts);
    m_upload = upload;
    connect(upload, &FirmwareUpload::progressed, this, &FirmwareUpdatePage::progressShown);
    co_await upload->run(image);
    if (self)
        endInstall();
}
