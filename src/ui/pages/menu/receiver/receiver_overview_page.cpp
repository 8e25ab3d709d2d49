/*
 * Shows a read-only summary in labels that the constructor creates once and refresh() rewrites
 * from the device's parameters. The sixteen channel values are read in function order, and
 * channelCells() turns them into sorted table texts, so a cell's position does not say which
 * function it shows. A change of one followed parameter, or of the language, runs the whole
 * refresh() again, because one moved channel can shift many cells.
 */
#include "ui/pages/menu/receiver/receiver_overview_page.h"

#include "settings/l10n/app_localizations.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <numeric>

namespace {

// Function n keeps its channel in parameter 2010 + n, so the sixteen functions use ids 2010 to
// 2025.
constexpr int kFirstChannelId = 2010;
constexpr int kFunctionCount = 16;

constexpr int kFailsafeId = 2050;

// Changes the label it is given and returns the same pointer, so a call can stand inside
// addWidget(). A pointSize of 0 keeps the label's size.
QLabel *boldLabel(QLabel *label, int pointSize = 0)
{
    QFont font = label->font();
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

} // namespace

QString RxOverview::title(const AppLocalizations &texts)
{
    return texts.rxOverviewTitle();
}

QString RxOverview::receiverTypeName(int code)
{
    return valueName(QvDevice::getRxType(code).value_or(RxType::NONE));
}

QStringList RxOverview::channelCells(const QList<int> &channelOfFunction, const AppLocalizations &texts)
{
    // The function codes are sorted by their channels, so each code still serves as the index into
    // channelOfFunction afterwards. Channels {2, 0, 2} give the order 1, 0, 2, and the cells read
    // channel 1, 3 and 3.
    QList<int> functions(channelOfFunction.size());
    std::iota(functions.begin(), functions.end(), 0);
    std::stable_sort(functions.begin(), functions.end(),
                     [&](int a, int b) { return channelOfFunction.at(a) < channelOfFunction.at(b); });
    QStringList cells;
    for (int function : functions) {
        // A code without a named function keeps its cell and shows its number instead.
        const std::optional<ControlFunction> named = controlFunctionFromCode(function);
        cells << texts.rxOverviewChannel() + QString::number(channelOfFunction.at(function) + 1) + QStringLiteral(": ")
                + (named ? valueName(*named) : QString::number(function));
    }
    return cells;
}

RxOverview::RxOverview(QvDevice *device, QWidget *parent)
    : MenuPage(device, &RxOverview::title, parent)
    , m_type(new QLabel)
    , m_failsafe(new QLabel)
    , m_cells(new QGridLayout)
{
    addIntro(&AppLocalizations::rxOverviewIntro)->setAlignment(Qt::AlignJustify);

    QVContainer *summary = addBox();
    const auto addRow = [this, summary](PageText caption, QLabel *value) {
        auto *row = new QHBoxLayout;
        row->addWidget(boldLabel(textLabel(std::move(caption))), 1);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value);
        summary->column()->addLayout(row);
    };
    addRow(&AppLocalizations::rxReceiverType, m_type);
    summary->column()->addSpacing(8);
    addRow(&AppLocalizations::rxOverviewFailsafe, m_failsafe);

    QVContainer *functions = addBox();
    functions->addWidget(boldLabel(textLabel(&AppLocalizations::rxOverviewFunctions), 16));
    m_cells->setHorizontalSpacing(12);
    m_cells->setVerticalSpacing(6);
    m_cells->setContentsMargins(6, 4, 0, 0);
    for (int i = 0; i < kFunctionCount; ++i) {
        auto *cell = new QLabel;
        QFont font = cell->font();
        font.setPointSize(14);
        cell->setFont(font);
        // Cell i goes to row i / 2 and column i % 2, so cell 5 is the right one of row 2.
        // refresh() finds the labels again by this order of insertion, and its cast holds because
        // the grid takes nothing but QLabels.
        m_cells->addWidget(cell, i / 2, i % 2);
    }
    functions->column()->addLayout(m_cells);

    // Read only: every value follows the device, whichever page changed it.
    const auto follow = [this](int id) {
        if (Parameter *parameter = this->device() ? this->device()->parameter(id) : nullptr)
            connect(parameter, &Parameter::valueChanged, this, &RxOverview::refresh);
    };
    follow(parameterId(Param::receiverType));
    follow(kFailsafeId);
    for (int function = 0; function < kFunctionCount; ++function)
        follow(kFirstChannelId + function);
    onRetranslate([this](const AppLocalizations &) { refresh(); });

    setHelp(&AppLocalizations::rxOverviewHelp, QStringLiteral("Setupmenu_overview"));
}

void RxOverview::refresh()
{
    QvDevice *dev = device();
    // A missing device or parameter reads as 0, which a channel cell then shows as channel 1.
    const auto valueOf = [dev](int id) {
        Parameter *parameter = dev ? dev->parameter(id) : nullptr;
        return parameter ? parameter->value() : 0;
    };
    m_type->setText(receiverTypeName(valueOf(parameterId(Param::receiverType))));
    m_failsafe->setText(QString::number(valueOf(kFailsafeId)));
    QList<int> channels;
    for (int function = 0; function < kFunctionCount; ++function)
        channels << valueOf(kFirstChannelId + function);
    const QStringList cells = channelCells(channels, texts());
    for (int i = 0; i < kFunctionCount; ++i)
        static_cast<QLabel *>(m_cells->itemAt(i)->widget())->setText(cells.value(i));
}

QString RxOverview::receiverTypeText() const
{
    return m_type->text();
}

QString RxOverview::failsafeText() const
{
    return m_failsafe->text();
}

QStringList RxOverview::shownCells() const
{
    QStringList cells;
    for (int i = 0; i < m_cells->count(); ++i)
        cells << static_cast<QLabel *>(m_cells->itemAt(i)->widget())->text();
    return cells;
}
