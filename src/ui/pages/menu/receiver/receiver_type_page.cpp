#include "ui/pages/menu/receiver/receiver_type_page.h"

#include "settings/l10n/app_localizations.h"
#include "ui/kit/icons.h"
#include "ui/pages/menu/receiver/scan_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {


// The point's report: state, menu, point, raw type, and a flag byte that
// makes a reading count even without a protocol of its own.
constexpr int kRawTypeByte = 3;
constexpr int kCountsByte = 4;

} // namespace

QString RxTypePage::title(const AppLocalizations &texts)
{
    return texts.rxTypeTitle();
}

QString RxTypePage::readingLabel(int rawType, const AppLocalizations &texts)
{
    if (const std::optional<RxType> type = QvDevice::getRxType(rawType))
        return valueName(*type);
    return texts.rxTypeUnknown() + QString::number(rawType) + QLatin1Char(')');
}

RxTypePage::RxTypePage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &RxTypePage::title, parent)
    , m_clock(device->scheduler)
    , m_closeTimer(*m_clock)
    , m_silenceTimer(*m_clock)
    , m_type(new QLabel)
    , m_start(new QPushButton)
    , m_panel(new ScanPanel(this))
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

    m_start->setIcon(lineIcon(QStringLiteral("play"), palette().color(QPalette::ButtonText), 20));
    m_start->setCursor(Qt::PointingHandCursor);
    connect(m_start, &QPushButton::clicked, this, &RxTypePage::startScan);
    column()->addWidget(m_start, 0, Qt::AlignHCenter);

    QPushButton *retry = m_panel->addButton(false);
    retry->setObjectName(QStringLiteral("retryScan"));
    connect(retry, &QPushButton::clicked, this, &RxTypePage::startScan);
    QPushButton *cancel = m_panel->addButton(false);
    cancel->setObjectName(QStringLiteral("cancelScan"));
    connect(cancel, &QPushButton::clicked, this, &RxTypePage::cancelScan);
    onRetranslate([this, retry, cancel](const AppLocalizations &t) {
        m_start->setText(t.rxTypeStartScan());
        m_start->setAccessibleName(t.rxTypeStartScan());
        retry->setText(t.rxTypeRetry());
        retry->setAccessibleName(t.rxTypeRetry());
        cancel->setText(t.cancel());
        cancel->setAccessibleName(t.cancel());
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
    // an answer still on its way finds the generation changed.
    ++m_scanGeneration;
}

bool RxTypePage::panelShown() const
{
    return m_panel->isVisibleTo(this);
}

void RxTypePage::onPageExit()
{
    MenuPage::onPageExit();
    // A scan needs the page's reports; leaving ends it and its panel.
    if (m_state != ScanState::idle || panelShown()) {
        endScan();
        closePanel();
    }
}

void RxTypePage::startScan()
{
    runScan();
}

QCoro::Task<> RxTypePage::runScan()
{
    endScan();
    const quint64 generation = ++m_scanGeneration;
    m_state = ScanState::searching;
    m_problem.reset();
    m_history.clear();
    m_candidate.reset();
    m_found.reset();
    m_panel->show();
    m_panel->raise();
    refresh();

    const QPointer<RxTypePage> self(this);
    const QPointer<QvDevice> dev = device();
    if (!dev) {
        fail(ScanProblem::noReceiver);
        co_return;
    }
    const bool entered = co_await dev->sysEnterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
    if (!self || generation != m_scanGeneration)
        co_return;
    if (!entered || !dev) {
        fail(ScanProblem::noReceiver);
        co_return;
    }
    listenToMenuStatus();
    armSilence();
    const bool started = co_await dev->sysSendStickControl(kScanSelector, kScanValue);
    if (!self || generation != m_scanGeneration)
        co_return;
    if (!started)
        fail(ScanProblem::noReceiver);
}

void RxTypePage::onMenuStatus(const MenuStatus &status)
{
    if (m_state != ScanState::searching && m_state != ScanState::holding)
        return;
    if (!status.isFor(MenuType::RECEIVER_MENU, MenuPoint::POINT_A, kRawTypeByte + 1))
        return;
    armSilence();
    const int raw = status.byteAt(kRawTypeByte);
    const bool counts = status.length > kCountsByte && status.byteAt(kCountsByte) == 1;
    const std::optional<RxType> type = QvDevice::getRxType(raw);
    if (counts || (type && *type != RxType::NONE))
        handleReading(raw);
    else
        fail(ScanProblem::noReceiver);
}

void RxTypePage::handleReading(int rawType)
{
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
        fail(ScanProblem::unsupportedType);
        return;
    }
    endScan();
    m_state = ScanState::found;
    m_found = rawType;
    m_candidate.reset();
    refresh();
    m_closeTimer.start(kCloseMs, [this] {
        closePanel();
    });
    // The device took the type and may have changed what goes with it
    // (bank switching, the SYS port and telemetry word, the channel map):
    // the screen shows what the device holds.
    readBack();
}

