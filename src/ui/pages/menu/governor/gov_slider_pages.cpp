/*
 * Builds four governor pages, each an explicit specialization of the ContentPage constructor. They
 * share one pattern: a justified introduction, the sliders for a few parameters, then the help
 * entry. ContentPage has no general constructor body, so a page alias without its own
 * specialization would not link.
 */
#include "ui/pages/menu/governor/gov_slider_pages.h"

#include "settings/l10n/app_localizations.h"

#include <QLabel>

template<>
GovSettingsPage::ContentPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &GovSettingsPage::title, parent)
{
    addIntro(&AppLocalizations::govSettingsIntro)->setAlignment(Qt::AlignJustify);
    addSliderBox({Param::electricalDivider, Param::gearRatio});
    setHelp(&AppLocalizations::govSettingsHelp, QStringLiteral("Governormenu_E"));
}

template<>
GovGainPage::ContentPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &GovGainPage::title, parent)
{
    addIntro(&AppLocalizations::govGainIntro)->setAlignment(Qt::AlignJustify);
    addSliderBox({Param::governorResponse, Param::governorGain});
    setHelp(&AppLocalizations::govGainHelp, QStringLiteral("Parametermenu"));
}

template<>
GovBanksPage::ContentPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &GovBanksPage::title, parent)
{
    addIntro(&AppLocalizations::govBanksIntro)->setAlignment(Qt::AlignJustify);
    // The two feed-forward parameters have a value per bank, so they go through addBankSliders()
    // and not addSliderBox() as on the other pages.
    addBankSliders({Param::collectiveFeedForwardGov, Param::cyclicFeedForwardGov});
    setHelp(&AppLocalizations::govBanksHelp, QStringLiteral("Parametermenu"));
}

template<>
GovStartPage::ContentPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &GovStartPage::title, parent)
{
    // Only this page of the four changes how demo mode treats writes; the others keep MenuPage's
    // default.
    setDemoWrites(DemoWrites::toLink);
    addIntro(&AppLocalizations::govStartIntro)->setAlignment(Qt::AlignJustify);
    addSliderBox({Param::slowRamp, Param::fastRamp});
    addSliderBox({Param::bailoutTimer});
    setHelp(&AppLocalizations::govStartHelp, QStringLiteral("Parametermenu"));
}
