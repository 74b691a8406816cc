/*
 * Picks the spring for one panel update by testing the change flags in a fixed order, so the first
 * match decides when several groups change together.
 */
#include "notch/view/notch_animations.h"

#include "ui-kit/motion/springs.h"

namespace tarvik {

namespace {
constexpr Spring kDisableSpring{0.5, 1.0};
constexpr Spring kClassicLiveActivitySpring{0.5, 0.85};
constexpr Spring kNookSpring{0.5, 0.85};
} // namespace

std::optional<Spring> notchAnimation(const AnimationGroupChanges& changed, bool transluscent)
{
    if (changed.disableTarvik)
        return kDisableSpring;
    // Of the groups, only this one depends on the look.
    if (changed.liveActivities)
        return transluscent ? glassSpringAnimation : kClassicLiveActivitySpring;
    if (changed.nookSettings || changed.widgetSettings)
        return kNookSpring;
    return std::nullopt;
}

} // namespace tarvik
