#include "shortcuts_manager.h"

#include "platform/linux/desktop_entry_catalog.h"
#include "platform/services.h"

#include <QCoreApplication>

namespace tarvik {

ShortcutsManager& ShortcutsManager::shared()
{
    static auto* instance = [] {
        auto catalog = std::make_shared<linux_platform::DesktopEntryCatalog>(
            linux_platform::DesktopEntryCatalog::environmentDataDirs());
        auto* manager = new ShortcutsManager(std::move(catalog), scheduler(), QLocale());
        manager->refresh(true);
        // A worker still reading entries must not run into the process's teardown.
        qAddPostRoutine([] { ShortcutsManager::shared().waitForWorkers(); });
        return manager;
    }();
    return *instance;
}

} // namespace tarvik
