#pragma once

#include "settings/l10n/app_localizations.h"

#include <QObject>

#include <memory>

class AppSettings;

// The text set of the application's current language.
//
// The root creates one Localization as a direct child of its main window (or
// of any object that is an ancestor of every screen). A screen reaches it
// through its own object tree:
//   const AppLocalizations &t = *AppLocalizations::of(this);   // the texts
//   connect(Localization::of(this), &Localization::changed, this, &Page::retranslate);
// changed() fires whenever the language, and so the text set, changes; every
// open screen redraws its texts then. Objects outside the tree (the link
// layer) are handed the Localization pointer directly.
class Localization : public QObject
{
    Q_OBJECT

public:
    // German until told otherwise.
    explicit Localization(QObject *parent = nullptr);
    ~Localization() override;

    const AppLocalizations &texts() const { return *m_texts; }
    // "en" or "de": the language of the active text set.
    QString languageCode() const { return m_texts->languageCode(); }

    // English for exactly "en", German otherwise. Emits changed() only when the
    // active language changes.
    void setLanguageCode(const QString &code);

    // Takes the language of the settings now and whenever they change.
    void follow(const AppSettings *settings);

    // The Localization that is context itself, or a direct child of context or
    // of one of its ancestors; nullptr when there is none.
    static Localization *of(const QObject *context);

signals:
    void changed();

private:
    std::unique_ptr<AppLocalizations> m_texts;
};
