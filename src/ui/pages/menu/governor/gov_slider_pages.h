#pragma once

#include "ui/pages/menu/menu_page.h"

// RPM signal: the sensor's electrical divider (magnet pairs) and the main
// gear ratio, by which the device turns the sensor signal into head speed.
class GovSettingsPage : public MenuPage
{
    Q_OBJECT

public:
    GovSettingsPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);
};

// The governor's response (how quickly it corrects over time) and gain (how
// much throttle it adds or removes at once).
class GovGainPage : public MenuPage
{
    Q_OBJECT

public:
    GovGainPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);
};

// Per bank the throttle the device adds by itself with collective and with
// cyclic pitch.
class GovBanksPage : public MenuPage
{
    Q_OBJECT

public:
    GovBanksPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);
};

// How the governor engages: the slow and fast ramp times and the
// autorotation timer. Its writes go over the link in demo mode too.
class GovStartPage : public MenuPage
{
    Q_OBJECT

public:
    GovStartPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);
};
