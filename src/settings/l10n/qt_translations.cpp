/*
 * Loads Qt's German catalogue once, then installs or removes it to match the language of the
 * Localization, at construction and on each changed().
 */
#include "settings/l10n/qt_translations.h"

#include "settings/l10n/localization.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcQtTranslations, "tarvik.l10n")

QtTranslations::QtTranslations(Localization *localization)
    : QObject(localization)
    , m_localization(localization)
    , m_german(std::make_unique<QTranslator>())
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!m_german->load(QStringLiteral("qtbase_de"), dir))
        qCInfo(lcQtTranslations) << "Qt's German texts not found in" << dir;
    connect(localization, &Localization::changed, this, &QtTranslations::apply);
    apply();
}

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(m_german.get());
}

void QtTranslations::apply()
{
    const bool german = m_localization->languageCode() == QLatin1String("de");
    // A catalogue that failed to load is empty and is never installed, so m_installed stays false.
    if (german == m_installed || m_german->isEmpty())
        return;
    // Both branches give the new state: a successful removal returns true, negated to false.
    m_installed = german ? QCoreApplication::installTranslator(m_german.get())
                         : !QCoreApplication::removeTranslator(m_german.get());
}
