/*
 * Fills the page in its constructor alone, as a specialisation of the shared page template: an
 * intro, one slider box, then the sliders per bank.
 */
#include "ui/pages/menu/parameter/flight_characteristics_page.h"

template<>
ParameterSwashPage::ContentPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &ParameterSwashPage::title, parent)
{
    addIntro(&AppLocalizations::flightCharacteristicsIntro);
    addSliderBox({Param::deadzone});
    addBankSliders({Param::speed, Param::pitchBoost, Param::cyclicBoost});
    setHelp(&AppLocalizations::quicktrimHelp, QStringLiteral("Quicktrim"));
}
