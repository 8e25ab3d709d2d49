/*
 * Builds the filter card: a heading and one checkbox for each flag bit that the strategy names.
 * The strategy holds the state; a box takes its first value from there and writes each toggle back
 * before onChanged is called, so the callback already sees the new filter.
 */
#include "ui/pages/firmware/filter_card.h"

#include "portal/firmware_filter.h"
#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/qvwidgets.h"

#include <QCheckBox>
#include <QLabel>

namespace {

constexpr int kFeatureSpacing = 16;

QString featureLabel(int bit, const AppLocalizations &texts)
{
    switch (bit) {
    case StandardFirmwareFilter::telemetry:
        return texts.featureTele();
    case StandardFirmwareFilter::governor:
        return texts.featureGov();
    case StandardFirmwareFilter::rescue:
        return texts.featureRescue();
    case StandardFirmwareFilter::tailMotor:
        return texts.featureTailMotor();
    case LirraFirmwareFilter::special:
        return texts.featureVorlinV4();
    default:
        // A bit without a text of its own is still shown, by its hexadecimal value: 32 gives 0x20.
        return QStringLiteral("0x") + QString::number(bit, 16);
    }
}

} // namespace

QWidget *buildFilterUI(FirmwareFilterStrategy &strategy, const AppLocalizations &texts,
                       std::function<void()> onChanged, QWidget *parent)
{
    auto *card = new QVContainer(0, QMargins(12, 10, 12, 10), 1, parent);
    // Maximum makes the preferred height the upper limit, so spare height goes to the card's
    // neighbours.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    card->setAccessibleName(texts.featureFilter());
    auto *heading = new QLabel(texts.featureFilter());
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    card->addWidget(heading);

    auto *row = new QWidget;
    auto *flow = new FlowLayout(row, kFeatureSpacing);
    for (const int bit : strategy.flagBits()) {
        // The text belongs to the checkbox, so a click on it toggles the flag too.
        auto *box = new QCheckBox(featureLabel(bit, texts));
        box->setAccessibleName(box->text());
        // Set before toggled is connected, so building the card does not report a change.
        box->setChecked(strategy.isChecked(bit));
        // The style draws the box's outline from the window colour, which
        // vanishes on the dark theme's surface; a mid grey shows in both themes.
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, ThemeColors::grey);
        box->setPalette(palette);
        // The strategy is captured by reference and must outlive the boxes; onChanged is copied
        // into each connection and may be empty.
        QObject::connect(box, &QCheckBox::toggled, box, [&strategy, bit, onChanged](bool checked) {
            strategy.setChecked(bit, checked);
            if (onChanged)
                onChanged();
        });
        flow->addWidget(box);
    }
    card->addWidget(row);
    return card;
}
