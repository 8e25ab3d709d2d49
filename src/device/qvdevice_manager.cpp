#include "device/qvdevice_manager.h"

#include "link/interface_manager.h"
#include "settings/l10n/app_localizations.h"
#include "device/models/dummy_device.h"
#include "device/models/lirra.h"
#include "device/models/tk5110.h"
#include "device/models/vnplus.h"
#include "device/models/vnultra.h"

#include <type_traits>

namespace {

constexpr qsizetype kBootloaderProbeSize = 16;
constexpr qsizetype kApplicationProbeSize = 26;
constexpr int kDemoAppType = AppType::FEATURE_TELEMETRY | AppType::FEATURE_GOVERNOR | AppType::FEATURE_RESCUE;

int u16(const QByteArray &bytes, qsizetype at)
{
    return (uchar(bytes[at]) << 8) | uchar(bytes[at + 1]);
}

// The twelve serial bytes from the last to the first, as lower-case hex.
QString serialText(const QByteArray &payload, qsizetype first)
{
    QByteArray reversed = payload.mid(first, 12);
    std::reverse(reversed.begin(), reversed.end());
    return QString::fromLatin1(reversed.toHex());
}

ProbeInfo demoProbe()
{
    return ProbeInfo{Hardware::VNPLUS, QVVersion{5, 9, 0}, QStringLiteral("2.0"),
                     QStringLiteral("0102030405060708090A0B0C"), QVDeviceManager::demoConnectCode};
}

} // namespace

QVDeviceManager::QVDeviceManager(InterfaceManager *link, Scheduler *scheduler, QObject *parent)
    : QObject(parent), m_link(link), m_scheduler(scheduler)
{
}

QVDeviceManager::~QVDeviceManager()
{
    dropDevice();
}

bool QVDeviceManager::demoMode()
{
    return s_demoMode;
}

void QVDeviceManager::setDemoMode(bool on)
{
    s_demoMode = on;
}

QCoro::Task<bool> QVDeviceManager::connect()
{
    QPointer<QVDeviceManager> self(this);
    if (!linkOpen()) {
        if (!s_demoMode) {
            disconnect();
            co_return false;
        }
        connectFromProbe(demoProbe());
        co_return true;
    }

    const quint64 generation = m_generation;
    for (int attempt = 1; attempt <= probeAttempts; ++attempt) {
        if (attempt > 1) {
            co_await m_scheduler->sleep(probeRetryPauseMs);
            if (!self || generation != m_generation || !linkOpen())
                co_return false;
        }
        const std::optional<ProbeInfo> info = co_await probe();
        // A disconnect, or another connect that installed its device, while the
        // probe waited: this probe's answer is no longer wanted.
        if (!self || generation != m_generation)
            co_return false;
        if (info) {
            connectFromProbe(*info);
            co_return true;
        }
    }
    co_return false;
}

bool QVDeviceManager::linkOpen() const
{
    return m_link->isBLEConnected() || m_link->isSerialOpen();
}

QCoro::Task<std::optional<ProbeInfo>> QVDeviceManager::probe()
{
    QPointer<QVDeviceManager> self(this);
    SysResult reply = co_await m_link->sendSys(SysCommand::CMDGetSystemInfo, SysSubscriber::primaryApplication,
                                               {}, InterfaceManager::kDefaultSysTimeoutMs, /*appendCrc=*/false);
    if (!self)
        co_return std::nullopt;
    if (!reply) {
        // No application answered: perhaps only the bootloader runs.
        reply = co_await m_link->sendSys(SysCommand::CMDReadEEP, SysSubscriber::primaryBootloader);
        if (!self || !reply)
            co_return std::nullopt;
    }
    QString error;
    std::optional<ProbeInfo> info = parseProbeInfoFixed(reply.reply->payload(), &error);
    if (!info)
        qDebug("Probe refused: %s", qPrintable(error));
    co_return info;
}

QCoro::Task<void> QVDeviceManager::connectFromProbe(ProbeInfo info)
{
    QPointer<QVDeviceManager> self(this);
    const bool demo = s_demoMode;
    installDevice(makeDevice(info));
    const quint64 generation = m_generation;
    QPointer<QvDevice> device = m_device.get();
    if (demo) {
        device->setAppType(AppType(kDemoAppType));
        // The demo helicopter mixes its swashplate at 120°, as its servo table says.
        device->holdDemoMenuValue(MenuType::SETUP_MENU, MenuPoint::POINT_G, 2);
        m_demoNotification = true;
    } else {
        device->setOnDeviceLost([this, device] { handleDeviceLost(device); });
    }
    if (demo || device->bootloaderOnly()) {
        Q_EMIT changed();
        co_return;
    }
    // The load's first request leaves before the listeners draw the new
    // device, so the line does not wait for the screens.
    QCoro::Task<bool> load = device->sysLoadData();
    Q_EMIT changed();
    // A listener may have dropped the device already; its load then ends by
    // itself.
    if (!self || !isCurrent(device, generation))
        co_return;
    const bool loaded = co_await std::move(load);
    // A load that outlived its device ends here, without touching the one
    // that replaced it.
    if (!self || !isCurrent(device, generation))
        co_return;
    if (!loaded) {
        // Never leave the table's defaults on screen as if they were the
        // device's values.
        endLink(loadFailedMessage(m_link->localizations));
        co_return;
    }
    device->startPingTimer();
}

