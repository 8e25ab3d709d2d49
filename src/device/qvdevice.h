#pragma once

#include "device/device_types.h"
#include "portal/firmware_filter.h"
#include "device/firmware_image.h"
#include "device/menu_status.h"
#include "device/parameters/parameter.h"
#include "device/parameters/parameter_defs.h"
#include "device/qv_version.h"
#include "device/qvdata.h"
#include "device/sections.h"
#include "protocol/sys_protocol.h"
#include "platform/scheduler.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class AppLocalizations;
class InterfaceManager;
class QVDeviceManager;

// The keep-alive exchange of a device: none until chosen; the model classes
// choose the menu status for firmware they support, startPingTimer falls back
// to the handshake.
enum class PingFunction {
    none,
    menuStatus,  // sysGetMenuStatus
    pcConnect,   // sysPcConnect
};

// The connected device: probe facts, live status, the parameter map, the
// page slots (help, menu-status listener) and every device operation. The
// model classes derive from it; pages borrow it (hold it by QPointer).
//
// Device operations (sys*) never throw: they report false, 255 or none on a
// timeout, a refusal or any error. They live in qvdevice_ops.cpp.
class QvDevice : public QObject
{
    Q_OBJECT

public:
    QvDevice(Hardware hardware, const QVVersion &firmware, const QString &dataVersion,
             const QString &serial, int connectCode, InterfaceManager *interfaceManager,
             Scheduler *scheduler, QObject *parent = nullptr);
    ~QvDevice() override;

    // --- Sections and firmware filter ------------------------------------

    // The drawer's sections, built afresh on every call from the device's
    // flags and appType; never empty.
    virtual QList<DeviceSection> sections() const;
    // A new filter for the firmware list, all flags off.
    virtual std::unique_ptr<FirmwareFilterStrategy> getFilterStrategy() const;
    // Whether the firmware lets the full pages work (else only the firmware
    // update is offered).
    virtual bool firmwareUsable() const;

    // --- Parameter map -----------------------------------------------------

    // The parameter of an id, or nullptr when the device has none. It lives
    // as long as the device.
    Parameter *parameter(int id) const { return m_parameters.find(id); }
    // By its definition; bank (0 for the first) counts for bank parameters.
    Parameter *parameter(Param name, int bank = 0) const { return parameter(parameterId(name, bank)); }
    const ParameterModel &parameters() const { return m_parameters; }
    // Adds records (a default table); an id already present keeps its parameter.
    void addParameters(const std::map<int, QVData> &records) { m_parameters.add(records); }
    // The bank blocks the pages show: three while bank switching is on, else one.
    int banksInUse() const;

    // --- Slots of the current page ----------------------------------------

    // The help slot: one callback, owned by the page that registered it last
    // (owner may be nullptr for a callback that outlives every page).
    void registerHelpCallback(std::function<void()> callback, const QObject *owner);
    // Empties the slot only when owner filled it.
    void unregisterHelpCallback(const QObject *owner);
    // Runs the slot's callback, unless its owner has been destroyed meanwhile.
    void openHelp();
    bool hasHelpCallback() const;

    // The menu-status listener slot: one listener; a new one replaces the old.
    void setMenuStatusCallback(std::function<void(const MenuStatus &status)> callback,
                               const QObject *owner);
    // Empties the slot only when owner filled it; nullptr empties it always.
    void clearMenuStatusCallback(const QObject *owner = nullptr);
    bool hasMenuStatusCallback() const;
    // Hands a menu-open status to the listener, if any and alive.
    void deliverMenuStatus(const MenuStatus &status);

    // Records the point that sysReadMenuData reads, without traffic. It says
    // nothing of where the device is: only the answers to enters do.
    void setCurrentMenu(MenuType type, MenuPoint point);
    // The receiver protocol of a code, none for an unknown code.
    static std::optional<RxType> getRxType(int code);

    // --- Firmware image ------------------------------------------------------

    // Parses an image and records its facts on the device (fw* fields); the
    // facts of any image parsed before are cleared first.
    FirmwareImage parseFirmwareFile(const QByteArray &image);

    // --- Device operations (qvdevice_ops.cpp) -------------------------------

