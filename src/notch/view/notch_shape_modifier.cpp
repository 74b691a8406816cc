/*
 * Rules without state that decide from the inputs or the mode whether the notch is drawn, when its
 * mask restarts and how early file drags are handled.
 */
#include "notch/view/notch_shape_modifier.h"

#include "notch/view/notch_view_inputs.h"

namespace tarvik {

// The order decides the answer: a hovered notch with a live activity reports the activity, and
// animatingBack is named only when nothing else holds.
RenderReason renderReason(const NotchViewInputs& in)
{
    if (in.indicatorShown)
        return RenderReason::indicator;
    if (in.mode != NotchMode::closed)
        return RenderReason::open;
    if (in.fineTuning())
        return RenderReason::fineTuning;
    if (in.showIntro)
        return RenderReason::intro;
    if (in.anyLiveActivity)
        return RenderReason::liveActivity;
    if (in.general.demoMode)
        return RenderReason::demoMode;
    if (!in.hasNotch() && !in.general.transparentHandle)
        return RenderReason::opaqueHandle;
    if (in.hovering)
        return RenderReason::hovering;
    return in.animatingBack ? RenderReason::animatingBack : RenderReason::none;
}

bool hasClosedContent(const NotchViewInputs& in)
{
    return in.quickPeeksShowing() || in.anyLiveActivity;
}

int maskEpochAfter(int epoch, NotchMode from, NotchMode to)
{
    // Opening from closed or closing keeps the epoch; Nook to Tray turns 4 into 5.
    const bool pageSwitch = (from == NotchMode::tray && to == NotchMode::nook)
        || (from == NotchMode::nook && to == NotchMode::tray);
    return pageSwitch ? epoch + 1 : epoch;
}

bool earlyDragBeginEnters(NotchMode mode)
{
    return mode == NotchMode::closed;
}

std::optional<bool> earlyDragEndFinishes(NotchMode mode, bool trayEmpty)
{
    if (mode != NotchMode::dragging)
        return std::nullopt;
    // A returned false still means the drag must finish, so callers have to tell it from an empty
    // result.
    return trayEmpty;
}

} // namespace tarvik
