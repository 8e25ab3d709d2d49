// The device operations of QvDevice: parameter load and write, menu and stick
// control, firmware upload and factory reset. The keep-alive is in
// qvdevice_keepalive.cpp.
//
// Every operation may outlive its device (a disconnect deletes it while a
// reply is awaited), so each one holds a QPointer to itself and touches
// nothing of the device after a co_await unless that pointer is still set.

#include "device/qvdevice.h"

#include "link/interface_manager.h"
#include "settings/l10n/app_localizations.h"
#include "device/qvdevice_keepalive.h"
#include "device/qvdevice_manager.h"
#include "device/qvdevice_ops.h"

#include <QSet>

namespace {

constexpr int kRecordSize = 10;

// Upload progress steps.
constexpr double kProgressReset = 0.0;
constexpr double kProgressWaiting = 0.01;
constexpr double kProgressStarting = 0.02;
constexpr double kProgressUploadSpan = 0.95;
constexpr double kProgressFinished = 0.98;
constexpr int kBootloaderWaitMs = 1000;
constexpr int kDemoUnitMs = 100;

void put16(QByteArray &out, int value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

int u16(const QByteArray &bytes, qsizetype at)
{
    return (uchar(bytes[at]) << 8) | uchar(bytes[at + 1]);
}

int s16(const QByteArray &bytes, qsizetype at)
{
    return i16(uchar(bytes[at]), uchar(bytes[at + 1]));
}

QByteArray parameterRequest(int firstId, int count)
{
    QByteArray payload;
    put16(payload, firstId);
    payload.append(char(count));
    return payload;
}

// A reply that says yes: byte 0 is 0. Any other reply is a refusal; none
// leaves it open whether the device took the command.
DeviceAnswer answerOf(const std::optional<QByteArray> &payload)
{
    if (!payload)
        return DeviceAnswer::none();
    return !payload->isEmpty() && payload->at(0) == 0 ? DeviceAnswer::taken() : DeviceAnswer::refused();
}

// One exchange of a device operation with the application, with the
// keep-alive paused while it runs. None on a timeout or any other error.
QCoro::Task<std::optional<QByteArray>> pausedExchange(QPointer<QvDevice> device, SysCommand cmd,
                                                      QByteArray payload,
                                                      int timeoutMs = InterfaceManager::kDefaultSysTimeoutMs)
{
    if (!device)
        co_return std::nullopt;
    KeepAlivePause pause(device);
    InterfaceManager *link = device->interfaceManager;
    const SysResult result = co_await link->sendSys(cmd, SysSubscriber::primaryApplication,
                                                    std::move(payload), timeoutMs);
    if (!result)
        co_return std::nullopt;
    co_return result.reply->payload();
}

QByteArray menuRequest(MenuControl subCode, MenuType type, MenuPoint point)
{
    QByteArray payload;
    payload.append(char(subCode));
    payload.append(char(code(type)));
    payload.append(char(code(point)));
    return payload;
}

// The texts of the upload steps, copied at the start: the caller's text set
// may change while the upload runs for many seconds.
struct UploadTexts
{
    QString reset;
    QString waiting;
    QString starting;
    QString uploading;
    QString finished;

    static UploadTexts from(const AppLocalizations *l10n)
    {
        // Any set but the English one words the steps in German.
        const bool english = l10n && l10n->languageCode() == QLatin1String("en");
        const std::unique_ptr<AppLocalizations> german =
            english ? nullptr : appLocalizationsForLanguage(QStringLiteral("de"));
        const AppLocalizations &t = english ? *l10n : *german;
        return {t.fwProgressResetToBootloader(), t.fwProgressWaitingForBootloader(),
                t.fwProgressStartingUpdate(), t.fwProgressUploading(), t.fwProgressFinished()};
    }
};

} // namespace

namespace QvDeviceWire {

QByteArray resetToBootloaderPayload()
{
    return QByteArrayLiteral("\x42\x4F\x4F\x54\x5A\xA5");
}

QByteArray factoryResetPayload()
{
    return QByteArrayLiteral("\x46\x52\x53\x54\xA5\x5A");
}

int handshakeAnswer(int connectCode)
{
    return (connectCode ^ 0x5AC3) & 0xFFFF;
}

} // namespace QvDeviceWire

// --- Parameter load and write ------------------------------------------------

QCoro::Task<bool> QvDevice::sysLoadData()
{
    QPointer<QvDevice> self(this);
    KeepAlivePause pause(this);

    const QList<int> ids = m_parameters.ids();

    const SysResult appTypeReply = co_await interfaceManager->sendSys(
        SysCommand::CMDGetSystemInfo, SysSubscriber::primaryApplication,
        QByteArray(1, appTypeRequest), QvDeviceWire::loadTimeoutMs);
    if (!self)
        co_return false;
    // A missing or malformed answer leaves the application type as it was.
    if (appTypeReply && appTypeReply.reply->payload().size() == 2)
        m_appType = AppType(uchar(appTypeReply.reply->payload().at(1)));

    QSet<int> received;
    bool ok = true;
    m_loadIndex = 0;
    while (m_loadIndex < ids.size()) {
        const SysResult reply = co_await interfaceManager->sendSys(
            SysCommand::CMDGetEEPAddrbyID, SysSubscriber::primaryApplication,
            parameterRequest(ids.at(m_loadIndex), QvDeviceWire::loadBatch), QvDeviceWire::loadTimeoutMs);
        if (!self)
            co_return false;
        if (!reply) {
            qDebug("Parameter load ended: %s", qPrintable(reply.error));
            ok = false;
            break;
        }
        QString error;
        const std::optional<QList<int>> merged = parseDeviceDataPacket(reply.reply->payload(), &error);
        if (!merged) {
            qDebug("Parameter load ended: %s", qPrintable(error));
            ok = false;
            break;
        }
        if (merged->isEmpty())
            break; // the device has nothing more to tell
        for (int id : *merged)
            received.insert(id);
        const int before = m_loadIndex;
        while (m_loadIndex < ids.size() && received.contains(ids.at(m_loadIndex)))
            ++m_loadIndex;
        // A reply without the requested id: the device does not know it, so
        // go on with the next id instead of asking again.
        if (m_loadIndex == before)
            ++m_loadIndex;
    }
    m_loadIndex = 0;
    Q_EMIT dataLoaded();
    co_return ok;
}

std::optional<QList<int>> QvDevice::parseDeviceDataPacket(const QByteArray &payload, QString *error)
{
    if (payload.size() % kRecordSize != 0) {
        if (error)
            *error = QStringLiteral("Unerwartetes Ende des Payloads: benötigte 10 Bytes nicht vorhanden");
        return std::nullopt;
    }
    QList<int> ids;
    for (qsizetype at = 0; at < payload.size(); at += kRecordSize) {
        const int id = u16(payload, at);
        const int min = s16(payload, at + 2);
        const int max = s16(payload, at + 4);
        const int def = s16(payload, at + 6);
        int value = s16(payload, at + 8);
        if (value < min || value > max)
            value = def;
        // Checked before anything of the record is taken, so a bad record
        // leaves its id as it was.
        if (value < min || value > max) {
            if (error)
                *error = QVData(id, min, max, def, def).rangeError(value);
            return std::nullopt;
        }
        m_parameters.merge(id, min, max, def, value);
        ids.append(id);
    }
    return ids;
}

QCoro::Task<DeviceAnswer> QvDevice::sysWriteEep(int id, int value)
{
    // The wire carries 16 bits each; the parameter's own limits are checked
    // by the parameter before it writes. Nothing is sent: the device has
    // not taken it.
    if (id < 0 || id > 0xFFFF || value < -0x8000 || value > 0xFFFF)
        co_return DeviceAnswer::refused();

    QByteArray payload(1, writeEepSubCode);
    put16(payload, id);
    put16(payload, value);
    co_return answerOf(co_await pausedExchange(this, SysCommand::CMDWriteEEP, std::move(payload)));
}

namespace {

// A reread of consecutive records; errors end it, keeping what was merged.
QCoro::Task<bool> reloadRecords(QPointer<QvDevice> device, QList<int> firstIds, int count)
{
    if (!device)
        co_return false;
    KeepAlivePause pause(device);
    InterfaceManager *link = device->interfaceManager;
    for (int firstId : firstIds) {
        const SysResult reply = co_await link->sendSys(SysCommand::CMDGetEEPAddrbyID,
                                                       SysSubscriber::primaryApplication,
                                                       parameterRequest(firstId, count),
                                                       QvDeviceWire::loadTimeoutMs);
        if (!device || !reply || !device->parseDeviceDataPacket(reply.reply->payload()))
            co_return false;
    }
    co_return true;
}

// Rereads of blocks of consecutive records, one after the other.
QCoro::Task<bool> reloadBlocks(QPointer<QvDevice> device, QList<std::pair<int, int>> blocks)
{
    for (const auto &[firstId, count] : blocks) {
        QList<int> first;
        first.append(firstId);
        if (!co_await reloadRecords(device, std::move(first), count))
            co_return false;
    }
    co_return true;
}

} // namespace

QCoro::Task<bool> QvDevice::sysReloadParameter(int id)
{
    QPointer<QvDevice> self(this);
    KeepAlivePause pause(this);
    const SysResult reply = co_await interfaceManager->sendSys(SysCommand::CMDGetEEPAddrbyID,
                                                               SysSubscriber::primaryApplication,
                                                               parameterRequest(id, 1), QvDeviceWire::loadTimeoutMs);
    if (!self || !reply)
        co_return false;
    const std::optional<QList<int>> merged = parseDeviceDataPacket(reply.reply->payload());
    co_return merged && merged->contains(id);
}

QCoro::Task<bool> QvDevice::sysLoadRxData()
{
    return reloadRecords(this, {2010, 2018}, 8);
}

QCoro::Task<bool> QvDevice::sysLoadSwashData()
{
    return reloadRecords(this, {1170}, 8);
}

QCoro::Task<bool> QvDevice::sysLoadStyleData(int bank)
{
    return reloadRecords(this, {parameterId(Param::stickPitchMin, bank)}, 9);
}

QCoro::Task<bool> QvDevice::sysLoadReceiverData()
{
    // (first id, count): type, channel map, failsafe, bank switching, SYS port and telemetry.
    QList<std::pair<int, int>> blocks;
    for (int firstId : {2000, 2010, 2018, 2050, 2500, 5000})
        blocks.append({firstId, firstId == 2010 || firstId == 2018 ? 8 : 1});
    return reloadBlocks(this, std::move(blocks));
}

// --- Menu and stick control ------------------------------------------------------

QCoro::Task<DeviceAnswer> QvDevice::sysEnterMenu(MenuType type, MenuPoint point)
{
    QPointer<QvDevice> self(this);
    const DeviceAnswer answer = answerOf(co_await pausedExchange(this, SysCommand::CMDMenuControl,
                                                                 menuRequest(MenuControl::enter, type, point)));
    if (!self)
        co_return answer;
    recordEnter({type, point}, answer);
    co_return answer;
}

QCoro::Task<int> QvDevice::sysGetMenuData()
{
    constexpr int kNoValue = 255;
    co_return (co_await sysReadMenuData()).value_or(kNoValue);
}

QCoro::Task<std::optional<int>> QvDevice::sysReadMenuData()
{
    if (!m_menuRead)
        co_return std::nullopt;
    const std::optional<QByteArray> reply = co_await pausedExchange(
        this, SysCommand::CMDMenuControl, menuRequest(MenuControl::getValue, m_menuRead->first, m_menuRead->second));
    if (!reply || reply->isEmpty())
        co_return std::nullopt;
    co_return int(uchar(reply->at(0)));
}

QCoro::Task<DeviceAnswer> QvDevice::sysSetMenuData(MenuType type, MenuPoint point, int value)
{
    QByteArray payload = menuRequest(MenuControl::setValue, type, point);
    payload.append(char(value & 0xFF));
    co_return answerOf(co_await pausedExchange(this, SysCommand::CMDMenuControl, std::move(payload)));
}

QCoro::Task<DeviceAnswer> QvDevice::sysSendStickControl(int selector, int value)
{
    QByteArray payload(1, char(MenuControl::stick));
    payload.append(char(selector & 0xFF));
    put16(payload, value);
    co_return answerOf(co_await pausedExchange(this, SysCommand::CMDMenuControl, std::move(payload)));
}

QCoro::Task<std::optional<int>> QvDevice::sysReadMenuValue(MenuType type, MenuPoint point)
{
    if (QVDeviceManager::demoMode()) {
        const auto held = m_demoMenuValues.find({code(type), code(point)});
        co_return held == m_demoMenuValues.end() ? std::nullopt : std::optional<int>(held->second);
    }
    const std::optional<QByteArray> reply =
        co_await pausedExchange(this, SysCommand::CMDMenuControl, menuRequest(MenuControl::getValue, type, point));
    if (!reply || reply->isEmpty())
        co_return std::nullopt;
    co_return uchar(reply->at(0));
}

QCoro::Task<DeviceAnswer> QvDevice::sysWriteMenuValue(MenuType type, MenuPoint point, int value)
{
    if (QVDeviceManager::demoMode()) {
        m_demoMenuValues[{code(type), code(point)}] = value & 0xFF;
        co_return DeviceAnswer::taken();
    }
    co_return co_await sysSetMenuData(type, point, value);
}

void QvDevice::holdDemoMenuValue(MenuType type, MenuPoint point, int value)
{
    m_demoMenuValues[{code(type), code(point)}] = value & 0xFF;
}

// --- Firmware upload and factory reset ---------------------------------------------

QCoro::Task<bool> QvDevice::sysSendFirmwareUpdate(QByteArray image, const AppLocalizations *l10n,
                                                  UploadProgress progress)
{
    QPointer<QvDevice> self(this);
    // Counted: an operation that ends meanwhile can't restart the keep-alive
    // while the device sits in its bootloader.
    KeepAlivePause pause(this);
    const UploadTexts texts = UploadTexts::from(l10n);
    const bool demo = QVDeviceManager::demoMode();
    InterfaceManager *link = interfaceManager;
    Scheduler *clock = scheduler;
    const auto report = [&progress](double fraction, const QString &text) {
        if (progress)
            progress(fraction, text);
    };

    // Checked before the device is touched: an image that fails its header
    // check, or has nothing to upload, never reaches the bootloader.
    const FirmwareImage parsed = parseFirmwareFile(image);
    if (!parsed.ok() || parsed.chunks.isEmpty()) {
        qDebug("Firmware image refused: %s",
               qPrintable(describe(parsed.ok() ? FirmwareImageError::NoUnits : parsed.error)));
        co_return false;
    }
    const Hardware target = hardware;
    // Held to the end: the link is not drained between two units, so a
    // close waits for the whole upload rather than cutting it after a unit.
    const InterfaceManager::Flow flow(link);

    if (!m_bootloaderOnly) {
        report(kProgressReset, texts.reset);
        if (!demo) {
            const SysResult reset = co_await link->sendSys(SysCommand::CMDReset, SysSubscriber::primaryApplication,
                                                           QvDeviceWire::resetToBootloaderPayload());
            if (!self || !reset)
                co_return false;
        }
        co_await clock->sleep(kBootloaderWaitMs);
        if (!self)
            co_return false;
        report(kProgressWaiting, texts.waiting);
        co_await clock->sleep(kBootloaderWaitMs);
        if (!self)
            co_return false;
    }

    if (!demo) {
        // The bootloader must belong to the hardware the image was chosen for.
        const SysResult check = co_await link->sendSys(SysCommand::CMDGetEEPAddrbyID,
                                                       SysSubscriber::primaryBootloader);
        if (!self || !check || check.reply->payload().isEmpty())
            co_return false;
        const std::optional<Hardware> found = hardwareFromCode(uchar(check.reply->payload().at(0)) >> 4);
        if (found != target)
            co_return false;
    }

    report(kProgressStarting, texts.starting);
    co_await clock->sleep(kBootloaderWaitMs);
    if (!self)
        co_return false;

    const qsizetype count = parsed.chunks.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (demo) {
            co_await clock->sleep(kDemoUnitMs);
        } else {
            const SysResult unit = co_await link->sendSys(SysCommand::CMDGetSystemInfo,
                                                          SysSubscriber::primaryBootloader,
                                                          parsed.chunks.at(i),
                                                          QvDeviceWire::uploadUnitTimeoutMs,
                                                          /*appendCrc=*/false);
            if (!unit)
                co_return false;
        }
        if (!self)
            co_return false;
        report(kProgressStarting + kProgressUploadSpan * double(i + 1) / double(count), texts.uploading);
        if (!self)
            co_return false;
    }

    report(kProgressFinished, texts.finished);
    co_await clock->sleep(kBootloaderWaitMs);
    if (!self)
        co_return false;
    // The device restarts into the new firmware; the caller connects anew.
    pause.keep();
    co_return true;
}

QCoro::Task<bool> QvDevice::sysSendResetData()
{
    // The device restarts after the reset; the keep-alive stays paused until
    // the caller connects anew. Nothing sent: the device runs on as before.
    QPointer<QvDevice> self(this);
    pingPause();
    const SysResult sent = co_await interfaceManager->sendSys(SysCommand::CMDReset, SysSubscriber::primaryApplication,
                                                              QvDeviceWire::factoryResetPayload(),
                                                              InterfaceManager::kDefaultSysTimeoutMs,
                                                              /*appendCrc=*/true, /*expectReply=*/false);
    if (self && !sent)
        pingResume();
    co_return sent.ok();
}
