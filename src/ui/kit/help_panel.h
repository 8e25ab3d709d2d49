#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class AppLocalizations;
class UrlOpener;

// "en" with the English text set, "de" otherwise.
QString manualLanguageCode(const AppLocalizations &texts);

// The online manual's page pageTitle in languageCode below baseUrl.
QString manualPageAddress(const QString &baseUrl, const QString &pageTitle, const QString &languageCode);

// Opens address in the browser when it parses; nothing happens otherwise.
void openAddress(UrlOpener &opener, const QString &address);

// The content of a help panel: the title "Help", the scrolling help text,
// the "Online manual" link and, below it, what the page adds.
class PageHelpDrawer : public QWidget
{
    Q_OBJECT
public:
    PageHelpDrawer(const AppLocalizations &texts, const QString &helpText, std::function<void()> openManual,
                   QWidget *extra = nullptr, QWidget *parent = nullptr);

    static constexpr int panelWidth = 360;
};
