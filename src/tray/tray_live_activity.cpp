/*
 * Forwards to the active set; insertion and removal run as callbacks of withLookSpring, and no
 * raised flag is kept here.
 */
#include "tray_live_activity.h"

#include "live-activities/active_live_activities_manager.h"

namespace tarvik {

bool TrayLiveActivity::isTrayActive() const
{
    return activities_.contains(LiveActivity::tray);
}

void TrayLiveActivity::insertTray()
{
    activities_.withLookSpring([this] { activities_.insert(LiveActivity::tray); });
}

void TrayLiveActivity::removeTray()
{
    activities_.withLookSpring([this] { activities_.remove(LiveActivity::tray); });
}

} // namespace tarvik
