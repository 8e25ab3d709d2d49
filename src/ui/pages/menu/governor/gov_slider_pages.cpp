#include "ui/pages/menu/governor/gov_slider_pages.h"

#include "settings/l10n/app_localizations.h"

#include <QLabel>

QString GovSettingsPage::title(const AppLocalizations &texts)
{
    return texts.govSettingsTitle();
}

GovSettingsPage::GovSettingsPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &GovSettingsPage::title, parent)
{
    addIntro(&AppLocalizations::govSettingsIntro)->setAlignment(Qt::AlignJustify);
    addSliderBox({Param::electricalDivider, Param::gearRatio});
    setHelp(&AppLocalizations::govSettingsHelp, QStringLiteral("Governormenu_E"));
}

QString GovGainPage::title(const AppLocalizations &texts)
{
    return texts.govGainTitle();
}

GovGainPage::GovGainPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &GovGainPage::title, parent)
{
    addIntro(&AppLocalizations::govGainIntro)->setAlignment(Qt::AlignJustify);
    addSliderBox({Param::governorResponse, Param::governorGain});
    setHelp(&AppLocalizations::govGainHelp, QStringLiteral("Parametermenu"));
}

QString GovBanksPage::title(const AppLocalizations &texts)
{
    return texts.govBanksTitle();
}

GovBanksPage::GovBanksPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &GovBanksPage::title, parent)
{
    addIntro(&AppLocalizations::govBanksIntro)->setAlignment(Qt::AlignJustify);
    addBankSliders({Param::collectiveFeedForwardGov, Param::cyclicFeedForwardGov});
    setHelp(&AppLocalizations::govBanksHelp, QStringLiteral("Parametermenu"));
}

QString GovStartPage::title(const AppLocalizations &texts)
{
    return texts.govStartTitle();
}

GovStartPage::GovStartPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &GovStartPage::title, parent)
{
    setDemoWrites(DemoWrites::toLink);
    addIntro(&AppLocalizations::govStartIntro)->setAlignment(Qt::AlignJustify);
    addSliderBox({Param::slowRamp, Param::fastRamp});
    addSliderBox({Param::bailoutTimer});
    setHelp(&AppLocalizations::govStartHelp, QStringLiteral("Parametermenu"));
}
