/*
 * Declares the German text set; an include supplies its members.
 */
#pragma once

#include "settings/l10n/app_localizations.h"

class AppLocalizationsDe final : public AppLocalizations
{
public:
#include "settings/l10n/language_members.inc"
};
