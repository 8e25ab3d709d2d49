/*
 * Shows which receiver channel each control function has, swaps two of them on request, and
 * follows the device through its function scan. Two tapped channels lead to a question and then to
 * two device writes; if either is not confirmed, a read of the map decides what is reported. In a
 * scan, each menu status either refreshes the active row or finishes a step, which sends the
 * device to the next point or ends the scan. m_scan decides which statuses and buttons count, and
 * the scan's coroutines check after a menu command that the page and their run still exist, since
 * both can end during the wait.
 */
#include "ui/pages/menu/receiver/function_assignment_page.h"

#include "settings/l10n/app_localizations.h"
#include "ui/pages/menu/scan_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kWaiting = 255;     // no channel detected yet
constexpr int kCloseAfterMs = 4000;

// Every way back from a scan: the device leaves the scan's point, and its
// map, which may hold channels the scan detected, is read again. Gives
// whether the device took the leave.
QCoro::Task<bool> returnToRestingPoint(QPointer<QvDevice> device)
{
    if (!device)
        co_return false;
    // The answer to the leave is kept apart from the map read, so a read that fails does not turn
    // the result false. The device may be destroyed during the wait, hence the second check before
    // the read.
    const bool left = co_await device->sysEnterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
    if (device)
        co_await device->sysLoadRxData();
    co_return left;
}

// A swap's two writes: the first function's record goes to the second's
// channel and the other way round.
struct SwapWrite {
    // id1 and id2 are parameter ids, x1 and x2 the channels they held before the swap, counted
    // from 0. The swap writes x2 to id1 and x1 to id2.
    int id1, x1, id2, x2;
};

// What the device holds of a swap, by a read of its map.
enum class SwapHeld { none, whole, half, other, unknown };

QCoro::Task<SwapHeld> readSwap(QPointer<QvDevice> device, SwapWrite swap)
{
    // The pointer is tested again after the read because the device may go away while the
    // coroutine waits; its parameters are looked up after that.
    if (!device || !co_await device->sysLoadRxData() || !device)
        co_return SwapHeld::unknown;
    const Parameter *first = device->parameter(swap.id1);
    const Parameter *second = device->parameter(swap.id2);
    if (!first || !second)
        co_return SwapHeld::unknown;
    const int v1 = first->value();
    const int v2 = second->value();
    // With x1 = 0 and x2 = 4, a read of 4 and 0 is a whole swap and 0 and 4 is none. Equal values,
    // such as 4 and 4 after the first write alone, are half; the remaining combinations are other.
    if (v1 == swap.x2 && v2 == swap.x1)
        co_return SwapHeld::whole;
    if (v1 == swap.x1 && v2 == swap.x2)
        co_return SwapHeld::none;
    co_return v1 == v2 ? SwapHeld::half : SwapHeld::other;
}

QString functionText(std::optional<ControlFunction> function, int point)
{
    // A point outside the scan: named by the point the device reported.
    return function ? enumName(*function) : enumName(MenuPoint(point));
}

} // namespace

// --- FunctionScanPlan ------------------------------------------------------------------------------

std::optional<ControlFunction> FunctionScanPlan::functionAt(int point) const
{
    // Points count from 1 and function codes from 0, so point 3 asks for code 2. The small model's
    // point 7 breaks that rule: it is RESCUE, whatever function has code 6.
    if (model == Model::small) {
        if (point >= 1 && point <= 6)
            return controlFunctionFromCode(point - 1);
        return point == 7 ? std::optional(ControlFunction::RESCUE) : std::nullopt;
    }
    return point >= 1 && point <= controlFunctionCount ? controlFunctionFromCode(point - 1) : std::nullopt;
}

// The result is exclusive: 8 means that point 7 is the last step. On the larger models the rescue
// flag is tested first, so with it the scan runs through point 9 whether or not the governor flag
// is set.
int FunctionScanPlan::limit(AppType appType) const
{
    const bool rescue = appType.hasFlag(AppType::FEATURE_RESCUE);
    if (model == Model::small)
        return rescue ? 8 : 7;
    return rescue ? 10 : appType.hasFlag(AppType::FEATURE_GOVERNOR) ? 9 : 8;
}

