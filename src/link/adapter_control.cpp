// The TRENLOK adapter's side of InterfaceManager: text commands, unlock, the
// PIN prompts on a lock notice and the configuration mode.
#include "link/interface_manager.h"

#include "settings/app_settings.h"
#include "link/adapter_input.h"
#include "link/link_log.h"
#include "settings/l10n/app_localizations.h"

namespace {

// Both patterns accept any number of leading # characters, so "##OK+TLKTXD!" matches as well as
// "OK+TLKTXD!". The anchors keep a longer line that merely contains the answer from counting.
const QString kUnlockAnswer = QStringLiteral("^#*OK\\+TLKTXD!$");
const QString kConfigAnswer = QStringLiteral("^#*OK\\+TLKCFG!$");
constexpr int kUnlockWaitMs = 2000;
constexpr int kSaveWaitMs = 2000;
// How many PIN prompts one connection gets.
constexpr int kMaxPinPrompts = 2;

// Ignores case and looks anywhere in the text, so version numbers after the words or other text
// around them don't hide the notice.
bool isLockNotice(const QString &text)
{
    return text.trimmed().toLower().contains(QLatin1String("tlk locked"));
}

// Gives the attached banners a ready suffix: "x" becomes ": x", and an empty message adds no stray
// colon. The unattached texts have the plain error appended instead.
QString failureDetail(const QString &message)
{
    return message.isEmpty() ? QString() : QStringLiteral(": ") + message;
}

} // namespace

// Adapter text goes to the adapter only: on the serial port it would reach
// the controller's SYS port as garbage.
QCoro::Task<void> InterfaceManager::_sendString(QString text)
{
    // The drop is not reported to the caller, so a command sent through _sendAndWait without a
    // link ends as an ordinary timeout.
    if (!_ble.isConnected()) {
        qCDebug(lcLink).noquote() << "adapter text dropped, no BLE link:" << AdapterInput::masked(text.trimmed());
        co_return;
    }
    // Commands can carry a PIN in clear text, so they go through masked before they reach the log.
    qCDebug(lcLink).noquote() << "adapter <<" << AdapterInput::masked(text.trimmed());
    co_await _ble.write(text.toUtf8());
}

// Sends one command line and waits for the first line that matches the pattern. The result holds
// either the line or an error text; both are empty when the manager was deleted during the wait,
// so callers check their own QPointer before using anything else.
QCoro::Task<InterfaceManager::AdapterAnswer> InterfaceManager::_sendAndWait(QString command, QString pattern,
                                                                               int timeoutMs)
{
    QPointer<InterfaceManager> self(this);
    OneShot<QString> answer(_scheduler);
    // Registered before the command goes out, so that even an immediate answer finds its listener.
    _lineListeners.push_back(LineListener{QRegularExpression(pattern), answer});
    // Not awaited: a QCoro task starts running at once and goes on by itself, so the timeout below
    // also covers the time the write takes.
    _sendString(command + QLatin1Char('\n'));
    const std::optional<QString> line = co_await answer.wait(timeoutMs);
    if (!self)
        co_return AdapterAnswer{};
    // Removes whichever listeners have finished, not just this one, so that closed answers don't
    // pile up in the list.
    std::erase_if(_lineListeners, [](const LineListener &l) { return !l.answer.isOpen(); });
    if (line)
        co_return AdapterAnswer{line, {}};
    const QString error = _texts().timeoutWaitingFor() + pattern;
    qCDebug(lcLink).noquote() << error;
    co_return AdapterAnswer{std::nullopt, error};
}

// Reports only a failed check and passes the result through. Chained with ||, as in
// applyBleConfig, the first bad value ends the chain and the user gets a single message.
bool InterfaceManager::_checkInput(bool valid, QString (AppLocalizations::*message)() const)
{
    if (!valid)
        _status(_text(message));
    return valid;
}

// --- Unlock and PIN prompts -----------------------------------------------

