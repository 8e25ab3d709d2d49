/*
 * Ties the factory reset page to the backupRestore key in the registry.
 */
#include "ui/pages/backup/factory_reset_page.h"
#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

void registerBackupPages(PageRegistry &registry)
{
    registry.add<FactoryResetPage>(PageKey::backupRestore);
}