bool FunctionScanPlan::skippable(int point) const
{
    // Points 1 to 6 need a detected channel on both models. From point 7 on a step may be passed
    // over.
    return model == Model::small ? point == 7 : point >= 7 && point <= 9;
}

// --- RxControlPage -----------------------------------------------------------------------------------

QString RxControlPage::title(const AppLocalizations &texts)
{
    return texts.rxControlTitle();
}

RxControlPage::RxControlPage(QvDevice *device, QWidget *parent, FunctionScanPlan plan)
    : MenuPage(device, &RxControlPage::title, parent)
    , m_plan(plan)
    , m_start(textButton(&AppLocalizations::startScan))
    , m_session(*this)
    , m_panel(new ScanPanel(this))
    , m_historyList(new ScanHistory)
    , m_active(new ScanActiveRow)
    , m_status(new ScanStatusLine)
    , m_skip(textButton(&AppLocalizations::rxScanSkip))
    , m_close(new QPushButton)
{
    addIntro(&AppLocalizations::rxControlIntro)->setAlignment(Qt::AlignJustify);

    m_start->setObjectName(QStringLiteral("startScan"));
    setFilledIcon(m_start, QStringLiteral("play"));
    column()->addWidget(m_start, 0, Qt::AlignHCenter);
    connect(m_start, &QPushButton::clicked, this, &RxControlPage::startScan);

    // The channel table: eight rows of two cells.
    QVContainer *box = addBox();
    auto *table = new QWidget;
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < controlFunctionCount; ++i) {
        // One binding for each function, at consecutive parameter ids, so the index in m_channels
        // is the function's code. sortedPairs relies on this.
        m_channels.append(bindId(parameterId(Param::functionChannel) + i));
        connect(m_channels.last(), &PageParameter::shownChanged, this, &RxControlPage::showTable);
        auto *cell = new ChannelCell;
        grid->addWidget(cell, i / 2, i % 2);
        // The channel is read from the cell at the moment of the click, because showTable gives a
        // cell another channel whenever the order changes.
        connect(cell, &ChannelCell::clicked, this, [this, cell] { onChannelTap(cell->property("channel").toInt()); });
        m_cells.append(cell);
    }
    box->addWidget(table);

    // The scan panel.
    QVBoxLayout *card = m_panel->card();
    card->addWidget(m_historyList);
    card->addWidget(m_active);
    card->addWidget(m_status);
    m_skip->setObjectName(QStringLiteral("skipStep"));
    m_skip->setFlat(true);
    m_close->setObjectName(QStringLiteral("closeScan"));
    m_close->setFlat(true);
    auto *actions = new QHBoxLayout;
    actions->addWidget(m_skip);
    actions->addStretch();
    actions->addWidget(m_close);
    card->addLayout(actions);
    connect(m_skip, &QPushButton::clicked, this, &RxControlPage::requestSkip);
    connect(m_close, &QPushButton::clicked, this, &RxControlPage::closeScan);

    onRetranslate([this](const AppLocalizations &t) {
        m_close->setAccessibleName(t.close());
        showTable();
        showScan();
    });
    // Without a device there is nothing to send back to the resting point, so the scan just ends
    // here instead of going through returnToIdle.
    connect(device, &QObject::destroyed, this, [this] { endScan(Scan::idle); });
    setHelp(&AppLocalizations::rxControlHelp, QStringLiteral("Receiver_B"), true);
}

// The page cannot wait for the device here. returnToRestingPoint is a free coroutine holding its
// own device pointer, so it can finish after the page is gone.
RxControlPage::~RxControlPage()
{
    releaseHelp();
    // The base releases the listener slot, only where this page filled it.
    if (m_scan != Scan::idle)
        (void)returnToRestingPoint(device());
}

void RxControlPage::onPageEnter()
{
    // The page rests at POINT_A; a scan moves the device away from it and the ways out of a scan
    // lead back to it.
    enterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
}

