#pragma once

#include "ui/pages/menu/content_page.h"

// RPM signal: the sensor's electrical divider (magnet pairs) and the main
// gear ratio, by which the device turns the sensor signal into head speed.
using GovSettingsPage = ContentPage<&AppLocalizations::govSettingsTitle>;
template<> GovSettingsPage::ContentPage(QvDevice *device, QWidget *parent);

// The governor's response (how quickly it corrects over time) and gain (how
// much throttle it adds or removes at once).
using GovGainPage = ContentPage<&AppLocalizations::govGainTitle>;
template<> GovGainPage::ContentPage(QvDevice *device, QWidget *parent);

// Per bank the throttle the device adds by itself with collective and with
// cyclic pitch.
using GovBanksPage = ContentPage<&AppLocalizations::govBanksTitle>;
template<> GovBanksPage::ContentPage(QvDevice *device, QWidget *parent);

// How the governor engages: the slow and fast ramp times and the
// autorotation timer. Its writes go over the link in demo mode too.
using GovStartPage = ContentPage<&AppLocalizations::govStartTitle>;
template<> GovStartPage::ContentPage(QvDevice *device, QWidget *parent);
