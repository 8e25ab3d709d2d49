/*
 * Sends SYS requests one at a time over serial or BLE and pairs received packets with the request
 * on its way. sendSys queues a request and, if no loop is running, starts _processSysQueue, which
 * hands requests to _runRequest; that opens a reply slot, writes the frame and waits. Incoming
 * bytes take the other path: they are read both as adapter text lines and as SYS frames, and
 * _matchReply fills the slot. Coroutines that use members after a wait hold a QPointer and check
 * it first, because the manager may be destroyed meanwhile.
 */
#include "link/interface_manager.h"

#include "link/link_log.h"
#include "settings/l10n/app_localizations_de.h"
#include "platform/platform_services.h"

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcLink, "tarvik.link", QtInfoMsg)

namespace {

const AppLocalizations &germanTexts()
{
    static const AppLocalizationsDe german;
    return german;
}

} // namespace

InterfaceManager::InterfaceManager(AppSettings &settings, const PlatformServices &platform, QObject *parent)
    : QObject(parent)
    , _settings(settings)
    , _scheduler(*platform.scheduler)
    , _serial(platform.serial)
    , _ble(platform.ble)
{
}

InterfaceManager::~InterfaceManager()
{
    // Callers awaiting sendSys must not wait for ever on a manager that is gone.
    // The attached text set may be gone first; this text is the same in both.
    _failQueuedRequests(germanTexts().linkClosed());
    for (const OneShot<bool> &waiter : std::exchange(_drainWaiters, {}))
        waiter.complete(false);
}

void InterfaceManager::init()
{
    // The handle is true while the connection exists, so a second call cannot subscribe twice and
    // process the same chunk two times.
    if (_serialSub)
        return;
    _serialSub = connect(&_serial, &SerialService::dataReceived, this, &InterfaceManager::_onTransportBytes);
    _bleSub = connect(&_ble, &BLEService::dataReceived, this, &InterfaceManager::_onBleBytes);
}

QCoro::Task<void> InterfaceManager::dispose()
{
    QPointer<InterfaceManager> self(this);
    // Counting up before the first wait lets flows that are suspended see the change as soon as
    // they resume. Disconnecting before the closes keeps bytes that arrive during them out of the
    // parser.
    ++_linkGeneration;
    disconnect(_serialSub);
    disconnect(_bleSub);
    co_await _serial.close();
    if (!self)
        co_return;
    co_await _ble.dispose();
}

bool InterfaceManager::isSerialOpen() const
{
    return _serial.isOpen();
}

bool InterfaceManager::isBLEConnected() const
{
    return _ble.isConnected();
}

// --- SYS request queue ---------------------------------------------------

QCoro::Task<SysResult> InterfaceManager::sendSys(SysCommand cmd, SysSubscriber to, QByteArray payload,
                                                 int timeoutMs, bool appendCrc, bool expectReply)
{
    OneShot<SysResult> done(_scheduler);
    _requestQueue.push_back(QueuedRequest{SysPacket(to, SysSubscriber::pc, cmd, std::move(payload), appendCrc),
                                        done, timeoutMs, expectReply});
    // A QCoro task starts at once and runs on after its returned object is dropped, so nothing
    // awaits it here. The request must already be queued, or the loop would find nothing and end.
    if (!_queueRunning)
        _processSysQueue();
    // No limit applies here, because timeoutMs counts from the written frame, not from this call.
    // A request of 100 ms queued behind one that takes 300 ms may thus return after 400 ms or
    // more.
    const std::optional<SysResult> result = co_await done.wait(-1);
    co_return result.value_or(SysResult{});
}

InterfaceManager::Flow::Flow(InterfaceManager *link) : m_link(link)
{
    if (link)
        ++link->_flows;
}

InterfaceManager::Flow::~Flow()
{
    // Null for a default or moved-from flow and once the manager is gone, so a flow is counted
    // down at most once.
    if (!m_link)
        return;
    --m_link->_flows;
    // With the queue already empty no loop is left to report the end, so the last flow must wake
    // the waiters itself.
    m_link->_tellDrainedIfIdle();
}

QCoro::Task<bool> InterfaceManager::drained(int timeoutMs)
{
    // Waiters are told only when a queue run or a flow ends; waiting while already idle could
    // therefore last for ever with a negative timeoutMs.
    if (idle())
        co_return true;
    OneShot<bool> empty(_scheduler);
    _drainWaiters.push_back(empty);
    co_return (co_await empty.wait(timeoutMs)).value_or(false);
}

