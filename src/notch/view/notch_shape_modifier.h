#pragma once

#include "notch/interaction/notch_mode.h"

#include <optional>

namespace tarvik {

struct NotchViewInputs;

// Why the notch has something to show, by the first rule that holds.
enum class RenderReason {
    indicator,
    open,
    fineTuning,
    intro,
    liveActivity,
    demoMode,
    opaqueHandle, // a screen without a notch keeps its opaque handle
    hovering,
    animatingBack,
    none,
};

RenderReason renderReason(const NotchViewInputs& in);
inline bool isRenderVisible(const NotchViewInputs& in) { return renderReason(in) != RenderReason::none; }

// Quick peeks show, or a live activity is active.
bool hasClosedContent(const NotchViewInputs& in);

// The content mask starts afresh on each switch between the Nook and the Tray.
int maskEpochAfter(int epoch, NotchMode from, NotchMode to);

// An early file drag reaches the drop handling only over the closed notch.
bool earlyDragBeginEnters(NotchMode mode);
// When an early drag ends while dragging: the argument of `finishDragging` (close when
// the tray holds nothing); none: nothing to do.
std::optional<bool> earlyDragEndFinishes(NotchMode mode, bool trayEmpty);

} // namespace tarvik
