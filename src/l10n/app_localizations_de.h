/*
 * Gives AppLocalizations a final subclass whose members come from an included list.
 */
#pragma once

#include "l10n/app_localizations.h"

class AppLocalizationsDe final : public AppLocalizations
{
public:
#include "l10n/language_members.inc"
};
