#include "ui/pages/menu/receiver/receiver_type_page.h"

#include "settings/l10n/app_localizations.h"
#include "ui/kit/icons.h"
#include "settings/theme_colors.h"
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
    , m_historyList(new ScanHistory)
    , m_activeRow(new QVBoxLayout)
    , m_status(new QLabel)
    , m_retry(new QPushButton)
    , m_cancel(new QPushButton)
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

    // The panel's card: history, the reading being watched, status, buttons.
    QVBoxLayout *card = m_panel->card();
    card->addWidget(m_historyList);
    auto *active = new QWidget;
    active->setMinimumHeight(32);
    m_activeRow->setContentsMargins(0, 0, 0, 0);
    active->setLayout(m_activeRow);
    card->addWidget(active);
    m_status->setWordWrap(true);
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
    connect(m_retry, &QPushButton::clicked, this, &RxTypePage::startScan);
    m_cancel->setObjectName(QStringLiteral("cancelScan"));
    connect(m_cancel, &QPushButton::clicked, this, &RxTypePage::cancelScan);
    onRetranslate([this](const AppLocalizations &t) {
        m_start->setText(t.rxTypeStartScan());
        m_start->setAccessibleName(t.rxTypeStartScan());
        m_retry->setText(t.rxTypeRetry());
        m_retry->setAccessibleName(t.rxTypeRetry());
        m_cancel->setText(t.cancel());
        m_cancel->setAccessibleName(t.cancel());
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
    return m_panel->isOpen();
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
    m_panel->open();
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
    m_panel->close();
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
    return m_status->text();
}

QStringList RxTypePage::historyTexts() const
{
    return m_historyList->texts();
}

QString RxTypePage::activeText() const
{
    QLayoutItem *item = m_activeRow->itemAt(0);
    auto *row = item ? qobject_cast<ScanRow *>(item->widget()) : nullptr;
    return row ? row->text() : QString();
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

    QStringList history;
    for (int raw : m_history)
        history << readingLabel(raw, t);
    if (history != m_historyList->texts()) {
        m_historyList->clear();
        for (auto it = history.crbegin(); it != history.crend(); ++it)
            m_historyList->prepend(ScanIndicator::failed, *it);
    }

    std::optional<std::pair<ScanIndicator, QString>> active;
    if (m_found)
        active = std::pair{ScanIndicator::success, readingLabel(*m_found, t)};
    else if (m_candidate)
        active = std::pair{m_state == ScanState::failed ? ScanIndicator::failed : ScanIndicator::pending,
                           readingLabel(*m_candidate, t)};
    QLayoutItem *item = m_activeRow->itemAt(0);
    auto *shown = item ? qobject_cast<ScanRow *>(item->widget()) : nullptr;
    const bool same = active ? shown && shown->indicator() == active->first && shown->text() == active->second : !shown;
    if (!same) {
        delete shown;
        if (active)
            m_activeRow->addWidget(new ScanRow(active->first, active->second));
    }

    // By the palette in use, which a theme change reaches first.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const QColor failure = dark ? ThemeColors::darkError : ThemeColors::lightError;
    QColor colour = dark ? ThemeColors::darkSecondary : ThemeColors::lightSecondary;
    switch (m_state) {
    case ScanState::found:
        m_status->setText(t.rxTypeFound() + QLatin1Char(' ') + readingLabel(m_found.value_or(0), t));
        colour = dark ? ThemeColors::green : ThemeColors::lightSuccess;
        break;
    case ScanState::failed:
        colour = failure;
        if (m_problem == ScanProblem::unsupportedType)
            m_status->setText(t.rxTypeUnsupported() + readingLabel(m_candidate.value_or(0), t));
        else if (m_problem == ScanProblem::silent)
            m_status->setText(t.rxTypeSilent());
        else
            m_status->setText(t.rxTypeNotFound());
        break;
    default:
        m_status->setText(t.rxTypeSearching());
    }
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    m_retry->setVisible(m_state == ScanState::failed);
}
