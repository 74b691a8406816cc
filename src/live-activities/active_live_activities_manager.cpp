#include "active_live_activities_manager.h"

namespace tarvik {

ActiveLiveActivitiesManager& ActiveLiveActivitiesManager::shared()
{
    static auto* instance = new ActiveLiveActivitiesManager;
    return *instance;
}

bool ActiveLiveActivitiesManager::insert(LiveActivity activity)
{
    if (!active_.insert(activity).second)
        return false;
    Q_EMIT activeLiveActivitiesChanged();
    return true;
}

bool ActiveLiveActivitiesManager::remove(LiveActivity activity)
{
    if (active_.erase(activity) == 0)
        return false;
    Q_EMIT activeLiveActivitiesChanged();
    return true;
}

} // namespace tarvik