void InterfaceManager::_failQueuedRequests(const QString &error)
{
    // The request on its way has already left the deque and is reached only through this handle.
    if (_inFlightDone)
        _inFlightDone->complete(SysResult{std::nullopt, error});
    for (const QueuedRequest &request : _requestQueue)
        request.done.complete(SysResult{std::nullopt, error});
    _requestQueue.clear();
}

QCoro::Task<void> InterfaceManager::_processSysQueue()
{
    QPointer<InterfaceManager> self(this);
    // Stays true across the waits below, so that a sendSys call made meanwhile only appends and
    // does not start a second loop.
    _queueRunning = true;
    while (!_requestQueue.empty()) {
        QueuedRequest request = std::move(_requestQueue.front());
        _requestQueue.pop_front();
        co_await _runRequest(std::move(request));
        if (!self)
            co_return;
        // Over BLE a pause of 10 ms follows the last request too, so the link counts as idle only
        // after it.
        if (isBLEConnected()) {
            co_await _scheduler.sleep(kPacingMs);
            if (!self)
                co_return;
        }
    }
    // Must be cleared first: idle() is false while it is set, and the waiters would not be told.
    _queueRunning = false;
    _tellDrainedIfIdle();
}

void InterfaceManager::_tellDrainedIfIdle()
{
    if (!idle())
        return;
    // The list is emptied before the walk, so a waiter added while these are completed goes into a
    // fresh list and does not disturb the loop.
    for (const OneShot<bool> &waiter : std::exchange(_drainWaiters, {}))
        waiter.complete(true);
}

QCoro::Task<void> InterfaceManager::_runRequest(QueuedRequest request)
{
    QPointer<InterfaceManager> self(this);
    const SysPacket &packet = request.packet;
    _inFlight = packet;
    // The slot is opened before the frame is written, since the reply may arrive while _writeFrame
    // is still waiting. It stays in place after the request ends, until the next one replaces it.
    _pendingReply.emplace(_scheduler);
    _inFlightDone = request.done;
    const OneShot<SysPacket> reply = *_pendingReply;

    co_await _writeFrame(packet.build());
    if (!self)
        co_return;
    if (!request.expectReply) {
        // Without a link nothing went out: that is no success.
        if (!isSerialOpen() && !isBLEConnected())
            request.done.complete(SysResult{std::nullopt, _texts().linkClosed()});
        else
            request.done.complete(SysResult{SysPacket(packet.to(), packet.from(), packet.cmd(), {}, true), {}});
        co_return;
    }

    // The larger value wins: a timeoutMs of 100 stays 100 with a least wait of 0, but becomes 500
    // with a least wait of 500.
    const int waitMs = std::max(request.timeoutMs, _leastReplyWaitMs);
    const std::optional<SysPacket> answer = co_await reply.wait(waitMs);
    if (!self)
        co_return;
    if (answer) {
        request.done.complete(SysResult{answer, {}});
        co_return;
    }
    const QString error = _texts().noResponseFor() + packet.cmd().toString();
    qCInfo(lcLink).noquote() << error;
    // The caller gets its failure now; the sleep below holds back only the queue. A wait of 100 ms
    // is followed by 100 ms of guard, one of 3000 ms by 1000.
    request.done.complete(SysResult{std::nullopt, error});
    // Replies carry no sequence number: one that comes late must reach this
    // expired slot, not the next request of the same command.
    co_await _scheduler.sleep(std::min(waitMs, kLateReplyGuardMaxMs));
}

QCoro::Task<void> InterfaceManager::_writeFrame(QByteArray frame)
{
    const qsizetype pieceSize = _bleUnlocked ? kBlePieceSize : kPieceSize;
    if (frame.size() <= pieceSize) {
        co_await _sendBytes(frame);
        co_return;
    }
    QPointer<InterfaceManager> self(this);
    // A 50-byte frame with pieces of 20 goes out as 20, 20 and 10 bytes, as mid() stops at the
    // end. The pause comes before each piece, the first included.
    for (qsizetype at = 0; at < frame.size(); at += pieceSize) {
        co_await _scheduler.sleep(kPacingMs);
        if (!self)
            co_return;
        co_await _sendBytes(frame.mid(at, pieceSize));
        if (!self)
            co_return;
    }
}

