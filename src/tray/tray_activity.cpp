/*
 * Forwards the tray's three activity calls to the shared manager under LiveActivity::tray, keeping
 * no state of its own.
 */
#include "tray_activity.h"

#include "live-activities/active_live_activities_manager.h"

namespace tarvik {

bool ManagedTrayActivity::isTrayActive() const
{
    return manager_.contains(LiveActivity::tray);
}

void ManagedTrayActivity::insertTray()
{
    manager_.insert(LiveActivity::tray);
}

void ManagedTrayActivity::removeTray()
{
    manager_.remove(LiveActivity::tray);
}

} // namespace tarvik
