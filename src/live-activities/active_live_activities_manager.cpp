#include "active_live_activities_manager.h"

namespace tarvik {

ActiveLiveActivitiesManager& ActiveLiveActivitiesManager::shared()
{
    static auto* instance = new ActiveLiveActivitiesManager;
    return *instance;
}

} // namespace tarvik