void RxControlPage::onPageExit()
{
    // A scan does not outlive the page's turn: the device leaves the scan's
    // point and its map is read again.
    if (m_scan != Scan::idle)
        returnToIdle();
}

// --- Channel table and swap ------------------------------------------------------------------------

QList<RxControlPage::Pair> RxControlPage::sortedPairs() const
{
    QList<Pair> pairs;
    for (int k = 0; k < m_channels.size(); ++k)
        pairs.append({k, m_channels.at(k)->shown()});
    // The sort is stable so that functions sharing a channel, as after half a swap, stay in the
    // order of their codes and do not change places between two redraws.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) { return a.value < b.value; });
    return pairs;
}

void RxControlPage::showTable()
{
    const QList<Pair> pairs = sortedPairs();
    const AppLocalizations &t = texts();
    for (int i = 0; i < m_cells.size(); ++i) {
        ChannelCell *cell = m_cells.at(i);
        // Pairs and cells have the same count, one per function, so cell i takes the pair with the
        // i-th lowest channel. The stored value counts from 0, the channel shown and tapped from
        // 1.
        const Pair &pair = pairs.at(i);
        const int channel = pair.value + 1;
        cell->setProperty("channel", channel);
        cell->setSelected(m_selected.contains(channel));
        cell->setCellText(t.rxChannelCellPrefix() + QString::number(channel) + QStringLiteral(": ")
                          + enumName(ControlFunction(pair.code)));
    }
}

QStringList RxControlPage::cellTexts() const
{
    QStringList out;
    for (ChannelCell *cell : m_cells)
        out.append(cell->text());
    return out;
}

void RxControlPage::onChannelTap(int channel)
{
    // At most two channels stay selected. With 3 and 5 selected, a tap on 3 leaves 5, while a tap
    // on 7 starts over with 7 alone; neither asks for a swap. The question comes when a tap makes
    // the selection two.
    if (m_selected.contains(channel))
        m_selected.removeAll(channel);
    else if (m_selected.size() < 2)
        m_selected.append(channel);
    else
        m_selected = {channel};
    showTable();
    if (m_selected.size() == 2)
        (void)askSwap(m_selected.at(0), m_selected.at(1));
}

// The pairs are taken before the question is shown, so the swap carried out is the one the pilot
// read, even if the table changes while the dialog is open. A channel that no function holds ends
// it without a question.
QCoro::Task<> RxControlPage::askSwap(int c1, int c2)
{
    const QList<Pair> pairs = sortedPairs();
    const auto findByChannel = [&pairs](int channel) -> std::optional<Pair> {
        for (const Pair &pair : pairs) {
            if (pair.value + 1 == channel)
                return pair;
        }
        return std::nullopt;
    };
    const std::optional<Pair> first = findByChannel(c1);
    const std::optional<Pair> second = findByChannel(c2);
    if (!first || !second)
        co_return;
    const QPointer<RxControlPage> self(this);
    const AppLocalizations &t = texts();
    const QString question = t.rxSwapAskPrefix() + enumName(ControlFunction(first->code)) + t.rxSwapAskChannel()
        + QString::number(c1) + t.rxSwapAskWith() + enumName(ControlFunction(second->code)) + t.rxSwapAskChannel()
        + QString::number(c2) + t.rxSwapAskEnd();
    QList<PromptButton> buttons{PromptButton{t.rxSwapCancel()}, PromptButton{t.ok()}};
    const auto keep = [this](PromptDialog &dialog) { m_swapDialog = &dialog; };
    const PromptAnswer answer
        = co_await PromptDialog::ask(this, t.rxSwapTitle(), question, {}, std::move(buttons), keep);
    // Button 1 is OK. The page may have been removed while the dialog was open, so self is tested
    // before any member is used.
    if (self && answer.button == 1)
        co_await updateAndSaveSwap(first->code, first->value, second->code, second->value);
}