QCoro::Task<bool> InterfaceManager::_unlockWith(QString pin)
{
    // False covers a refusal, a timeout and a deleted manager alike, so a caller has to test its
    // own pointer before it goes on, as _runPinFlow does.
    QPointer<InterfaceManager> self(this);
    const AdapterAnswer answer = co_await _sendAndWait(QStringLiteral("AT+TLKTXD") + pin, kUnlockAnswer, kUnlockWaitMs);
    if (!self || !answer.line)
        co_return false;
    _bleUnlocked = true;
    co_return true;
}

// Tries the stored PIN quietly, without a prompt and without using the result. If the adapter
// stays locked, its next lock notice arrives through _onBleBytes and starts the prompts.
QCoro::Task<void> InterfaceManager::_maybeUnlockBle()
{
    if (!isBLEConnected() || _skipUnlock)
        co_return;
    const QString pin = _settings.blePin();
    if (!AdapterInput::isValidPin(pin)) {
        qCDebug(lcLink) << "stored PIN is not four digits; not sent";
        co_return;
    }
    co_await _unlockWith(pin);
}

// Feeds each chunk to the normal receive path first and then looks at it for a lock notice. The
// inspection runs on unawaited, because it may wait for the user while further bytes have to be
// handled, among them the answer to the unlock.
void InterfaceManager::_onBleBytes(const QByteArray &chunk)
{
    _onTransportBytes(chunk);
    const QString text = QString::fromUtf8(chunk);
    if (isLockNotice(text))
        _inspectBleLockProtocol(text);
}

