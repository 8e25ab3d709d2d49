/*
 * Runs the receiver scan as a state machine driven from three sides: coroutines that send
 * commands, menu reports arriving in onMenuStatus(), and the session's single timer. runScan()
 * enters the menu point, listens and sends the stick command; the reports then lead through
 * handleReading() to accept() or fail(). runScan() and settleUnanswered() remember a session
 * generation and drop their result when it no longer holds after a wait. refresh() draws the page
 * from the state fields and the device's type parameter, so the fields are set before it is
 * called.
 */
#include "ui/pages/menu/receiver/receiver_type_page.h"

#include "settings/l10n/app_localizations.h"
#include "ui/pages/menu/scan_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The point's report: state, menu, point, raw type, and a flag byte that
// makes a reading count even without a protocol of its own.
constexpr int kRawTypeByte = 3;
// Read only when the report is longer than 4 bytes; a shorter one is judged by its raw type alone.
constexpr int kCountsByte = 4;

} // namespace

QString RxTypePage::title(const AppLocalizations &texts)
{
    return texts.rxTypeTitle();
}

// The translated text has to bring the opening bracket, since only the number and the closing
// bracket are added here.
QString RxTypePage::readingLabel(int rawType, const AppLocalizations &texts)
{
    if (const std::optional<RxType> type = QvDevice::getRxType(rawType))
        return valueName(*type);
    return texts.rxTypeUnknown() + QString::number(rawType) + QLatin1Char(')');
}

// The device must not be null here, as its scheduler is taken without a check; the later methods
// allow for a missing device.
RxTypePage::RxTypePage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &RxTypePage::title, parent)
    , m_clock(device->scheduler)
    , m_session(*this)
    , m_type(new QLabel)
    , m_start(textButton(&AppLocalizations::rxTypeStartScan))
    , m_panel(new ScanPanel(this))
    , m_historyList(new ScanHistory)
    , m_active(new ScanActiveRow)
    , m_status(new ScanStatusLine)
    , m_retry(textButton(&AppLocalizations::rxTypeRetry))
    , m_cancel(textButton(&AppLocalizations::cancel))
{
    addIntro(&AppLocalizations::rxTypeIntro)->setAlignment(Qt::AlignJustify);

    QVContainer *box = addBox();
    auto *row = new QHBoxLayout;
    QLabel *caption = textLabel(&AppLocalizations::rxReceiverType);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    row->addWidget(caption, 1);
    m_type->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_type);
    box->column()->addLayout(row);
    if (Parameter *type = device->parameter(Param::receiverType))
        connect(type, &Parameter::valueChanged, this, &RxTypePage::refresh);

    setFilledIcon(m_start, QStringLiteral("play"));
    m_start->setCursor(Qt::PointingHandCursor);
    connect(m_start, &QPushButton::clicked, this, &RxTypePage::startScan);
    column()->addWidget(m_start, 0, Qt::AlignHCenter);

    // The panel's card: history, the reading being watched, status, buttons.
    QVBoxLayout *card = m_panel->card();
    card->addWidget(m_historyList);
    m_active->setMinimumHeight(32);
    card->addWidget(m_active);
    m_status->setAlignment(Qt::AlignCenter);
    QFont statusFont = m_status->font();
    statusFont.setBold(true);
    m_status->setFont(statusFont);
    card->addWidget(m_status);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    for (QPushButton *button : {m_retry, m_cancel}) {
        button->setCursor(Qt::PointingHandCursor);
        actions->addWidget(button);
    }
    card->addLayout(actions);
    m_retry->setObjectName(QStringLiteral("retryScan"));
    // A retry is an ordinary start: runScan() clears the history, candidate and problem of the
    // failed run.
    connect(m_retry, &QPushButton::clicked, this, &RxTypePage::startScan);
    m_cancel->setObjectName(QStringLiteral("cancelScan"));
    connect(m_cancel, &QPushButton::clicked, this, &RxTypePage::cancelScan);
    onRetranslate([this](const AppLocalizations &t) {
        m_panel->setAccessibleName(t.rxTypeScanPanel());
        refresh();
    });

    enterMenuPointWhenShown(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
    setHelpTopics({
        {&AppLocalizations::rxTypeHelpScan, &AppLocalizations::rxTypeHelpRadioLink, QStringLiteral("Radio_Setup"), true},
        {&AppLocalizations::rxTypeHelpPower, &AppLocalizations::rxTypeHelpTypeLink, QStringLiteral("Receiver_A"), true},
    });
}

