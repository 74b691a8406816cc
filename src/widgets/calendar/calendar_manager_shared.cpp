/*
 * Builds the one shared manager on first use, on top of the vdir store and the Linux clock events,
 * all held in function-local statics that are not deleted, so the references between them stay
 * valid.
 */
#include "calendar_manager.h"

#include "live-activities/active_live_activities_manager.h"
#include "platform/linux/linux_clock_events.h"
#include "platform/linux/vdir_calendar_store.h"
#include "platform/services.h"

namespace tarvik {

CalendarManager& CalendarManager::shared()
{
    static auto* store = new linux_platform::VdirCalendarStore(linux_platform::VdirCalendarStore::defaultRoots());
    static auto* clock = new linux_platform::LinuxClockEvents();
    static auto* instance =
        new CalendarManager(*store, scheduler(), userDefaults(), ActiveLiveActivitiesManager::shared(), clock);
    return *instance;
}

} // namespace tarvik
