#pragma once

#include "device/sections.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>

class AppLocalizations;
class QvDevice;
class QWidget;

// One page of a drawer section. The title is apart from the factory so that
// the drawer can read page titles without building pages.
struct DevicePageBuilder
{
    std::function<QString(const AppLocalizations &)> title;  // may be empty
    std::function<QWidget *(QvDevice *device, QWidget *parent)> build;
};

// One entry of the drawer with the pages that exist for it.
struct PageSection
{
    QString title;  // German
    QString icon;   // icon name
    std::function<QString(const AppLocalizations &)> localizedTitle;  // may be empty
    bool enabled = true;
    QList<DevicePageBuilder> pages;
};

// The drawer's sections of a device; the shell asks it afresh at every read.
using SectionSource = std::function<QList<PageSection>(const QvDevice &device)>;

// The pages of the application by their key. Each section folder lists its
// pages in one function (see sections.h), one line per page:
//   registry.add<GovIntroPage>(PageKey::govIntro);
// A page class takes (QvDevice *, QWidget *parent); a static
// title(const AppLocalizations &) gives the drawer its title.
class PageRegistry
{
public:
    void add(PageKey key, DevicePageBuilder builder);

    template<typename Page>
    void add(PageKey key)
    {
        DevicePageBuilder builder;
        if constexpr (requires(const AppLocalizations &t) { Page::title(t); })
            builder.title = [](const AppLocalizations &t) { return Page::title(t); };
        builder.build = [](QvDevice *device, QWidget *parent) -> QWidget * { return new Page(device, parent); };
        add(key, std::move(builder));
    }

    // nullptr when no page is registered under key.
    const DevicePageBuilder *find(PageKey key) const;
    // Every key with a page, in the order of PageKey.
    QList<PageKey> keys() const;

    // The device's sections with the pages registered here: a section lists
    // only those, and a section without any is left out.
    QList<PageSection> sections(const QvDevice &device) const;

    // Every page the application has.
    static const PageRegistry &standard();

private:
    std::map<PageKey, DevicePageBuilder> m_pages;
};

// The sections of the standard registry.
SectionSource standardSections();