    // Parameter load and write.
    QCoro::Task<bool> sysLoadData();
    // Merges 10-byte device records into the map; the ids in payload order,
    // or none with *error set (records before a bad one stay merged).
    std::optional<QList<int>> parseDeviceDataPacket(const QByteArray &payload,
                                                    QString *error = nullptr);
    QCoro::Task<DeviceAnswer> sysWriteEep(int id, int value);
    // Reads one parameter's record again; true once the device's answer
    // brought it.
    QCoro::Task<bool> sysReloadParameter(int id);
    QCoro::Task<bool> sysLoadRxData();
    QCoro::Task<bool> sysLoadSwashData();
    QCoro::Task<bool> sysLoadStyleData(int bank);
    // The receiver menu's records as the device holds them: the receiver
    // type, the channel map, the throttle failsafe, the bank-switching word
    // and the SYS port and telemetry word (after a receiver scan, which may
    // change them in the device).
    QCoro::Task<bool> sysLoadReceiverData();

    // Keep-alive.
    void startPingTimer();
    void stopPingTimer();
    void pingPause();
    void pingResume();
    QCoro::Task<bool> sysPcConnect();
    QCoro::Task<bool> sysGetMenuStatus();

    // Menu and stick control.
    // Taken, the point is where the device is (currentMenuPoint); without an
    // answer the device may be there as well (mayBeAt).
    QCoro::Task<DeviceAnswer> sysEnterMenu(MenuType type, MenuPoint point);
    // The value of the point recorded by setCurrentMenu 0 to 255; 255 without a current point or
    // on failure.
    QCoro::Task<int> sysGetMenuData();
    // The same, with none without a current point or an answer: a stored 255
    // told apart from a read that failed.
    QCoro::Task<std::optional<int>> sysReadMenuData();
    QCoro::Task<DeviceAnswer> sysSetMenuData(MenuType type, MenuPoint point, int value);
    QCoro::Task<DeviceAnswer> sysSendStickControl(int selector, int value);
    // The value of a menu point, named in the request (not the current
    // point): none when the device gave no answer. The demo device answers
    // from the values it holds, without traffic.
    QCoro::Task<std::optional<int>> sysReadMenuValue(MenuType type, MenuPoint point);
    // Sets it; taken in demo mode at once.
    QCoro::Task<DeviceAnswer> sysWriteMenuValue(MenuType type, MenuPoint point, int value);
    // What the demo device holds at a point until a write changes it.
    void holdDemoMenuValue(MenuType type, MenuPoint point, int value);

    // Firmware upload and factory reset. l10n may be nullptr (German texts).
    using UploadProgress = std::function<void(double fraction, const QString &text)>;
    QCoro::Task<bool> sysSendFirmwareUpdate(QByteArray image, const AppLocalizations *l10n,
                                            UploadProgress progress);
    QCoro::Task<bool> sysSendResetData();

    // --- Probe facts --------------------------------------------------------

    const int connectCode;
    const Hardware hardware;
    const QVVersion firmware;
    const QString dataVersion;
    const QString serial;
    const QString displaySerial;
    InterfaceManager *const interfaceManager;
    Scheduler *const scheduler;

    // Feature word of the device's record on the maker's web service; the
    // firmware screen sets it.
    qint64 features() const { return m_features; }
    void setFeatures(qint64 features) { m_features = features; }

    // What the model decided about the firmware at creation.
    bool bootloaderOnly() const { return m_bootloaderOnly; }
    bool unsupportedDevice() const { return m_unsupportedDevice; }
    bool firmwareTooOld() const { return m_firmwareTooOld; }
    bool firmwareTooNew() const { return m_firmwareTooNew; }

    // The application-type word: from the parameter load, 7 for the demo.
    AppType appType() const { return m_appType; }
    void setAppType(AppType appType) { m_appType = appType; }
    // Position of the running full load, 0 when idle.
    int loadIndex() const { return m_loadIndex; }

    // --- Live status (from the keep-alive) ---------------------------------------

    int tailGain() const { return m_tailGain; }          // signed 16-bit
    int attitudeGain() const { return m_attitudeGain; }  // unsigned 16-bit
    int bank() const { return m_bank; }
    SystemState systemState() const { return m_systemState; }

    // Facts of the last parsed firmware image; none before the first.
    const std::optional<QString> &fwTargetHardware() const { return m_fwTargetHardware; }
    const std::optional<QString> &fwVersion() const { return m_fwVersion; }
    const std::optional<QString> &fwDataVersion() const { return m_fwDataVersion; }
    const std::optional<QString> &fwNotes() const { return m_fwNotes; }

