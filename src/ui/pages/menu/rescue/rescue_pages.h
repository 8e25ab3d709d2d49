#pragma once

#include "ui/pages/menu/menu_page.h"

#include <array>

// Velmora setup: per bank the operating mode, chosen by picture, and a fixed
// stabilisation gain (0 leaves the gain to the rescue switch on the radio).
class RescIntroPage : public MenuPage
{
    Q_OBJECT

public:
    RescIntroPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);

    PictureChoice *modeChoice(int bank) const { return m_modes.at(bank); }

private:
    std::array<PictureChoice *, 3> m_modes{};
};

// Rescue parameters: per bank four option flags of one parameter word and
// the maximum tilt angle.
class RescParamPage : public MenuPage
{
    Q_OBJECT

public:
    RescParamPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);
};

// Rescue pitch: per bank the collective pitch of the modes with collective
// control and an optional pitch boost with its duration. The device stays in
// its measuring position while the page is visible.
class RescPitchPage : public MenuPage
{
    Q_OBJECT

public:
    RescPitchPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);
};

// The artificial horizon's reference trimmed on the roll and pitch axis, one
// pair for every bank. The device stays in its trim point while the page is
// visible.
class RescueTrimPage : public MenuPage
{
    Q_OBJECT

public:
    RescueTrimPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);
};
