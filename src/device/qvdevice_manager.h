#pragma once

#include "device/device_types.h"
#include "device/probe_info.h"
#include "device/qvdevice.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class AppLocalizations;
class InterfaceManager;
class Scheduler;

// The section pager's controller as the manager holds it while it is
// attached; the pager implements it.
class SectionPageController
{
public:
    virtual ~SectionPageController() = default;
    // Whether it drives a page view right now.
    virtual bool hasPageView() const = 0;
    virtual void jumpToPage(int index) = 0;
};

// The one owner of the connected device: probe, model choice, connect and
// disconnect, the demo device, and the navigation state of the home screen
// (pane, open section, the pager's controller). changed() fires synchronously
// after every change that listeners see.
//
// Note: connect() and disconnect() hide QObject's; write QObject::connect
// inside this class.
class QVDeviceManager : public QObject
{
    Q_OBJECT

public:
    // Probe values of the simulated device.
    static constexpr int demoConnectCode = 0x0DE0;
    // A probe answer lost or garbled on the line is asked for again: rounds of
    // the application probe and the bootloader fallback, a pause between them.
    // The pause lets a late answer of one round arrive while nothing waits,
    // rather than in the next round's probe.
    static constexpr int probeAttempts = 3;
    static constexpr int probeRetryPauseMs = 300;

    // link and scheduler must outlive the manager.
    QVDeviceManager(InterfaceManager *link, Scheduler *scheduler, QObject *parent = nullptr);
    ~QVDeviceManager() override;

    // The process-wide demo flag: the home screen's demo button sets it before
    // connect(); disconnect() clears it. Tests reset it with setDemoMode(false).
    static bool demoMode();
    static void setDemoMode(bool on);

    // True once a device is installed; the parameter load and the keep-alive
    // then start behind it. False without a link (and no demo), when no round
    // of probes brought a well-formed answer from the application or the
    // bootloader, or when a disconnect or another connect came first.
    QCoro::Task<bool> connect();
    // Drops the device (its keep-alive ends) and ends demo mode; the pane and
    // the links stay as they are.
    void disconnect();

    // The probe reply of the bootloader (16 bytes) or the application (26
    // bytes); none with "Payload zu kurz: n" in *error for any other length.
    // A hardware code without a row gives Hardware::unknown.
    static std::optional<ProbeInfo> parseProbeInfoFixed(const QByteArray &payload, QString *error = nullptr);
    // The model class of the probed hardware; a DummyDevice for rows without one.
    std::unique_ptr<QvDevice> makeDevice(const ProbeInfo &info) const;

    QvDevice *device() const { return m_device.get(); }
    LinkPaneMode paneMode() const { return m_paneMode; }
    int sectionIndex() const { return m_sectionIndex; }
    SectionPageController *pageController() const { return m_pageController.get(); }
    InterfaceManager *interfaceManager() const { return m_link; }

    void openSettings();
    void openSection(int index);
    void backToMainMenu();

    // Holds controller, disposing of one held before.
    void attachPageController(std::unique_ptr<SectionPageController> controller);
    // Disposes of controller only when it is the one held.
    void detachPageController(SectionPageController *controller);

    // True once after each demo connect.
    bool takeDemoNotification();

    // Installed by the home screen; called once the device and its link have
    // ended without the user: a device loss or a parameter load that failed.
    std::function<void()> onDeviceLost;

    // The message of a parameter load that failed (the link is then closed).
    static QString loadFailedMessage(const AppLocalizations *l10n);

signals:
    void changed();

private:
    // One round: the application probe, then the bootloader's; none when
    // neither gave a well-formed answer.
    QCoro::Task<std::optional<ProbeInfo>> probe();
    bool linkOpen() const;
    QCoro::Task<void> connectFromProbe(ProbeInfo info);
    void installDevice(std::unique_ptr<QvDevice> device);
    bool isCurrent(const QvDevice *device, quint64 generation) const;
    void handleDeviceLost(QPointer<QvDevice> device);
    void dropDevice();
    // Drops the device, closes the link and tells the user message.
    void endLink(const QString &message);

    InterfaceManager *m_link;
    Scheduler *m_scheduler;
    std::unique_ptr<QvDevice> m_device;
    LinkPaneMode m_paneMode = LinkPaneMode::mainMenu;
    int m_sectionIndex = 0;
    std::unique_ptr<SectionPageController> m_pageController;
    bool m_demoNotification = false;
    // Counts device changes, so that a sequence that awaited the link can tell
    // whether the device it started with is still the current one.
    quint64 m_generation = 0;

    static inline bool s_demoMode = false;
};
