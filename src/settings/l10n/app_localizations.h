#pragma once

#include <QString>

#include <memory>

class QObject;

// The text catalogue: one getter per plain text (listed in texts/*.def) and
// one method per parameterised message. AppLocalizationsEn and
// AppLocalizationsDe implement all of them, so a text without both languages
// does not build.
//
// Adding a plain text: put a line TEXT(getterName, "English", "German") into
// the area's file under texts/ and call texts.getterName(). A parameterised
// message is a line in messages.def plus its wording in both language sources.
//
// Numbers inside messages are always written with QString::number (decimal,
// no grouping, decimal point) in both languages.
class AppLocalizations
{
public:
    virtual ~AppLocalizations() = default;

    // "en" or "de".
    virtual QString languageCode() const = 0;

#define TEXT(name, en, de) virtual QString name() const = 0;
#include "settings/l10n/texts/all.def"
#undef TEXT

#define MESSAGE(name, params) virtual QString name params const = 0;
#include "settings/l10n/messages.def"
#undef MESSAGE

    // The text set of the nearest Localization among context and its parents
    // (see l10n/localization.h); nullptr outside the application's tree.
    static const AppLocalizations *of(const QObject *context);
};

// Whether a locale ("de", "en_GB", "de-AT", ...) has a text set: its language
// code is "de" or "en"; the country part is ignored.
bool isSupportedLocale(const QString &locale);

// A new text set for the locale's language. Throws std::invalid_argument
// ("AppLocalizations.delegate failed to load unsupported locale \"<locale>\"")
// for any other language; check isSupportedLocale first.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &locale);

// The text set that the language setting selects: English for exactly "en",
// German for every other code, including an empty one.
std::unique_ptr<AppLocalizations> appLocalizationsForLanguage(const QString &languageCode);
