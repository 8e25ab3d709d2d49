/*
 * Maps page keys to builders and turns a device's list of sections into the pages to show. The
 * device names the keys, and the registry supplies whatever was registered for them. One shared
 * registry, filled on first use, serves the standard sections.
 */
#include "ui/pages/page_registry.h"

#include "device/qvdevice.h"
#include "settings/l10n/app_localizations.h"
#include "ui/pages/sections.h"

void PageRegistry::add(PageKey key, DevicePageBuilder builder)
{
    // A key added again replaces its earlier builder, so the order of registration counts.
    m_pages.insert_or_assign(key, std::move(builder));
}

const DevicePageBuilder *PageRegistry::find(PageKey key) const
{
    const auto it = m_pages.find(key);
    // Points into the map, so it must not outlive the registry.
    return it == m_pages.end() ? nullptr : &it->second;
}

QList<PageKey> PageRegistry::keys() const
{
    QList<PageKey> out;
    for (const auto &entry : m_pages)
        out.append(entry.first);
    return out;
}

QList<PageSection> PageRegistry::sections(const QvDevice &device) const
{
    QList<PageSection> built;
    for (const DeviceSection &section : device.sections()) {
        PageSection entry;
        entry.title = section.title;
        entry.icon = section.icon;
        // The member pointer is copied, so the title can be looked up after section is gone.
        if (const SectionText text = section.localizedTitle)
            entry.localizedTitle = [text](const AppLocalizations &t) { return (t.*text)(); };
        entry.enabled = section.enabled;
        for (PageKey key : section.pages) {
            if (const DevicePageBuilder *page = find(key))
                entry.pages.append(*page);
        }
        // Keys without a builder are skipped; a section left with no page is dropped.
        if (!entry.pages.isEmpty())
            built.append(std::move(entry));
    }
    return built;
}

const PageRegistry &PageRegistry::standard()
{
    static const PageRegistry registry = [] {
        PageRegistry r;
        registerSetupPages(r);
        registerParameterPages(r);
        registerGovernorPages(r);
        registerRescuePages(r);
        registerReceiverPages(r);
        registerFirmwarePages(r);
        registerBackupPages(r);
        registerPlaceholderPages(r);
        return r;
    }();
    return registry;
}

SectionSource standardSections()
{
    return [](const QvDevice &device) { return PageRegistry::standard().sections(device); };
}
