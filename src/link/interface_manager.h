#pragma once

#include "link/ble_service.h"
#include "platform/one_shot.h"
#include "link/serial_service.h"
#include "protocol/sys_protocol.h"

#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

class AppLocalizations;
class AppSettings;
struct PlatformServices;

// The outcome of one SYS request: the matched reply, or why there is none
// (on a timeout "No for response for SysCommand.CMDWriteEEP").
struct SysResult {
    std::optional<SysPacket> reply;
    QString error;

    bool ok() const { return reply.has_value(); }
    explicit operator bool() const { return ok(); }
};

// The one link object of the run: the serial and BLE transports, the SYS
// request queue (one request in flight), the TRENLOK adapter's text channel
// with its unlock and configuration, and the callbacks through which the home
// screen learns of link changes. Nothing here throws: operations report
// through their results and onStatus.
class InterfaceManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultSysTimeoutMs = 100;
    // Frame pieces: the unlocked adapter takes 20 bytes per write.
    static constexpr int kBlePieceSize = 20;
    static constexpr int kPieceSize = 100;
    static constexpr int kPacingMs = 10;
    // After a timeout the queue waits this long (at most) before the next
    // request, so that a late reply cannot be taken for the next one's.
    static constexpr int kLateReplyGuardMaxMs = 1000;

    // settings and platform's scheduler and transports must outlive the manager.
    InterfaceManager(AppSettings &settings, const PlatformServices &platform, QObject *parent = nullptr);
    ~InterfaceManager() override;

    // Subscribes to both transports' data. Called once after construction.
    void init();
    // Closes both transports and stops listening; fires no callback. A second
    // call does no harm.
    QCoro::Task<void> dispose();

    // Queues a request from `pc`; requests go out one at a time in call order.
    // The reply is the next packet with the swapped addresses and the same
    // command (with a valid CRC when the request carried one). With expectReply
    // false the result is an empty packet as soon as the frame is written.
    QCoro::Task<SysResult> sendSys(SysCommand cmd, SysSubscriber to, QByteArray payload = {},
                                   int timeoutMs = kDefaultSysTimeoutMs, bool appendCrc = true,
                                   bool expectReply = true);
    // The least time any request waits for its reply (0: each its own). A
    // controller simulated in the same process, which a loaded machine may
    // hold up for longer than a real one answers, is given more time where
    // the time-out is not what is tried.
    void setLeastReplyWaitMs(int ms) { _leastReplyWaitMs = ms; }

    // A flow of requests that belong together (a firmware upload's units):
    // while one is held, the link is not drained, also in the moment between
    // two of its requests when nothing is queued. Released as it goes; one
    // that outlives the manager does nothing.
    class Flow
    {
    public:
        Flow() = default;
        explicit Flow(InterfaceManager *link);
        Flow(Flow &&other) noexcept : m_link(std::exchange(other.m_link, nullptr)) {}
        Flow &operator=(Flow &&) = delete;
        ~Flow();

    private:
        QPointer<InterfaceManager> m_link;
    };
    Flow beginFlow() { return Flow(this); }
    bool flowRunning() const { return _flows > 0; }
    // Nothing queued, on its way or held as a flow: what drained() waits for.
    bool idle() const { return !_queueRunning && _requestQueue.empty() && _flows == 0; }

    // True once no request is queued or on its way and no flow is held (at
    // once when none is); false when timeoutMs passed first (a negative
    // timeoutMs waits for ever). Requests and flows begun meanwhile count too.
    QCoro::Task<bool> drained(int timeoutMs);

    bool isSerialOpen() const;
    bool isBLEConnected() const;
    bool bleUnlocked() const { return _bleUnlocked; }
    // The serial port or adapter name of the link opened last (or being
    // opened); empty after closeActiveTransports.
    QString openLinkName() const { return _linkName; }
    bool configMode() const { return _configMode; }

    SerialService &serialService() { return _serial; }
    BLEService &bleService() { return _ble; }

    // Connecting and closing links.
    QCoro::Task<void> closeActiveTransports();
    // The picked adapter; on failure nothing is stored and no callback fires.
    QCoro::Task<BleConnectResult> connectBleKnownDevice(BleDevice device, QString name, QString deviceId);
    QCoro::Task<void> connectSerialPortByName(QString portName);
    // The last serial port, then the last adapter by name; true when a link opened.
    QCoro::Task<bool> tryAutoConnect();

    // TRENLOK adapter configuration. Results say whether it worked; the user
    // is told through onStatus.
    QCoro::Task<bool> enterBleConfig();
    QCoro::Task<bool> loadBleConfig();
    // A value left empty is not changed; invalid values are refused before
    // anything is sent.
    QCoro::Task<bool> applyBleConfig(std::optional<QString> name, std::optional<int> offSeconds,
                                     std::optional<QString> pin);
    QCoro::Task<void> saveBleConfigAndReset();
    QCoro::Task<void> prepareConfigReconnect();

    // Callback slots of the home screen; an empty slot is not called.
    std::function<void(const QString &event)> onBleConfigEvent; // "loaded"
    std::function<void(bool connected)> onBleConnectionChanged;
    std::function<void(bool connected)> onSerialConnectionChanged;
    std::function<void(const QString &message)> onStatus;
    // The PIN typed by the user; none or empty when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QString prompt)> onAskPin;
    std::function<QCoro::Task<void>()> onBeforePinPrompt;

    // The text set of the screens, attached by the home screen; German texts
    // until then. The home screen keeps it alive (or resets this) while attached.
    const AppLocalizations *localizations = nullptr;

