/*
 * Ties a two-sided toggle to one bit of the bank-selection word and puts the gain sliders per bank
 * below it. sideOf turns the word into a side for display, wordFor turns a chosen side back into a
 * word to save.
 */
#include "ui/pages/menu/parameter/gyro_gains_page.h"

#include "device/parameters/banks.h"
#include "settings/l10n/app_localizations.h"

#include <QLayout>

namespace {

// The toggle's side for a bank-selection word, and the word a side makes:
// only the switching bit changes, the other bits stay as the device has them.
int sideOf(int word)
{
    return (word & Banks::switchBit) ? 1 : -1;
}

// Were the switching bit 4, word 3 with side 1 would give 7, and word 7 with side -1 would give 3
// again.
int wordFor(int word, int side)
{
    return side == 1 ? (word | Banks::switchBit) : (word & ~Banks::switchBit);
}

} // namespace

QString ParameterGainsPage::title(const AppLocalizations &texts)
{
    return texts.gyroGainsTitle();
}

ParameterGainsPage::ParameterGainsPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &ParameterGainsPage::title, parent)
    , m_bankSwitch(new RadioButtonBox)
{
    addIntro(&AppLocalizations::gyroGainsIntro);

    PageParameter *selection = bind(Param::bankSelection);
    QWidget *switching = captioned(m_bankSwitch, &AppLocalizations::bankSwitching);
    switching->layout()->setAlignment(m_bankSwitch, Qt::AlignHCenter);
    addBox()->addWidget(switching);
    // Set once by hand, since shownChanged tells only of later changes.
    m_bankSwitch->setValue(sideOf(selection->shown()));
    connect(selection, &PageParameter::shownChanged, m_bankSwitch, [this](int word) { m_bankSwitch->setValue(sideOf(word)); });
    // The word is read at the moment of the change, not when the page is built, so bits that
    // changed in between are kept.
    connect(m_bankSwitch, &RadioButtonBox::changed, selection,
            [selection](int side) { selection->save(wordFor(selection->shown(), side)); });
    onRetranslate([this](const AppLocalizations &t) {
        m_bankSwitch->setLabels(t.bankSwitchingDisabled(), t.bankSwitchingActive());
        m_bankSwitch->setAccessibleName(t.bankSwitching());
    });

    addBankSliders({Param::cyclicGain, Param::cyclicFeedForward, Param::tailGain, Param::stopGain});
    setHelp(&AppLocalizations::menuSeeOnlineManual, QStringLiteral("Gains"));
}
