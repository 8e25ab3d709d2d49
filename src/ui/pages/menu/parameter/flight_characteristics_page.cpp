#include "ui/pages/menu/parameter/flight_characteristics_page.h"

#include "settings/l10n/app_localizations.h"

QString ParameterSwashPage::title(const AppLocalizations &texts)
{
    return texts.flightCharacteristicsTitle();
}

ParameterSwashPage::ParameterSwashPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &ParameterSwashPage::title, parent)
{
    addIntro(&AppLocalizations::flightCharacteristicsIntro);
    addSliderBox({Param::deadzone});
    addBankSliders({Param::speed, Param::pitchBoost, Param::cyclicBoost});
    setHelp(&AppLocalizations::quicktrimHelp, QStringLiteral("Quicktrim"));
}
