/*
 * Decides which active cases may appear and which spring the chosen look animates with, from its
 * arguments alone.
 */
#include "live_activity_filter.h"

#include "settings-model/live_activity_settings.h"

namespace tarvik {

std::set<LiveActivity> filterActive(const std::set<LiveActivity>& active, const LiveActivitiesSettings& settings,
                                    bool introShowing)
{
    std::set<LiveActivity> shown;
    if (introShowing)
        return shown;
    for (LiveActivity a : active) {
        // An expired timer passes before the settings are consulted; other cases need both the
        // main switch and their own entry.
        if (a == LiveActivity::timerExpired || (settings.enabled && settings.enabledLiveActivities.count(a)))
            shown.insert(a);
    }
    return shown;
}

AnimationSpec liveActivityLookSpring(bool transluscent)
{
    return transluscent ? AnimationSpec::of({0.6, 0.6}) : AnimationSpec::of({0.5, 0.85});
}

} // namespace tarvik