// k1 and k2 are function codes, x1 and x2 their present channels counted from 0. For x1 = 0 and x2
// = 4 the first write puts 4 in the first record, and until the second write puts 0 in the other,
// both functions share channel 4.
QCoro::Task<> RxControlPage::updateAndSaveSwap(int k1, int x1, int k2, int x2)
{
    const QPointer<RxControlPage> self(this);
    const QPointer<QvDevice> dev = device();
    if (!dev)
        co_return;
    const int id1 = parameterId(Param::functionChannel) + k1;
    const int id2 = parameterId(Param::functionChannel) + k2;
    const DeviceAnswer first = co_await dev->sysWriteEep(id1, x2);
    // The second write is not sent unless the first was confirmed. A failed first write thus leads
    // straight to the read below.
    const DeviceAnswer second = first && dev ? co_await dev->sysWriteEep(id2, x1) : DeviceAnswer::none();
    if (first && second) {
        // Both taken: the records follow the device, the table swaps.
        if (dev) {
            if (Parameter *p = dev->parameter(id1))
                p->hold(x2);
            if (Parameter *p = dev->parameter(id2))
                p->hold(x1);
        }
        co_return;
    }
    // A write without an answer may have been taken: what the device holds
    // decides, read back (the table follows the read).
    const SwapWrite swap{id1, x1, id2, x2};
    SwapHeld held = co_await readSwap(dev, swap);
    bool putBack = false;
    if (held == SwapHeld::half) {
        // One of the two taken: two functions share a channel. The one that
        // moved goes back, and a read tells what the device then holds.
        for (const auto &[id, value] : {std::pair{id1, x1}, std::pair{id2, x2}}) {
            // The records were refreshed by the read, so comparing them with the old channels
            // finds the one that moved. For a read of 4 and 4 with old channels 0 and 4, the first
            // record gets 0 and the second is left alone.
            Parameter *record = dev ? dev->parameter(id) : nullptr;
            // The answer to this write is not kept, because the read after the loop settles the
            // outcome.
            if (record && record->value() != value)
                co_await dev->sysWriteEep(id, value);
        }
        putBack = true;
        held = co_await readSwap(dev, swap);
    }
    // A whole swap needs no message even though an answer was missing: the device holds what was
    // asked for.
    if (!self || held == SwapHeld::whole)
        co_return;
    const AppLocalizations &t = texts();
    // Names the write that failed: the second if the first was confirmed, otherwise the first.
    const QString failure = saveFailureMessage(first ? id2 : id1);
    switch (held) {
    case SwapHeld::none:
        showMessage(putBack ? failure + QStringLiteral(" - ") + t.rxSwapUndone() : failure);
        break;
    case SwapHeld::unknown:
        showMessage(failure + QStringLiteral(" - ") + t.rxSwapUnknown());
        break;
    default:
        showMessage(failure + QStringLiteral(" - ") + t.rxSwapPartial());
    }
}

// --- Function scan ---------------------------------------------------------------------------------

void RxControlPage::startScan()
{
    if (m_scan != Scan::idle)
        return;
    (void)runStart();
}

// Enters the scan's first point and begins to listen once the device has confirmed it. The run
// number taken from the session tells this start from a later one: if Close or a page change ends
// the scan during the wait, the coroutine returns without touching the newer state.
QCoro::Task<> RxControlPage::runStart()
{
    const QPointer<RxControlPage> self(this);
    endScan(Scan::idle);
    const quint64 run = m_session.start();
    m_scan = Scan::starting;
    showScan();
    m_panel->open();
    const QPointer<QvDevice> dev = device();
    // Without a device nothing is sent, and nothing can have been taken.
    const DeviceAnswer entered = dev ? co_await dev->sysEnterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_B)
                                     : DeviceAnswer::refused();
    if (!self || !m_session.holds(run))
        co_return;
    if (!entered) {
        commandFailed(entered);
        co_return;
    }
    m_scan = Scan::waiting;
    m_session.listen();
    showScan();
}

