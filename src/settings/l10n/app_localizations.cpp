/*
 * Turns a locale or language setting into a text set, and finds the set in force for an object.
 * The support check and the throwing lookup both reduce the locale with the same helper, so they
 * accept the same locales. Nothing is cached: each lookup builds a new set that the caller owns.
 */
#include "settings/l10n/app_localizations.h"

#include "settings/l10n/app_localizations_de.h"
#include "settings/l10n/app_localizations_en.h"
#include "settings/l10n/localization.h"

#include <stdexcept>

// Both languages of every plain text must be written out.
#define TEXT(name, en, de) \
    static_assert(sizeof(en) > 1 && sizeof(de) > 1, "text " #name " lacks a language");
#include "settings/l10n/texts/all.def"
#undef TEXT

namespace {

// Cuts at the first underscore, then at the first hyphen, and lowers the case: "de-AT" gives "de",
// "EN_gb" gives "en". An empty locale stays empty and so matches neither language.
QString languageOf(const QString &locale)
{
    return locale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
}

} // namespace

const AppLocalizations *AppLocalizations::of(const QObject *context)
{
    const Localization *scope = Localization::of(context);
    return scope ? &scope->texts() : nullptr;
}

bool isSupportedLocale(const QString &locale)
{
    const QString language = languageOf(locale);
    return language == QLatin1String("de") || language == QLatin1String("en");
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &locale)
{
    const QString language = languageOf(locale);
    if (language == QLatin1String("de"))
        return std::make_unique<AppLocalizationsDe>();
    if (language == QLatin1String("en"))
        return std::make_unique<AppLocalizationsEn>();
    throw std::invalid_argument(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\"")
            .arg(locale)
            .toStdString());
}

std::unique_ptr<AppLocalizations> appLocalizationsForLanguage(const QString &languageCode)
{
    // The setting is compared whole, without languageOf, so "en_GB" selects German here. Only "en"
    // or "de" reaches the lookup, so its throw for unsupported locales cannot happen on this path.
    return lookupAppLocalizations(languageCode == QLatin1String("en") ? languageCode
                                                                     : QStringLiteral("de"));
}
