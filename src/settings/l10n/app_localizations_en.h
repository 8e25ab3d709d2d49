/*
 * Declares the English text set, whose whole body is the included member list.
 */
#pragma once

#include "settings/l10n/app_localizations.h"

class AppLocalizationsEn final : public AppLocalizations
{
public:
#include "settings/l10n/language_members.inc"
};
