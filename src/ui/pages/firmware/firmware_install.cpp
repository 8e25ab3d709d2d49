// The install sequences of the firmware page: from the catalogue (commission,
// download with retries) and from a local file (read, decode), both ending in
// installImage (header, checks, then the upload, which outlives the page).

#include "ui/pages/firmware/firmware_update_page.h"

#include "device/firmware_image.h"
#include "device/qvdevice_manager.h"
#include "settings/l10n/app_localizations.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/pages/firmware/firmware_context.h"
#include "ui/pages/firmware/local_image_view.h"

#include <QFile>

// The common exit of an install. The upload is dropped and the state made idle before the signal
// goes out, so a listener of installEnded finds a page that can take the next install.
void FirmwareUpdatePage::endInstall()
{
    m_upload.clear();
    setActivity(Activity::Idle);
    Q_EMIT installEnded();
}

QCoro::Task<void> FirmwareUpdatePage::installSelected()
{
    // Tested before anything is changed: a second run would overwrite the m_activity and m_upload
    // of the first.
    if (installing()) {
        showMessage(texts().fwInstallRunning());
        co_return;
    }
    if (!m_selectedIndex || !device())
        co_return;
    // The page may be destroyed during any co_await below, so self is tested after each wait
    // before a member is touched. From setActivity on, a return with the page still alive must go
    // through endInstall, or the page stays busy.
    QPointer<FirmwareUpdatePage> self(this);
    Scheduler *clock = device()->scheduler;
    setActivity(Activity::Commissioning);

    const int position = *m_selectedIndex;
    // A copy, because a logout during the commission request can empty m_updates.
    const QVFirmware entry = m_updates.at(position);
    qint64 dataId = 0;
    // A "done" entry carries the id to download. An "available" one must be commissioned first,
    // and the answer is that id. Any other status, like a failed commission, leaves 0 and ends the
    // install without a message.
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

    setActivity(Activity::Preparing);
    QByteArray image;
    // Only an empty answer that did not fail is tried again. Ten such answers mean ten waits of
    // 2000 ms, about 20 s on top of the requests themselves.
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
        setActivity(Activity::WaitingToRetry);
        co_await clock->sleep(downloadRetryMs);
        if (!self)
            co_return;
        setActivity(Activity::Preparing);
    }
    if (image.isEmpty()) {
        showMessage(texts().fwDownloadFailed());
        endInstall();
        co_return;
    }
    // The list may have been emptied meanwhile, so the position is checked again. With the id
    // stored as "done", a later install of this entry skips the commission and downloads directly.
    if (position < m_updates.size()) {
        m_updates[position].status = QStringLiteral("done");
        m_updates[position].id = dataId;
    }
    co_await installImage(image, /*checkHardware=*/false, /*keepVeil=*/true);
}

QCoro::Task<void> FirmwareUpdatePage::installLocalFile()
{
    if (installing()) {
        showMessage(texts().fwInstallRunning());
        co_return;
    }
    // Without a selected file or a device the method leaves before the page becomes busy, so there
    // is no endInstall to call.
    const std::optional<QString> path = m_localView->files().selectedPath();
    if (!path || !device())
        co_return;
    setActivity(Activity::Preparing);

    QFile file(*path);
    // The path is tested first, so an unsuitable file is not opened at all. Both cases give the
    // same message.
    if (!LocalImageList::isImageFile(*path) || !file.open(QIODevice::ReadOnly)) {
        showMessage(texts().fwFileUnreadable());
        endInstall();
        co_return;
    }
    const UpdText decoded = decodeUpdText(file.readAll());
    file.close();
    if (!decoded.ok()) {
        showMessage(decoded.errorText(texts()));
        endInstall();
        co_return;
    }
    co_await installImage(decoded.bytes, /*checkHardware=*/true, /*keepVeil=*/false);
}

QCoro::Task<void> FirmwareUpdatePage::installImage(QByteArray image, bool checkHardware, bool keepVeil)
{
    QPointer<FirmwareUpdatePage> self(this);
    // Guarded like the page: the device can go while a question is open, and is tested again after
    // the answer.
    QPointer<QvDevice> target = device();
    if (!target) {
        endInstall();
        co_return;
    }

    // An image the device layer would refuse never reaches the bootloader.
    const FirmwareImage parsed = target->parseFirmwareFile(image);
    // An image that parses but holds no chunks is an error too, reported as NoUnits.
    if (!parsed.ok() || parsed.chunks.isEmpty()) {
        showMessage(firmwareImageErrorText(parsed.ok() ? FirmwareImageError::NoUnits : parsed.error, texts()));
        endInstall();
        co_return;
    }
    UpdateProgress facts;
    facts.targetHardware = target->fwTargetHardware();
    facts.version = target->fwVersion();
    facts.dataVersion = target->fwDataVersion();
    facts.notes = target->fwNotes();

    const AppLocalizations &t = texts();
    // An image that names no target hardware passes. The dialog has only a cancel button, so its
    // answer is not read and the install ends in any case.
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
    // Cancel is button 0 and OK is button 1; any answer but 1 ends the install. An image without a
    // data version skips the question.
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
    setActivity(keepVeil ? Activity::UploadingOverVeil : Activity::Uploading);

    FirmwareContext *ctx = context();
    // The upload belongs to the window and deletes itself, so the page keeps only a guarded
    // pointer to it.
    auto *upload = new FirmwareUpload(this, target, ctx ? ctx->devices : nullptr, facts);
    m_upload = upload;
    connect(upload, &FirmwareUpload::progressed, this, &FirmwareUpdatePage::progressShown);
    // The result is not needed here: the upload tells its own failures, and success and failure
    // leave the page in the same state. The page itself may be gone by now.
    co_await upload->run(image);
    if (self)
        endInstall();
}
