/*
 * Builds the trim sliders once in the constructor and decides again on each show whether the
 * rudder box is visible.
 */
#include "ui/pages/menu/parameter/flight_trimming_page.h"

#include "settings/l10n/app_localizations.h"

#include <QLabel>

QString ParameterTrimPage::title(const AppLocalizations &texts)
{
    return texts.flightTrimmingTitle();
}

ParameterTrimPage::ParameterTrimPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &ParameterTrimPage::title, parent)
{
    addIntro(&AppLocalizations::flightTrimmingIntro)->setAlignment(Qt::AlignJustify);
    addSliderBox({Param::rollTrim, Param::pitchTrim, Param::collectiveTrim});
    // A box of its own, so that showEvent can hide the rudder without touching the other three
    // trims. With no device it stays visible.
    m_rudder = addSliderBox({Param::rudderTrim});
    holdMenuPoint(MenuType::PARAMETER_MENU, MenuPoint::POINT_A);
    setHelp(&AppLocalizations::quicktrimHelp, QStringLiteral("Quicktrim"));
}

void ParameterTrimPage::showEvent(QShowEvent *event)
{
    // The tail-motor bit may have changed since the page was built.
    m_rudder->setVisible(!device() || !device()->appType().hasFlag(AppType::FEATURE_TAIL_MOTOR));
    MenuPage::showEvent(event);
}