void QVDeviceManager::installDevice(std::unique_ptr<QvDevice> device)
{
    dropDevice();
    m_device = std::move(device);
    m_device->setManager(this);
    ++m_generation;
    m_paneMode = LinkPaneMode::mainMenu;
    m_sectionIndex = 0;
}

bool QVDeviceManager::isCurrent(const QvDevice *device, quint64 generation) const
{
    return device && device == m_device.get() && generation == m_generation;
}

void QVDeviceManager::dropDevice()
{
    if (m_device)
        m_device->stopPingTimer();
    m_device.reset();
    ++m_generation;
}

void QVDeviceManager::disconnect()
{
    dropDevice();
    s_demoMode = false;
    m_demoNotification = false;
    Q_EMIT changed();
}

void QVDeviceManager::endLink(const QString &message)
{
    disconnect();
    // Started, not awaited. A port that closed by itself (a pulled cable)
    // reports nothing when it is closed again: onDeviceLost tells the screen.
    [[maybe_unused]] auto closing = m_link->closeActiveTransports();
    if (m_link->onStatus)
        m_link->onStatus(message);
    if (onDeviceLost)
        onDeviceLost();
}

void QVDeviceManager::handleDeviceLost(QPointer<QvDevice> device)
{
    // Only the current device's loss is reported.
    if (!device || device != m_device.get())
        return;
    const AppLocalizations *l10n = m_link->localizations;
    endLink(l10n ? l10n->deviceLost() : appLocalizationsForLanguage(QStringLiteral("en"))->deviceLost());
}

std::optional<ProbeInfo> QVDeviceManager::parseProbeInfoFixed(const QByteArray &payload, QString *error)
{
    ProbeInfo info;
    if (payload.size() == kBootloaderProbeSize) {
        info.hardware = hardwareFromCode(uchar(payload[2]) >> 4).value_or(Hardware::unknown);
        info.dataVersion = QStringLiteral("0.0");
        info.serial = serialText(payload, 4);
        return info;
    }
    if (payload.size() == kApplicationProbeSize) {
        info.dataVersion = QStringLiteral("%1.%2").arg(u16(payload, 0)).arg(u16(payload, 2));
        info.firmware = QVVersion{u16(payload, 4), u16(payload, 6), u16(payload, 8)};
        info.hardware = hardwareFromCode(u16(payload, 10) >> 4).value_or(Hardware::unknown);
        info.serial = serialText(payload, 12);
        info.connectCode = u16(payload, 24);
        return info;
    }
    if (error)
        *error = QStringLiteral("Payload zu kurz: %1").arg(payload.size());
    return std::nullopt;
}

std::unique_ptr<QvDevice> QVDeviceManager::makeDevice(const ProbeInfo &info) const
{
    const auto make = [&](auto model) -> std::unique_ptr<QvDevice> {
        return std::make_unique<typename decltype(model)::type>(info.firmware, info.dataVersion, info.serial, info.connectCode,
                                                                m_link, m_scheduler);
    };
    switch (info.hardware) {
    case Hardware::VNPLUS:
        return make(std::type_identity<VnPlus>{});
    case Hardware::LIRRA:
        return make(std::type_identity<Lirra>{});
    case Hardware::VNULTRA:
        return make(std::type_identity<VnUltra>{});
    case Hardware::TK5110:
        return make(std::type_identity<Tk5110>{});
    default:
        return std::make_unique<DummyDevice>(info.hardware, info.firmware, info.dataVersion, info.serial,
                                             info.connectCode, m_link, m_scheduler);
    }
}

void QVDeviceManager::openSettings()
{
    m_paneMode = LinkPaneMode::settings;
    Q_EMIT changed();
}

void QVDeviceManager::openSection(int index)
{
    m_sectionIndex = index;
    m_paneMode = LinkPaneMode::section;
    Q_EMIT changed();
    // After the pager has been drawn for the new section.
    m_scheduler->callLater(0, this, [this] {
        if (m_pageController && m_pageController->hasPageView())
            m_pageController->jumpToPage(0);
    });
}

void QVDeviceManager::backToMainMenu()
{
    if (m_device) {
        // Leaves the device's menu; the answer does not matter.
        [[maybe_unused]] auto leaving = m_device->sysEnterMenu(MenuType::NO_MENU, MenuPoint::POINT_A);
    }
    m_paneMode = LinkPaneMode::mainMenu;
    Q_EMIT changed();
}

void QVDeviceManager::attachPageController(std::unique_ptr<SectionPageController> controller)
{
    m_pageController = std::move(controller);
}

void QVDeviceManager::detachPageController(SectionPageController *controller)
{
    if (controller && controller == m_pageController.get())
        m_pageController.reset();
}

bool QVDeviceManager::takeDemoNotification()
{
    return std::exchange(m_demoNotification, false);
}

QString QVDeviceManager::loadFailedMessage(const AppLocalizations *l10n)
{
    // Until the screens hand over their text set, the link layer speaks German.
    return l10n ? l10n->deviceLoadFailed() : appLocalizationsForLanguage(QStringLiteral("de"))->deviceLoadFailed();
}
