#pragma once

#include "ui-kit/motion/spring.h"

#include <optional>

namespace tarvik {

// The value groups the panel animates on, innermost first.
struct AnimationGroupChanges {
    bool disableTarvik = false;
    bool liveActivities = false; // the filtered set of active live activities
    bool nookSettings = false;
    bool widgetSettings = false;
};

// The spring an update of the panel gets: that of the innermost group that changed in
// it, none when no group changed.
std::optional<Spring> notchAnimation(const AnimationGroupChanges& changed, bool transluscent);

// The panel's own spring for a change of the handle height or of the fullscreen hiding.
inline constexpr Spring kHandleSpring{0.5, 0.75};
// The notch growing to hold a fine-tuning guide, as the guide re-lays.
inline constexpr Spring kFineTuningGuideSpring{0.5, 1.0};

} // namespace tarvik
