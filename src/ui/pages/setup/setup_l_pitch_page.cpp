/*
 * Turns the device's live collective stick into two pictures, a blade at the matching angle and a
 * numeric readout, set above the settings that shape the pitch. The constructor lays out the whole
 * page and binds the direction, minimum and maximum parameters. Afterwards data comes in through
 * onLiveData(), which SetupPage calls for a status of this step that is long enough; a status of
 * another step or a shorter one leaves the last angle and number standing while the blade greys.
 */
#include "ui/pages/setup/setup_l_pitch_page.h"

#include "settings/l10n/app_localizations.h"
#include "ui/kit/views/qvrotorblade.h"
#include "ui/pages/setup/stick_readout.h"
#include "ui/pages/setup/swash_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kBladeHeight = 150;
constexpr int kStatusLength = 6;
} // namespace

SetupLPitchThrowPage::SetupLPitchThrowPage(QvDevice *device, QWidget *parent)
    : SetupPage(device, parent, MenuPoint::POINT_L)
    , m_blade(new QVRotorBlade(300))
    , m_readout(new StickReadoutRow(StickReadoutRow::Axis::vertical))
{
    QLabel *intro = textLabel([](const AppLocalizations &t) { return t.pitchThrowIntro(); });
    intro->setAlignment(Qt::AlignJustify);
    column()->addWidget(intro);

    m_blade->setFixedHeight(kBladeHeight);
    m_blade->setMinimumWidth(300);
    LiveViewBox *box = addCheckBox(m_blade, kStatusLength, false);
    // Only the blade greys without data; the readout beside it keeps its colours.
    box->column()->removeWidget(m_blade);
    // addCheckBox() had put the blade alone in the box's column, so it is taken out there first
    // and then shares a row with the readout, taking the spare width.
    auto *row = new QHBoxLayout;
    row->addWidget(m_blade, 1);
    row->addWidget(m_readout);
    row->addSpacing(20);
    box->column()->addLayout(row);

    m_direction = addDirectionBox(Param::pitchDirection, [](const AppLocalizations &t) { return t.pitchDirection(); });

    PageParameter *minimum = bind(Param::stickPitchMin);
    PageParameter *maximum = bind(Param::stickPitchMax);
    for (PageParameter *p : {minimum, maximum})
        p->setResetShownOnSave(true);
    // The sliders go without reset buttons of their own because addTravelBox() gives the pair a
    // shared one.
    SliderOptions noReset;
    noReset.resetButton = false;
    QVContainer *travel = addBox();
    {
        const PartsIn inBox(this, travel);
        m_minimum = parameterSlider(minimum, [](const AppLocalizations &t) { return t.minimumPitch(); }, noReset);
        m_maximum = parameterSlider(maximum, [](const AppLocalizations &t) { return t.maximumPitch(); }, noReset);
    }
    // Passing a heading keeps addTravelBox() from falling back on its servo travel caption, which
    // a default-constructed PageText would bring.
    m_reset = addTravelBox(travel, m_minimum, minimum, m_maximum, maximum, [](const AppLocalizations &) { return QString(); });
    onPaletteChanged([this] { m_blade->setDark(onDarkBackground()); });
    setHelp([](const AppLocalizations &t) { return t.pitchThrowHelp(); }, QStringLiteral("Setupmenu_G"));
}

QString SetupLPitchThrowPage::title(const AppLocalizations &texts)
{
    return texts.pitchThrowTitle();
}

void SetupLPitchThrowPage::onLiveData(const MenuStatus &status)
{
    // Not clamped: a radio beyond full stick shows as it is.
    m_collective = status.value1;
    m_readout->setValue(m_collective);
    m_blade->setAngle(setup::collectiveBladeAngle(m_collective));
}
