/*
 * Keeps one active text set and swaps it when another language is asked for, either directly or by
 * a followed settings object.
 */
#include "settings/l10n/localization.h"

#include "settings/app_settings.h"
#include "settings/l10n/object_scope.h"

Localization::Localization(QObject *parent)
    : QObject(parent)
    , m_texts(appLocalizationsForLanguage(QStringLiteral("de")))
{
}

Localization::~Localization() = default;

void Localization::setLanguageCode(const QString &code)
{
    auto next = appLocalizationsForLanguage(code);
    if (next->languageCode() == m_texts->languageCode())
        return;
    // This frees the old set, so a reference taken from texts() ends here; receivers of changed()
    // must fetch the texts anew.
    m_texts = std::move(next);
    emit changed();
}

void Localization::follow(const AppSettings *settings)
{
    setLanguageCode(settings->languageCode());
    connect(settings, &AppSettings::changed, this,
            [this, settings] { setLanguageCode(settings->languageCode()); });
}

Localization *Localization::of(const QObject *context)
{
    return findInObjectScope<Localization>(context);
}
