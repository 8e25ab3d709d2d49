#pragma once

#include "ui/pages/menu/content_page.h"

// Flight characteristics: the stick deadzone, and per bank the speedflight
// dampening, pitch boost and cyclic acceleration.
using ParameterSwashPage = ContentPage<&AppLocalizations::flightCharacteristicsTitle>;
template<> ParameterSwashPage::ContentPage(QvDevice *device, QWidget *parent);