QString InterfaceManager::_lockNoticeText(const QString &notice) const
{
    // "TLK locked 2, 15" gives major 2 and minor 15. A notice without the two numbers falls
    // through to the plain text below.
    static const QRegularExpression version(QStringLiteral("tlk locked\\s+(\\d+),\\s*(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = version.match(notice);
    if (m.hasMatch()) {
        const int major = m.captured(1).toInt();
        const int minor = m.captured(2).toInt();
        return localizations ? localizations->bannerBleLockedWithFw(major, minor)
                             : _texts().unattachedBleLockedWithFw().arg(major).arg(minor);
    }
    return localizations ? localizations->bannerBleLocked() : _texts().unattachedBleLocked();
}

QString InterfaceManager::_configUnavailableText() const
{
    return localizations ? localizations->bannerConfigModeUnavailable()
                         : _texts().unattachedConfigModeUnavailable();
}

QCoro::Task<void> InterfaceManager::_inspectBleLockProtocol(QString text)
{
    if (!isLockNotice(text))
        co_return;
    // With nobody to ask, the notice only becomes a status text and the link stays open.
    if (!onAskPin) {
        _status(_lockNoticeText(text));
        co_return;
    }
    // The adapter repeats its notice, e.g. after each refused unlock; the
    // running flow answers those itself.
    if (_pinFlowActive) {
        qCDebug(lcLink) << "lock notice during the PIN prompt ignored";
        co_return;
    }
    co_await _runPinFlow();
}

QCoro::Task<std::optional<QString>> InterfaceManager::_askPin(QString prompt)
{
    // A missing handler looks the same as a cancelled prompt, which in _runPinFlow closes the
    // link.
    if (!onAskPin)
        co_return std::nullopt;
    co_return co_await onAskPin(prompt);
}

// Asks for a PIN until the adapter unlocks, the user cancels, the prompts are used up or the link
// changes. Every wait is followed by a check that the manager still exists, and the waits inside
// the loop that keep it going also by one of the link generation, because a dialog can stay open
// long after its link has gone.
QCoro::Task<void> InterfaceManager::_runPinFlow()
{
    QPointer<InterfaceManager> self(this);
    _pinFlowActive = true;
    ++_pinFlowsStarted;
    // The link that asked; once it is closed or replaced, a PIN typed for it
    // is neither sent nor stored, and a cancel closes no other link.
    const quint64 link = _linkGeneration;
    const QString prompt = localizations ? localizations->bannerInvalidPin() : _texts().unattachedInvalidPin();
    while (isBLEConnected() && link == _linkGeneration) {
        // _pinAttempts is a member and is not reset here, so prompts add up across flows. With a
        // limit of 2, the counter goes 0 to 1 and 1 to 2 for two prompts, and the third pass
        // closes the link.
        if (_pinAttempts >= kMaxPinPrompts) {
            co_await closeActiveTransports();
            if (!self)
                co_return;
            _setBleConnected(false);
            _status(_text(&AppLocalizations::bannerTooManyPinAttempts));
            break;
        }
        // Counted before the prompt is shown, so a PIN of the wrong form uses up an attempt too,
        // although it is never sent.
        ++_pinAttempts;
        if (onBeforePinPrompt) {
            co_await onBeforePinPrompt();
            if (!self)
                co_return;
            if (link != _linkGeneration)
                break;
        }
        const std::optional<QString> pin = co_await _askPin(prompt);
        if (!self)
            co_return;
        if (link != _linkGeneration)
            break;
        // An empty entry counts as a cancel. The generation check above comes first, so that a
        // late cancel can't close a newer link.
        if (!pin || pin->isEmpty()) {
            co_await closeActiveTransports();
            if (!self)
                co_return;
            _setBleConnected(false);
            break;
        }
        if (!_checkInput(AdapterInput::isValidPin(*pin), &AppLocalizations::adapterPinInvalid))
            continue;
        const bool unlocked = co_await _unlockWith(*pin);
        if (!self)
            co_return;
        if (link != _linkGeneration)
            break;
        if (unlocked) {
            // Stored only now: a refused PIN must not replace the working one.
            co_await _settings.setBlePin(*pin);
            if (!self)
                co_return;
            co_await _scheduler.sleep(200);
            if (!self)
                co_return;
            // The connection is reported only after the unlock, the stored PIN and the short
            // pause, so listeners don't see it as up while the adapter is still locked.
            _setBleConnected(true);
            break;
        }
    }
    // The flow stays marked active during this pause, so a lock notice that trails in late is
    // ignored and doesn't open another prompt.
    co_await _scheduler.sleep(300);
    if (!self)
        co_return;
    _pinFlowActive = false;
    // A link opened while this flow ran left its report to the flow.
    if (link != _linkGeneration && isBLEConnected())
        _setBleConnected(true);
}

// --- Configuration mode ---------------------------------------------------

QCoro::Task<bool> InterfaceManager::_enterConfigWith(QString pin)
{
    // A stored PIN of the wrong form sends nothing; enterBleConfig then goes straight on to asking
    // the user.
    if (!AdapterInput::isValidPin(pin))
        co_return false;
    QPointer<InterfaceManager> self(this);
    const AdapterAnswer answer = co_await _sendAndWait(QStringLiteral("AT+TLKCFG") + pin, kConfigAnswer);
    if (!self || !answer.line)
        co_return false;
    _configMode = true;
    co_return true;
}

// Makes at most two attempts: the stored PIN first, then one typed by the user. The typed one is
// stored only after the adapter has accepted it.
QCoro::Task<bool> InterfaceManager::enterBleConfig()
{
    QPointer<InterfaceManager> self(this);
    if (!isBLEConnected()) {
        _status(_text(&AppLocalizations::bannerBleNotConnected));
        co_return false;
    }
    bool entered = co_await _enterConfigWith(_settings.blePin());
    if (!self)
        co_return false;
    if (!entered) {
        if (!onAskPin)
            co_return false;
        const std::optional<QString> pin = co_await _askPin(_texts().configPinPrompt());
        if (!self || !pin || pin->isEmpty())
            co_return false;
        if (!_checkInput(AdapterInput::isValidPin(*pin), &AppLocalizations::adapterPinInvalid))
            co_return false;
        entered = co_await _enterConfigWith(*pin);
        if (!self)
            co_return false;
        if (!entered) {
            _status(_configUnavailableText());
            co_return false;
        }
        co_await _settings.setBlePin(*pin);
        if (!self)
            co_return false;
    }
    _status(_text(&AppLocalizations::bannerConfigModeOpened));
    co_return true;
}

// Uses the stored PIN alone and never prompts. The adapter's yes to the configuration command also
// counts as an unlock, so _bleUnlocked is set here without the unlock command.
QCoro::Task<bool> InterfaceManager::_enterConfigAfterReconnect()
{
    QPointer<InterfaceManager> self(this);
    const bool entered = co_await _enterConfigWith(_settings.blePin());
    if (!self || !entered)
        co_return false;
    _bleUnlocked = true;
    co_return true;
}

QCoro::Task<bool> InterfaceManager::loadBleConfig()
{
    QPointer<InterfaceManager> self(this);
    if (!_configMode) {
        const bool entered = co_await enterBleConfig();
        if (!self || !entered)
            co_return false;
    }
    static const QString kOffPrefix = QStringLiteral("OK+TLKOFFTIME:");
    static const QString kNamePrefix = QStringLiteral("OK+TLKNAME:");
    // The order matters: the code below takes the off time from lines[0], the name from lines[1]
    // and the PIN from lines[2].
    const std::pair<QString, QString> reads[] = {
        {QStringLiteral("AT+TLKOFFTIME?"), QStringLiteral("^OK\\+TLKOFFTIME:(\\d+)$")},
        {QStringLiteral("AT+TLKNAME?"), QStringLiteral("^OK\\+TLKNAME:(.+)$")},
        {QStringLiteral("AT+TLKPIN?"), QStringLiteral("^OK\\+TLKPIN:(\\d{4})$")},
    };
    QStringList lines;
    QString failure;
    for (const auto &[command, pattern] : reads) {
        const AdapterAnswer answer = co_await _sendAndWait(command, pattern);
        if (!self)
            co_return false;
        if (!answer.line) {
            failure = answer.error;
            break;
        }
        lines << *answer.line;
    }
    bool offOk = false;
    // After a failed read lines is shorter than three, so each access to it is guarded by an empty
    // failure. toInt also clears offOk when the digits don't fit an int, which turns the line into
    // a bad answer.
    const int offSeconds = failure.isEmpty() ? lines[0].mid(kOffPrefix.size()).toInt(&offOk) : 0;
    // Keeps the part before the first #: "OK+TLKNAME:Heli#7" gives "Heli".
    const QString adapterName =
        failure.isEmpty() ? lines[1].mid(kNamePrefix.size()).section(QLatin1Char('#'), 0, 0) : QString();
    if (failure.isEmpty() && !offOk)
        failure = _texts().invalidAdapterAnswer() + lines[0];
    // A name we could not send back (control characters, too long) would be
    // stored and later refused by our own apply: read it as a bad answer.
    else if (failure.isEmpty() && !AdapterInput::isValidName(adapterName))
        failure = _texts().invalidAdapterAnswer() + AdapterInput::masked(lines[1]);
    if (!failure.isEmpty()) {
        _status(localizations ? localizations->bannerConfigLoadFailed(failureDetail(failure))
                              : _texts().unattachedConfigLoadFailed() + failure);
        co_return false;
    }
    const QString adapterPin = lines[2].right(4);

    // Storing starts only after all three answers were read and checked, so a failed load leaves
    // the settings as they were.
    co_await _settings.setBleOffSeconds(offSeconds);
    if (!self)
        co_return false;
    co_await _settings.setBleDeviceName(adapterName);
    if (!self)
        co_return false;
    co_await _settings.setBlePin(adapterPin);
    if (!self)
        co_return false;
    _status(_text(&AppLocalizations::bannerConfigLoaded));
    if (onBleConfigEvent)
        onBleConfigEvent(QStringLiteral("loaded"));
    co_return true;
}

QCoro::Task<bool> InterfaceManager::applyBleConfig(std::optional<QString> name, std::optional<int> offSeconds,
                                                   std::optional<QString> pin)
{
    QPointer<InterfaceManager> self(this);
    // All values are checked before the adapter is contacted, so one bad value means that none is
    // sent.
    if (!_checkInput(!name || AdapterInput::isValidName(*name), &AppLocalizations::adapterNameInvalid)
        || !_checkInput(!pin || AdapterInput::isValidPin(*pin), &AppLocalizations::adapterPinInvalid)
        || !_checkInput(!offSeconds || AdapterInput::isValidOffSeconds(*offSeconds),
                        &AppLocalizations::adapterOffTimeInvalid))
        co_return false;
    if (!_configMode) {
        const bool entered = co_await enterBleConfig();
        if (!self || !entered)
            co_return false;
    }
    // Each value is stored once the adapter has taken it.
    struct Step {
        bool given;
        QString command;
        QString answer;
        // The answer must end with it: an adapter that names another PIN kept
        // that one, and storing ours would lock the next unlock out.
        QString echo;
        std::function<QCoro::Task<void>()> store;
    };
    AppSettings &settings = _settings;
    const Step steps[] = {
        {name.has_value(), QStringLiteral("AT+TLKNAME") + name.value_or(QString()), QStringLiteral("^OK\\+TLKNAME:"), {},
         [&settings, v = name.value_or(QString())] { return settings.setBleDeviceName(v); }},
        {pin.has_value(), QStringLiteral("AT+TLKPIN") + pin.value_or(QString()), QStringLiteral("^OK\\+TLKPIN:\\d{4}$"),
         QLatin1Char(':') + pin.value_or(QString()),
         [&settings, v = pin.value_or(QString())] { return settings.setBlePin(v); }},
        {offSeconds.has_value(), QStringLiteral("AT+TLKOFFTIME") + QString::number(offSeconds.value_or(0)),
         QStringLiteral("^OK\\+TLKOFFTIME:\\d+$"), {},
         [&settings, v = offSeconds.value_or(0)] { return settings.setBleOffSeconds(v); }},
    };
    // Runs name, PIN and off time in that order and stops at the first failure. Steps already done
    // stay in force on the adapter and in the settings; there is no rollback.
    for (const Step &step : steps) {
        if (!step.given)
            continue;
        const AdapterAnswer answer = co_await _sendAndWait(step.command, step.answer);
        if (!self)
            co_return false;
        // Never the answer itself in the message: it may carry a PIN.
        const QString error = !answer.line ? answer.error
            : answer.line->endsWith(step.echo) ? QString()
                                               : _texts().adapterValueNotTaken();
        if (!error.isEmpty()) {
            _status(localizations ? localizations->bannerSetFailed(failureDetail(error))
                                  : _texts().unattachedSetFailed() + error);
            co_return false;
        }
        co_await step.store();
        if (!self)
            co_return false;
    }
    co_return true;
}

QCoro::Task<void> InterfaceManager::saveBleConfigAndReset()
{
    QPointer<InterfaceManager> self(this);
    if (!_configMode) {
        _status(_text(&AppLocalizations::bannerNotInConfigMode));
        co_return;
    }
    co_await _sendAndWait(QStringLiteral("AT+TLKSAVE"), QStringLiteral("^OK\\+TLKSAVE!$"), kSaveWaitMs);
    if (!self)
        co_return;
    // Cleared before the link closes, so a later load or apply enters the configuration mode again
    // instead of relying on the ended session.
    _configMode = false;
    co_await closeActiveTransports();
    if (!self)
        co_return;
    _status(_text(&AppLocalizations::bannerConfigSaved));
}

QCoro::Task<void> InterfaceManager::prepareConfigReconnect()
{
    QPointer<InterfaceManager> self(this);
    if (isBLEConnected()) {
        co_await closeActiveTransports();
        if (!self)
            co_return;
        co_await _ble.dispose();
        if (!self)
            co_return;
        _setBleConnected(false);
    }
    _configOnReconnect = true;
    // Keeps _maybeUnlockBle from sending the unlock command on the next link, where the
    // configuration command is to take its place.
    _skipUnlock = true;
    _status(_text(&AppLocalizations::bannerConfigReconnectHint));
}
