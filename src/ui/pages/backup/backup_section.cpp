#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

// The pages of the Backup & Restore section, one line each:
//   registry.add<FactoryResetPage>(PageKey::backupRestore);
void registerBackupPages([[maybe_unused]] PageRegistry &registry)
{
}
