#pragma once

#include "glass/renderer/glass_slab.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "glass/renderer/native_glass_params.h"
#include "notch/outline/bubble_warp.h"
#include "notch/outline/glass_morph.h"

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace tarvik {

// The padding left around the glass bubble for its shadow never exceeds the
// reach a glass distance field may have.
inline constexpr double kMaxNotchGlassPadding = 160.0;

// The inputs of the notch's glass background: the glass over the bubble and the
// black bubble that hides it while the notch is closed.
struct NotchGlassBackgroundInput
{
    QSizeF size; // the space the background fills
    QSizeF notchSize;
    bool fineTuning = false;
    double expansion = 0.0; // taken within [0, 1]; non-finite as 0
    GlassMorph morph;
    bool isHovering = false;
    bool forceDisableGlass = false;
    BubbleWarp warp;
    LiquidGlassSettings liquidGlassSettings;
};

// The glass bubble's outline for the renderer, fitted to whatever size the
// backdrop ends up with. A plain value: copy it into a slabs provider.
struct NotchGlassSlabs
{
    double padding = 0.0;     // P: room for the shadow left, right and below
    QSizeF bubbleGrowth;      // bubble size minus content size
    QSizeF notchSize;
    bool fineTuning = false;
    GlassMorph morph;
    BubbleWarp warp;

    // One slab for a backdrop of `size`; none when the outline is not finite.
    std::vector<GlassSlab> slabs(QSizeF size) const;
    GlassSlabsProvider provider() const;

    friend bool operator==(const NotchGlassSlabs &, const NotchGlassSlabs &) = default;
};

std::vector<GlassSlab> makeNotchGlassSlabs(const NotchGlassSlabs &slabs, QSizeF size);

struct NotchGlassBackground
{
    QSizeF content; // C
    QSizeF bubble;  // O, centred on the top edge of the space
    double expansion = 0.0;

    bool glassShown = false;
    double glassOpacity = 0.0;
    double bubbleOpacity = 1.0; // the black bubble over the glass

    double shadowScale = 0.3;
    double padding = 0.0;
    double cornerRadius = 0.0;
    NativeGlassParams params; // zoom 1
    // Where the backdrop sits in the space: P outside the bubble's sides and
    // bottom, level with its top.
    QRectF backdropRect;
    NotchGlassSlabs slabs;
};

NotchGlassBackground notchGlassBackground(const NotchGlassBackgroundInput &in);

// The glass shadow's scale: 0.3 until the notch is 45 % open, 1 when fully open.
double notchGlassShadowScale(double expansion) noexcept;

} // namespace tarvik