RxTypePage::~RxTypePage()
{
    // The page's listener goes with it (the base clears the slot it owns);
    // the device's scan stops as with Cancel.
    if (running())
        enterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
}

// Stays true while settleUnanswered() questions the device, because the state changes only with
// the fail() at its end. Until then the start button is disabled, and leaving the page still ends
// the device's scan.
bool RxTypePage::running() const
{
    return m_state == ScanState::searching || m_state == ScanState::holding;
}

bool RxTypePage::panelShown() const
{
    return m_panel->isOpen();
}

void RxTypePage::onPageExit()
{
    // A found or failed panel is closed as well: no command goes out for it, but its text and
    // closing timer must not carry over to the next visit.
    MenuPage::onPageExit();
    // A scan needs the page's reports: leaving cancels it, the device's
    // side included.
    if (m_state != ScanState::idle || panelShown())
        cancelScan();
}

void RxTypePage::startScan()
{
    runScan();
}

QCoro::Task<> RxTypePage::runScan()
{
    const quint64 generation = m_session.start();
    m_state = ScanState::searching;
    m_problem.reset();
    m_history.clear();
    m_candidate.reset();
    m_found.reset();
    m_panel->open();
    refresh();

    // The page or the device can be destroyed while a command is awaited. After each wait self is
    // tested before m_session, because m_session is a member of the page.
    const QPointer<RxTypePage> self(this);
    const QPointer<QvDevice> dev = device();
    if (!dev) {
        fail(ScanProblem::unansweredUnread);
        co_return;
    }
    const DeviceAnswer entered = co_await dev->sysEnterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
    if (!self || !m_session.holds(generation))
        co_return;
    // If the device has gone although the command succeeded, the answer is no refusal, so
    // commandFailed() takes the path through settleUnanswered().
    if (!entered || !dev) {
        commandFailed(entered);
        co_return;
    }
    // Listening starts before the stick command, so a report that overtakes the command's answer
    // is not lost. Such a report may even end the scan first, which the generation check after the
    // wait catches.
    m_session.listen();
    armSilence();
    const DeviceAnswer started = co_await dev->sysSendStickControl(kScanSelector, kScanValue);
    if (!self || !m_session.holds(generation))
        co_return;
    // After a success nothing is left to do here: the reports and the silence timer carry the scan
    // on.
    if (!started)
        commandFailed(started);
}

void RxTypePage::commandFailed(DeviceAnswer answer)
{
    // A refusal can be shown at once, while a missing answer needs the device to be read first.
    // The task can be discarded because a QCoro coroutine starts when called and runs on without
    // its handle.
    if (answer.isRefused())
        fail(ScanProblem::refused);
    else
        (void)settleUnanswered();
}

QCoro::Task<> RxTypePage::settleUnanswered()
{
    // No reports and no watchdog meanwhile: the panel searches on until
    // the device has told what it holds.
    endScan();
    // Taken after endScan(), so it belongs to the time after the scan: a Cancel during the waits
    // below makes it stale and the result is dropped.
    const quint64 generation = m_session.generation();
    const QPointer<RxTypePage> self(this);
    const QPointer<QvDevice> dev = device();
    bool read = false;
    if (dev) {
        // A stick command the device took started its scan: entering the
        // point afresh ends it, as Cancel does.
        co_await dev->sysEnterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
        // The device may vanish during the first wait; the test then skips the load and leaves
        // read false.
        read = dev && co_await dev->sysLoadReceiverData();
    }
    if (!self || !m_session.holds(generation))
        co_return;
    fail(read ? ScanProblem::unanswered : ScanProblem::unansweredUnread);
}

