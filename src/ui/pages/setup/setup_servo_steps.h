#pragma once

#include "ui/pages/setup/setup_page.h"

#include <array>

// Step H: the direction of each swashplate servo (parameters 1110 to 1113).
class SetupHServoReversePage : public SetupPage
{
    Q_OBJECT

public:
    SetupHServoReversePage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    // Servo 1 to 4.
    RadioButtonBox *direction(int servo) const { return m_directions.at(servo); }

private:
    std::array<RadioButtonBox *, 4> m_directions{};
};

// Step J: the centre of each swashplate servo (parameters 1120 to 1123).
// A reset shows the default once the device took it.
class SetupJServoTrimPage : public SetupPage
{
    Q_OBJECT

public:
    SetupJServoTrimPage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    // Servo 1 to 4.
    QVSlider *center(int servo) const { return m_centers.at(servo); }

private:
    std::array<QVSlider *, 4> m_centers{};
};
