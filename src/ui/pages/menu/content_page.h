#pragma once

#include "settings/l10n/app_localizations.h"
#include "ui/pages/menu/menu_page.h"

// A menu page made whole by its constructor (introduction, boxes, help) and
// named by the text of its title: one declaration serves every such page.
// A page is an alias, with its constructor declared here and defined in its
// section's source:
//
//   using GovGainPage = ContentPage<&AppLocalizations::govGainTitle>;
//   template<> GovGainPage::ContentPage(QvDevice *device, QWidget *parent);
//
//   template<> GovGainPage::ContentPage(QvDevice *device, QWidget *parent)
//       : MenuPage(device, &GovGainPage::title, parent)
//   { ... }
template<QString (AppLocalizations::*Title)() const>
class ContentPage : public MenuPage
{
public:
    ContentPage(QvDevice *device, QWidget *parent);
    static QString title(const AppLocalizations &texts) { return (texts.*Title)(); }
};