void RxTypePage::onMenuStatus(const MenuStatus &status)
{
    // Reports in any other state are dropped, so a late one cannot alter a result already shown.
    if (m_state != ScanState::searching && m_state != ScanState::holding)
        return;
    if (!status.isFor(MenuType::RECEIVER_MENU, MenuPoint::POINT_A, kRawTypeByte + 1))
        return;
    // The silence watch is renewed before the report is judged. Done afterwards, it would replace
    // the closing timer set by accept(), or leave a timeout running after fail().
    armSilence();
    const int raw = status.byteAt(kRawTypeByte);
    // With the flag set, even a type without a name is held and can be accepted. Without it, a
    // single report of NONE or of an unknown type ends the scan, also in the middle of holding.
    const bool counts = status.length > kCountsByte && status.byteAt(kCountsByte) == 1;
    const std::optional<RxType> type = QvDevice::getRxType(raw);
    if (counts || (type && *type != RxType::NONE))
        handleReading(raw);
    else
        fail(ScanProblem::noReceiver);
}

void RxTypePage::handleReading(int rawType)
{
    // Only reports move the count on; no timer accepts a type. A type first seen at 1000 ms is
    // accepted by the first report of it at 3000 ms or later. If another type comes at 2000 ms,
    // the first goes to the history and the newcomer counts from 2000 ms.
    const qint64 now = m_clock->nowMs();
    if (m_candidate && *m_candidate != rawType) {
        m_history.prepend(*m_candidate);
        m_candidate.reset();
    }
    if (m_candidate) {
        if (now - m_firstSeenMs >= kHoldMs)
            accept(rawType);
        return;
    }
    // m_firstSeenMs has a meaning only together with m_candidate, so the two are set together.
    m_candidate = rawType;
    m_firstSeenMs = now;
    m_state = ScanState::holding;
    refresh();
}

void RxTypePage::accept(int rawType)
{
    Parameter *type = device() ? device()->parameter(Param::receiverType) : nullptr;
    // A type the device reports but does not offer for its receiver type ends
    // the scan; nothing is stored.
    if (!type || !type->hold(rawType)) {
        // The candidate stays set: failureText() names the rejected type from it, and the active
        // row shows it as failed.
        fail(ScanProblem::unsupportedType);
        return;
    }
    // Has to come before the closing timer is set, since the session has one timer and the silence
    // watch still occupies it.
    endScan();
    m_state = ScanState::found;
    m_found = rawType;
    m_candidate.reset();
    refresh();
    m_session.after(kCloseMs, [this] { closePanel(); });
    // The device took the type and may have changed what goes with it
    // (bank switching, the SYS port and telemetry word, the channel map):
    // the screen shows what the device holds.
    readBack();
}

// Runs beside the closing timer and checks no generation, because its result concerns the device's
// values and not the panel, which may be closed by then.
QCoro::Task<> RxTypePage::readBack()
{
    const QPointer<RxTypePage> self(this);
    const QPointer<QvDevice> dev = device();
    if (!dev || co_await dev->sysLoadReceiverData() || !dev)
        co_return;
    // The device's scan turned bank switching off and the protocol word to
    // 0; a later write of either builds on these.
    for (Param zeroed : {Param::bankSelection, Param::sysPortTelemetryWord}) {
        if (Parameter *record = dev->parameter(zeroed))
            record->hold(0);
    }
    // The records above are corrected even when the page has gone; only the message needs it.
    if (self)
        showMessage(texts().rxTypeReadBackFailed());
}