void RxControlPage::onMenuStatus(const MenuStatus &status)
{
    // Statuses that arrive while the device is being moved on are ignored. They may still describe
    // the point just finished, and would otherwise finish that step twice.
    if (m_scan != Scan::waiting || m_advancing)
        return;
    // The device has left the receiver menu: the scan did not run to its end.
    if (status.length < 4 || status.menuTypeIndex != code(MenuType::RECEIVER_MENU)) {
        endScan(Scan::aborted);
        return;
    }
    const int point = status.menuPointIndex;
    const int channel = status.byteAt(3);
    const std::optional<ControlFunction> function = m_plan.functionAt(point);
    if (channel == kWaiting && !m_skipRequested) {
        // The row is rebuilt when the point or its function changes; repeated reports of the same
        // waiting point leave it as it is.
        if (!m_current || m_current->function != function || m_current->point != point) {
            m_current = Step{function, std::nullopt, false, point};
            showActiveRow();
        }
        return;
    }
    // A pending skip wins over a channel reported in the same status: the step is recorded as
    // skipped, without a channel. Clearing the request afterwards makes one press count for one
    // step.
    const Step step{function, m_skipRequested ? std::nullopt : std::optional(channel), m_skipRequested, point};
    m_skipRequested = false;
    if (m_plan.listsSteps()) {
        m_history.prepend(step);
        showHistory();
        m_current = step;
        showActiveRow();
    }
    const int limit = m_plan.limit(device() ? device()->appType() : AppType());
    // With a limit of 8, finishing point 6 moves on to 7, and finishing point 7 completes the
    // scan.
    if (point + 1 < limit) {
        (void)advance(point + 1);
    } else {
        // The scan is marked completed before the device is sent to POINT_A, so the statuses from
        // there are no longer taken for scan steps.
        finishScan();
        enterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
    }
}

QCoro::Task<> RxControlPage::advance(int next)
{
    const QPointer<RxControlPage> self(this);
    const quint64 run = m_session.generation();
    // Set before the command goes out, so the skip button already belongs to the next step. A
    // press during the move is kept and applied to that step's first status.
    m_skipAllowed = m_plan.skippable(next);
    m_advancing = true;
    showScan();
    const QPointer<QvDevice> dev = device();
    const DeviceAnswer entered = dev ? co_await dev->sysEnterMenu(MenuType::RECEIVER_MENU, MenuPoint(next))
                                     : DeviceAnswer::refused();
    // An ended run leaves m_advancing alone: endScan has already cleared it, and a newer scan may
    // have set it again.
    if (!self || !m_session.holds(run))
        co_return;
    m_advancing = false;
    // The device did not move on: the steps it would report now are not the scan's.
    if (!entered)
        commandFailed(entered);
}

// A refusal ends the scan at once. Without an answer the device may have obeyed all the same, so
// it is first sent back to its resting point.
void RxControlPage::commandFailed(DeviceAnswer answer)
{
    if (answer.isUnanswered()) {
        (void)leaveScanPoint(false);
        return;
    }
    // The reason is set before endScan, which words the status line from it.
    m_failure = Failure::refused;
    endScan(Scan::failed);
}

QCoro::Task<> RxControlPage::leaveScanPoint(bool closing)
{
    const QPointer<RxControlPage> self(this);
    endScan(Scan::leaving);
    // Read after endScan, so that the run compared below is the one of the leave itself and not of
    // the scan it ended.
    const quint64 run = m_session.generation();
    const bool left = co_await returnToRestingPoint(device());
    // Ended meanwhile (Close, the page left or removed): that end has done the rest.
    if (!self || !m_session.holds(run))
        co_return;
    if (left && closing) {
        endScan(Scan::idle);
        co_return;
    }
    // notLeft makes the next Close come back here and send the leave again. After unanswered,
    // Close goes through returnToIdle.
    m_failure = left ? Failure::unanswered : Failure::notLeft;
    endScan(Scan::failed);
}

// The history stays on screen until the timer returns the page to idle. Close is disabled
// meanwhile, so the panel goes away by itself or when the page is left.
void RxControlPage::finishScan()
{
    endScan(Scan::completed);
    m_session.after(kCloseAfterMs, [this] { returnToIdle(); });
}