    // The menu point the device took last, by its answer to an enter; none
    // before the first.
    std::optional<MenuType> currentMenuType() const;
    std::optional<MenuPoint> currentMenuPoint() const;
    // Whether the device may stand at (type, point): it took that point
    // last, or an enter of it got no answer since.
    bool mayBeAt(MenuType type, MenuPoint point) const;
    // Whether the device may stand in any menu point rather than out of
    // its menus, by the same rule.
    bool mayBeInMenu() const;

    // --- Keep-alive state ---------------------------------------------------------

    bool keepAliveRunning() const { return m_pingTimer && m_pingTimer->isActive(); }
    bool pingPaused() const { return m_pingPauseCount > 0; }
    int pingFailures() const { return m_pingFailures; }
    PingFunction pingFunction() const { return m_pingFunction; }
    // Runs after the third failed keep-alive in a row (the device manager's).
    void setOnDeviceLost(std::function<void()> handler) { m_onDeviceLost = std::move(handler); }
    bool handlesDeviceLoss() const { return bool(m_onDeviceLost); }

    // The manager that installed the device, which outlives it; pages reach
    // it to connect anew after the device restarts. nullptr for a device made
    // on its own.
    QVDeviceManager *manager() const { return m_manager; }
    void setManager(QVDeviceManager *manager) { m_manager = manager; }

    // Display form of a 24-digit serial; "" when it is not 12 hex bytes.
    static QString transformSerial(const QString &serial);

    // The firmware window of the supported models, both ends included.
    static constexpr QVVersion firstSupportedFirmware{5, 2, 0};
    static constexpr QVVersion lastSupportedFirmware{5, 9, 999};

signals:
    // Live status fields changed (keep-alive reply).
    void statusChanged();
    // The full parameter load ended (with or without success).
    void dataLoaded();
    // The device took another menu point than the one it took before.
    void currentMenuChanged();

protected:
    // What a model does with firmware outside the window.
    enum class OutsideWindow {
        classify,        // too new, too old, or (2.0.0 and below) bootloader only
        bootloaderOnly,  // too new or too old, and in any case bootloader only
    };
    // The model's decision at creation: inside the window the device takes the
    // model's default table and the menu-status keep-alive; outside it only
    // gets its flags. A bootloader probe is left as it is.
    void applyFirmwareWindow(std::map<int, QVData> (*defaultTable)(), OutsideWindow outside);
    // A hardware row without a model.
    void markUnsupported() { m_unsupportedDevice = true; }

private:
    static QCoro::Task<void> pingTick(QPointer<QvDevice> device);

    qint64 m_features = 0;
    bool m_bootloaderOnly;
    bool m_unsupportedDevice = false;
    bool m_firmwareTooOld = false;
    bool m_firmwareTooNew = false;
    AppType m_appType{0};
    int m_loadIndex = 0;

    int m_tailGain = 0;
    int m_attitudeGain = 0;
    int m_bank = 0;
    SystemState m_systemState = SystemState::INIT_POWERUP;

    std::optional<QString> m_fwTargetHardware;
    std::optional<QString> m_fwVersion;
    std::optional<QString> m_fwDataVersion;
    std::optional<QString> m_fwNotes;

    using MenuPlace = std::pair<MenuType, MenuPoint>;
    // Called with every answer to an enter of place.
    void recordEnter(MenuPlace place, DeviceAnswer answer);
    // The point the device took last; the points whose enter got no answer
    // since; the point sysReadMenuData reads.
    std::optional<MenuPlace> m_menuTaken;
    QList<MenuPlace> m_menuUnanswered;
    std::optional<MenuPlace> m_menuRead;
    // The demo device's menu values by (type, point).
    std::map<std::pair<int, int>, int> m_demoMenuValues;

    std::unique_ptr<PeriodicTimer> m_pingTimer;
    // Operations that hold the keep-alive paused; counted, so that one ending
    // cannot resume it under another that still runs.
    int m_pingPauseCount = 0;
    int m_pingFailures = 0;
    PingFunction m_pingFunction = PingFunction::none;
    std::function<void()> m_onDeviceLost;
    QVDeviceManager *m_manager = nullptr;

    ParameterModel m_parameters{this};
    std::function<void()> m_helpCallback;
    QPointer<const QObject> m_helpOwner;
    bool m_helpOwned = false;
    std::function<void(const MenuStatus &)> m_menuStatusCallback;
    QPointer<const QObject> m_menuStatusOwner;
    bool m_menuStatusOwned = false;
};
