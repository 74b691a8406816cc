/*
 * Builds the process-wide ShortcutsManager on the first call, starts its first listing and
 * arranges for its workers to be waited for when the application shuts down.
 */
#include "shortcuts_manager.h"

#include "platform/linux/desktop_entry_catalog.h"
#include "widgets/todo-mirror-shortcuts/widget_glue.h"

#include <QCoreApplication>

namespace tarvik {

ShortcutsManager& ShortcutsManager::shared()
{
    static auto* instance = [] {
        auto catalog = std::make_shared<linux_platform::DesktopEntryCatalog>(
            linux_platform::DesktopEntryCatalog::environmentDataDirs());
        Scheduler* scheduler = defaultWidgetScheduler();
        if (!scheduler)
            qFatal("ShortcutsManager::shared() before the widgets' services were installed");
        // Held by a bare pointer and not deleted here, so the instance still exists when the post
        // routine calls shared() again.
        auto* manager = new ShortcutsManager(std::move(catalog), *scheduler, QLocale());
        manager->refresh(true);
        // A worker still reading entries must not run into the process's teardown.
        qAddPostRoutine([] { ShortcutsManager::shared().waitForWorkers(); });
        return manager;
    }();
    return *instance;
}

} // namespace tarvik