void RxControlPage::endScan(Scan ending)
{
    // The session stops before the state changes, and the display is refreshed last, from the
    // final state. Endings other than idle keep the history and the panel, so the pilot can still
    // read what was detected.
    m_session.end();
    m_scan = ending;
    m_skipAllowed = m_skipRequested = m_advancing = false;
    m_current.reset();
    if (ending == Scan::idle) {
        m_history.clear();
        m_panel->close();
    }
    showScan();
}

// The panel closes at once, without waiting for the device's answer.
void RxControlPage::returnToIdle()
{
    endScan(Scan::idle);
    (void)returnToRestingPoint(device());
}

void RxControlPage::closeScan()
{
    // The device may still be in the scan: the panel stays until it leaves.
    if (m_scan == Scan::failed && m_failure == Failure::notLeft)
        (void)leaveScanPoint(true);
    else if (m_scan != Scan::completed && m_scan != Scan::leaving)
        returnToIdle();
}

// Just notes the wish; the next status handled by onMenuStatus finishes the step.
void RxControlPage::requestSkip()
{
    if (m_scan == Scan::waiting && m_skipAllowed)
        m_skipRequested = true;
}

// A step has three wordings: skipped with a dash for the channel, finished with the channel
// counted from 1, or still waiting with the request to move the stick.
QString RxControlPage::stepText(const Step &step) const
{
    const AppLocalizations &t = texts();
    const QString function = functionText(step.function, step.point);
    if (step.skipped)
        return function + QStringLiteral(" - ") + t.rxScanRowChannel() + QStringLiteral(" -");
    if (step.channel)
        return function + QStringLiteral(" - ") + t.rxScanRowChannel() + QLatin1Char(' ') + QString::number(*step.channel + 1);
    return function + QLatin1Char(' ') + t.rxScanRowMove();
}

void RxControlPage::showHistory()
{
    QStringList rows;
    for (const Step &step : m_history)
        rows.append(stepText(step));
    m_historyList->showRows(ScanIndicator::success, rows);
}

void RxControlPage::showActiveRow()
{
    if (m_current)
        m_active->setRow(ScanIndicator::pending, stepText(*m_current));
    else
        m_active->clear();
}

void RxControlPage::showScan()
{
    const AppLocalizations &t = texts();
    // Leaving keeps the running tone, since its outcome is not known yet.
    const ScanTone tone = m_scan == Scan::completed ? ScanTone::success
        : m_scan == Scan::aborted || m_scan == Scan::failed ? ScanTone::failure
                                                             : ScanTone::running;
    m_status->setStatus(statusText(), tone);
    m_skip->setVisible(m_skipAllowed && m_scan == Scan::waiting);
    const bool completed = m_scan == Scan::completed;
    m_close->setText(completed ? QString() : t.close());
    // While the device is sent out of the scan, Close waits for its answer.
    m_close->setEnabled(!completed && m_scan != Scan::leaving);
    // Both in the current language: a language change words them anew.
    showHistory();
    showActiveRow();
}

QString RxControlPage::statusText() const
{
    const AppLocalizations &t = texts();
    switch (m_scan) {
    case Scan::completed: return t.rxScanAssignmentCompleted();
    case Scan::aborted: return t.rxScanAborted();
    case Scan::leaving: return t.rxScanNoAnswerLeaving();
    case Scan::failed:
        switch (m_failure) {
        case Failure::refused: return t.rxScanFailed();
        case Failure::unanswered: return t.rxScanNoAnswer();
        case Failure::notLeft: return t.rxScanStillRunning();
        }
        return t.rxScanFailed();
    default: return t.rxMoveTheStick();
    }
}

QString RxControlPage::activeText() const
{
    return m_active->text();
}

ScanRow *RxControlPage::activeRow() const
{
    return m_active->row();
}

QStringList RxControlPage::historyTexts() const
{
    return m_historyList->texts();
}
