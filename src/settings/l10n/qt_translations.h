#pragma once

#include <QObject>

#include <memory>

class Localization;
class QTranslator;

// Qt's own texts of standard controls (dialog buttons, context menus of text
// fields) in German while German is active. The root creates one for its
// Localization; installing or removing the translator makes Qt send every
// widget a LanguageChange event.
class QtTranslations : public QObject
{
    Q_OBJECT

public:
    explicit QtTranslations(Localization *localization);
    ~QtTranslations() override;

    // Whether Qt's German translations are installed right now.
    bool germanInstalled() const { return m_installed; }

private:
    void apply();

    Localization *m_localization;
    std::unique_ptr<QTranslator> m_german;
    bool m_installed = false;
};
