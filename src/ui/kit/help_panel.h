#pragma once

#include <QList>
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

// Opens pages of the online manual for the pages below it (the shell, which
// knows the manual's address and the browser). Pages find the nearest one
// among their ancestors.
class ManualOpener
{
public:
    virtual ~ManualOpener() = default;
    // The manual page in the current language, or in English when englishOnly.
    virtual void openManualPage(const QString &pageTitle, bool englishOnly) = 0;

    // context itself or its nearest ancestor that is a ManualOpener; nullptr when none.
    static ManualOpener *of(const QObject *context);
};

// One text of a help panel followed by its link.
struct HelpSection {
    QString text;
    QString linkCaption;
    std::function<void()> openLink;
};

// The content of a help panel: the title "Help", the scrolling help text,
// the "Online manual" link and, below it, what the page adds. A page whose
// help has several topics gives each its own text and link.
class PageHelpDrawer : public QWidget
{
    Q_OBJECT
public:
    PageHelpDrawer(const AppLocalizations &texts, const QString &helpText, std::function<void()> openManual,
                   QWidget *extra = nullptr, QWidget *parent = nullptr);
    PageHelpDrawer(const AppLocalizations &texts, const QList<HelpSection> &sections, QWidget *extra = nullptr,
                   QWidget *parent = nullptr);

    static constexpr int panelWidth = 360;
};