void RxTypePage::fail(ScanProblem problem)
{
    endScan();
    // When the receiver disappears, its last reading joins those given up and the active row
    // empties. With the other problems the reading stays in the active row, marked as failed.
    if (m_candidate && problem == ScanProblem::noReceiver) {
        m_history.prepend(*m_candidate);
        m_candidate.reset();
    }
    m_state = ScanState::failed;
    m_problem = problem;
    refresh();
}

void RxTypePage::endScan()
{
    m_session.end();
}

void RxTypePage::cancelScan()
{
    // Also called for a found or failed panel, where no command is sent and only the panel closes.
    const bool wasRunning = running();
    endScan();
    // The device's scan stops when its point is entered afresh.
    if (wasRunning)
        enterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
    closePanel();
}

void RxTypePage::closePanel()
{
    // When Cancel closes a found panel, its closing timer is still pending and would otherwise
    // close the panel of the next scan.
    m_session.stopTimer();
    m_state = ScanState::idle;
    m_problem.reset();
    m_history.clear();
    m_candidate.reset();
    m_found.reset();
    m_panel->close();
    refresh();
}

// Each call starts the 2 s over. At one report every 250 ms, about eight in a row must be missing
// before the scan fails.
void RxTypePage::armSilence()
{
    m_session.after(kSilenceMs, [this] { fail(ScanProblem::silent); });
}

QString RxTypePage::statusText() const
{
    return m_status->text();
}

QStringList RxTypePage::historyTexts() const
{
    return m_historyList->texts();
}

QString RxTypePage::activeText() const
{
    return m_active->text();
}

QString RxTypePage::typeText() const
{
    return m_type->text();
}

QString RxTypePage::failureText(const AppLocalizations &t) const
{
    switch (m_problem.value_or(ScanProblem::noReceiver)) {
    case ScanProblem::unsupportedType: return t.rxTypeUnsupported() + readingLabel(m_candidate.value_or(0), t);
    case ScanProblem::silent: return t.rxTypeSilent();
    case ScanProblem::refused: return t.rxTypeRefused();
    case ScanProblem::unanswered: return t.rxTypeNoAnswerHolds() + m_type->text();
    case ScanProblem::unansweredUnread: return t.rxTypeNoAnswerUnread();
    case ScanProblem::noReceiver: break;
    }
    return t.rxTypeNotFound();
}

void RxTypePage::refresh()
{
    const AppLocalizations &t = texts();
    Parameter *type = device() ? device()->parameter(Param::receiverType) : nullptr;
    // Set before the status, because failureText() copies this label's text for an unanswered
    // command.
    m_type->setText(valueName(QvDevice::getRxType(type ? type->value() : 0).value_or(RxType::NONE)));
    m_start->setEnabled(!running());

    QStringList history;
    for (int raw : m_history)
        history << readingLabel(raw, t);
    m_historyList->showRows(ScanIndicator::failed, history);

    if (m_found)
        m_active->setRow(ScanIndicator::success, readingLabel(*m_found, t));
    else if (m_candidate)
        m_active->setRow(m_state == ScanState::failed ? ScanIndicator::failed : ScanIndicator::pending,
                         readingLabel(*m_candidate, t));
    else
        m_active->clear();

    // The default also covers idle, when closePanel() has closed the panel and the text is not
    // seen.
    switch (m_state) {
    case ScanState::found:
        m_status->setStatus(t.rxTypeFound() + QLatin1Char(' ') + readingLabel(m_found.value_or(0), t), ScanTone::success);
        break;
    case ScanState::failed:
        m_status->setStatus(failureText(t), ScanTone::failure);
        break;
    default:
        m_status->setStatus(t.rxTypeSearching(), ScanTone::running);
    }
    // Only Retry depends on the state; Cancel is left visible, so the panel can be closed at any
    // stage.
    m_retry->setVisible(m_state == ScanState::failed);
}