QCoro::Task<> RxTypePage::readBack()
{
    if (const QPointer<QvDevice> dev = device())
        co_await dev->sysLoadReceiverData();
}

void RxTypePage::fail(ScanProblem problem)
{
    endScan();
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
    ++m_scanGeneration;
    m_silenceTimer.stop();
    m_closeTimer.stop();
    stopListening();
}

void RxTypePage::cancelScan()
{
    const bool running = m_state == ScanState::searching || m_state == ScanState::holding;
    endScan();
    // The device's scan stops when its point is entered afresh.
    if (running)
        enterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_A);
    closePanel();
}

void RxTypePage::closePanel()
{
    m_closeTimer.stop();
    m_state = ScanState::idle;
    m_problem.reset();
    m_history.clear();
    m_candidate.reset();
    m_found.reset();
    m_panel->hide();
    refresh();
}

void RxTypePage::armSilence()
{
    m_silenceTimer.start(kSilenceMs, [this] {
        fail(ScanProblem::silent);
    });
}

QString RxTypePage::statusText() const
{
    return m_panel->statusText();
}

QString RxTypePage::typeText() const
{
    return m_type->text();
}

void RxTypePage::refresh()
{
    const AppLocalizations &t = texts();
    Parameter *type = device() ? device()->parameter(Param::receiverType) : nullptr;
    m_type->setText(valueName(QvDevice::getRxType(type ? type->value() : 0).value_or(RxType::NONE)));
    const bool running = m_state == ScanState::searching || m_state == ScanState::holding;
    m_start->setEnabled(!running);

    QList<ScanPanel::Row> history;
    for (int raw : m_history)
        history.append({readingLabel(raw, t), ScanPanel::Mark::failed});
    m_panel->setHistory(history);
    if (m_found)
        m_panel->setActive(ScanPanel::Row{readingLabel(*m_found, t), ScanPanel::Mark::success});
    else if (m_candidate)
        m_panel->setActive(ScanPanel::Row{readingLabel(*m_candidate, t),
                                          m_state == ScanState::failed ? ScanPanel::Mark::failed : ScanPanel::Mark::pending});
    else
        m_panel->setActive(std::nullopt);

    switch (m_state) {
    case ScanState::found:
        m_panel->setStatus(t.rxTypeFound() + QLatin1Char(' ') + readingLabel(m_found.value_or(0), t), ScanPanel::Tone::success);
        break;
    case ScanState::failed:
        if (m_problem == ScanProblem::unsupportedType)
            m_panel->setStatus(t.rxTypeUnsupported() + readingLabel(m_candidate.value_or(0), t), ScanPanel::Tone::failure);
        else if (m_problem == ScanProblem::silent)
            m_panel->setStatus(t.rxTypeSilent(), ScanPanel::Tone::failure);
        else
            m_panel->setStatus(t.rxTypeNotFound(), ScanPanel::Tone::failure);
        break;
    default:
        m_panel->setStatus(t.rxTypeSearching(), ScanPanel::Tone::neutral);
    }
    if (auto *retry = m_panel->findChild<QPushButton *>(QStringLiteral("retryScan")))
        retry->setVisible(m_state == ScanState::failed);
}