QCoro::Task<void> InterfaceManager::_sendBytes(QByteArray bytes)
{
    // Serial takes precedence when both links are open. With neither open the bytes are dropped
    // silently, and a request that expects a reply then ends by its time-out.
    if (_serial.isOpen())
        co_await _serial.write(std::move(bytes));
    else if (_ble.isConnected())
        co_await _ble.write(std::move(bytes));
}

// --- Received bytes -------------------------------------------------------

void InterfaceManager::_onTransportBytes(const QByteArray &chunk)
{
    _collectLines(chunk);
    const SysFrameResult frames = _framer.addBytes(chunk);
    for (const SysPacket &packet : frames.packets)
        _matchReply(packet);
}

void InterfaceManager::_collectLines(const QByteArray &chunk)
{
    const QString text = QString::fromUtf8(chunk);
    // The chunk is judged as a whole: one character outside printable ASCII, CR and LF discards it
    // together with the text gathered so far.
    const bool plainText = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u <= 0x7E) || u == u'\r' || u == u'\n';
    });
    if (!plainText) {
        // SYS data ends whatever text came before it: a fragment must not be
        // glued to the adapter's next answer.
        _lineBuffer.clear();
        return;
    }
    _lineBuffer += text;
    // The adapter's lines are short; a run this long without a line feed is noise.
    if (_lineBuffer.size() > kMaxLineLength && !_lineBuffer.contains(QLatin1Char('\n')))
        _lineBuffer.clear();
    qsizetype end;
    // Only complete lines are taken and the rest waits for the next chunk: "A\r\nB" yields "A" and
    // leaves "B" in the buffer.
    while ((end = _lineBuffer.indexOf(QLatin1Char('\n'))) >= 0) {
        const QString line = _lineBuffer.left(end).trimmed();
        _lineBuffer.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        qCDebug(lcLink).noquote() << "adapter >>" << AdapterInput::masked(line);
        // The answer is the whole line or, failing that, a piece of it
        // between carriage returns: stray fragments ended by a carriage
        // return alone may stand before or after the answer on its line.
        QStringList candidates{line};
        // The line "xx\rOK" gives the candidates "xx\rOK", "xx" and "OK", tried in that order; a
        // listener takes the first that matches.
        if (line.contains(QLatin1Char('\r'))) {
            for (const QString &piece : line.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
                if (const QString candidate = piece.trimmed(); !candidate.isEmpty())
                    candidates << candidate;
            }
        }
        for (const LineListener &listener : _lineListeners) {
            for (const QString &candidate : std::as_const(candidates)) {
                if (listener.answer.isOpen() && listener.pattern.match(candidate).hasMatch())
                    listener.answer.complete(candidate);
            }
        }
        // Answered listeners are removed after the walk, because erasing inside it would
        // invalidate the loop's iterators.
        std::erase_if(_lineListeners, [](const LineListener &l) { return !l.answer.isOpen(); });
    }
}

void InterfaceManager::_matchReply(const SysPacket &packet)
{
    const bool isReply = _inFlight && _pendingReply && packet.from() == _inFlight->to()
        && packet.to() == _inFlight->from() && packet.cmd() == _inFlight->cmd();
    if (!isReply) {
        qCDebug(lcLink).noquote() << "unmatched" << packet.toString();
        return;
    }
    // A corrupted acknowledgement is no acknowledgement.
    if (_inFlight->appendCrc() && !packet.appendCrc()) {
        // The slot stays open, so an intact reply that arrives within the wait is still accepted.
        qCDebug(lcLink).noquote() << "reply with bad CRC dropped" << packet.toString();
        return;
    }
    // An expired slot belongs to a request that has already failed, so the packet is only logged.
    if (_pendingReply->expired())
        qCDebug(lcLink).noquote() << "late reply dropped" << packet.toString();
    else if (!_pendingReply->complete(packet))
        qCDebug(lcLink).noquote() << "second reply dropped" << packet.toString();
}

// --- Texts ----------------------------------------------------------------

const AppLocalizations &InterfaceManager::_texts() const
{
    // Looked up on each call, so attaching or resetting the text set takes effect from the next
    // message.
    return localizations ? *localizations : germanTexts();
}

QString InterfaceManager::_text(QString (AppLocalizations::*getter)() const) const
{
    return (_texts().*getter)();
}

void InterfaceManager::_status(const QString &message)
{
    qCDebug(lcLink).noquote() << "status:" << message;
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (onStatus)
        onStatus(message);
}

void InterfaceManager::_setBleConnected(bool connected)
{
    if (onBleConnectionChanged)
        onBleConnectionChanged(connected);
}
