#pragma once

#include "ui/pages/menu/menu_page.h"

// Flight characteristics: the stick deadzone, and per bank the speedflight
// dampening, pitch boost and cyclic acceleration.
class ParameterSwashPage : public MenuPage
{
    Q_OBJECT

public:
    ParameterSwashPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts);
};