private:
    static constexpr int kMaxLineLength = 1024;

    struct QueuedRequest {
        SysPacket packet;
        OneShot<SysResult> done;
        int timeoutMs;
        bool expectReply;
    };
    struct LineListener {
        QRegularExpression pattern;
        OneShot<QString> answer;
    };
    // One answer of the adapter: the line, or the failure's message.
    struct AdapterAnswer {
        std::optional<QString> line;
        QString error;
    };

    // Queue.
    QCoro::Task<void> _processSysQueue();
    QCoro::Task<void> _runRequest(QueuedRequest request);
    void _failQueuedRequests(const QString &error);
    void _tellDrainedIfIdle();
    QCoro::Task<void> _writeFrame(QByteArray frame);
    QCoro::Task<void> _sendBytes(QByteArray bytes);
    void _onTransportBytes(const QByteArray &chunk);
    void _collectLines(const QByteArray &chunk);
    void _matchReply(const SysPacket &packet);

    // Adapter text channel.
    QCoro::Task<void> _sendString(QString text);
    QCoro::Task<AdapterAnswer> _sendAndWait(QString command, QString pattern, int timeoutMs = 3000);
    QCoro::Task<bool> _unlockWith(QString pin);
    QCoro::Task<void> _maybeUnlockBle();
    void _onBleBytes(const QByteArray &chunk);
    QCoro::Task<void> _inspectBleLockProtocol(QString text);
    QCoro::Task<void> _runPinFlow();
    QCoro::Task<std::optional<QString>> _askPin(QString prompt);
    QCoro::Task<bool> _enterConfigWith(QString pin);
    QCoro::Task<bool> _enterConfigAfterReconnect();
    bool _checkInput(bool valid, QString (AppLocalizations::*message)() const);
    QString _lockNoticeText(const QString &notice) const;
    QString _configUnavailableText() const;

    // Connecting.
    SerialPlatform::StatusFn _serialStatus();
    QCoro::Task<void> _afterBleConnect();

    void _status(const QString &message);
    void _setBleConnected(bool connected);
    // The localised text, or the German text while no text set is attached.
    QString _text(QString (AppLocalizations::*getter)() const) const;
    const AppLocalizations &_texts() const;

    AppSettings &_settings;
    Scheduler &_scheduler;
    SerialService _serial;
    BLEService _ble;
    SysFramer _framer;

    std::deque<QueuedRequest> _requestQueue;
    bool _queueRunning = false;
    std::optional<SysPacket> _inFlight;
    std::optional<OneShot<SysPacket>> _pendingReply;
    std::optional<OneShot<SysResult>> _inFlightDone;
    // Waiters of drained(), told when the queue runs empty.
    std::vector<OneShot<bool>> _drainWaiters;
    int _flows = 0;

    QString _lineBuffer;
    std::vector<LineListener> _lineListeners;

    int _leastReplyWaitMs = 0;

    QString _linkName;
    bool _bleUnlocked = false;
    bool _configMode = false;
    bool _configOnReconnect = false;
    bool _skipUnlock = false;
    bool _pinFlowActive = false;
    int _pinAttempts = 0;
    int _pinFlowsStarted = 0;
    // Counts closes of the transports, so that a flow that waited (a PIN
    // prompt, say) notices its link was closed or replaced meanwhile.
    quint64 _linkGeneration = 0;
    QMetaObject::Connection _serialSub;
    QMetaObject::Connection _bleSub;
};
