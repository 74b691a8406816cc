#pragma once

#include "settings-model/model_enums.h"
#include "ui-kit/motion/animation_spec.h"

#include <set>

namespace tarvik {

struct LiveActivitiesSettings;

// The active cases that may be shown. The introduction hides every case; an expired
// timer shows even when live activities are off or its case is not enabled.
std::set<LiveActivity> filterActive(const std::set<LiveActivity>& active, const LiveActivitiesSettings& settings,
                                    bool introShowing);

// The animation live activities are raised, lowered and re-filtered in, by the look.
AnimationSpec liveActivityLookSpring(bool transluscent);

} // namespace tarvik
