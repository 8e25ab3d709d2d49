#pragma once

#include "ui/pages/menu/content_page.h"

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
using RescParamPage = ContentPage<&AppLocalizations::rescParamTitle>;
template<> RescParamPage::ContentPage(QvDevice *device, QWidget *parent);

// Rescue pitch: per bank the collective pitch of the modes with collective
// control and an optional pitch boost with its duration. The device stands
// in its measuring position while the page is visible, so that the pilot
// can measure the pitch; when it does not take that position, or does not
// say whether it did, the pilot is told.
class RescPitchPage : public MenuPage
{
    Q_OBJECT

public:
    RescPitchPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);

    void onPageEnter() override;
    void onPageExit() override;

private:
    QCoro::Task<> enterMeasuringPosition();

    // Counts the page's turns: an answer for an earlier one tells nothing.
    quint64 m_visit = 0;
};

// The artificial horizon's reference trimmed on the roll and pitch axis, one
// pair for every bank. The device stays in its trim point while the page is
// visible.
using RescueTrimPage = ContentPage<&AppLocalizations::flightTrimmingTitle>;
template<> RescueTrimPage::ContentPage(QvDevice *device, QWidget *parent);
