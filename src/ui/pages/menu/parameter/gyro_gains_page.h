#pragma once

#include "ui/pages/menu/menu_page.h"

// Gyro gains: bank switching on or off, and per bank the swashplate gain,
// cyclic feedforward, tail gyro gain and tail dynamic.
class ParameterGainsPage : public MenuPage
{
    Q_OBJECT

public:
    ParameterGainsPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);

    RadioButtonBox *bankSwitchToggle() const { return m_bankSwitch; }

private:
    RadioButtonBox *m_bankSwitch;
};
