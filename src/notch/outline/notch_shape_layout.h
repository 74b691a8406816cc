#pragma once

#include "bubble_warp.h"
#include "glass_morph.h"

#include <QSizeF>

#include <optional>

namespace tarvik {

// What the notch's outline view is drawn from, as the panel stands.
struct NotchShapeInputs
{
    QSizeF geometry;          // the size offered to the outline (the panel content's)
    QSizeF notchSize;         // after fine tuning
    bool glass = false;       // the liquid-glass look
    bool closed = true;
    bool indicatorShown = false;
    bool showIntro = false;
    double introPose = 0.0;   // the introduction's look-morph pose
    bool introKey = false;    // the introduction is still to be shown
    bool introMorphing = false;
    bool hovering = false;
    bool pressing = false;
    bool glassWarm = false;
    bool hasQuickPeeks = false;
    bool hasClosedContent = false;
    bool isHeightFineTuning = false;
    bool fineTuning = false;  // width or height is being tuned
    std::optional<double> scrubExpansion;
    BubbleWarp scrubWarp;
    double scaleDown = 0.0;
    bool isMask = false;
    std::optional<bool> isShadowed;
    std::optional<bool> transparentHandle;
    bool settingsTransparentHandle = false;
};

// How the outline is drawn; pose, morph and press are the values the change animates.
struct NotchShapeLayout
{
    double restingPose = 0.0;
    double pose = 0.0;            // not clamped: a scrub may carry it past 0 or 1
    GlassMorph morph;             // of the pose clamped to 0...1
    std::optional<double> scrub;
    BubbleWarp warp;
    bool footprint = false;       // the black glass footprint, else the full background
    bool shadowed = true;
    bool transparentHandle = false;
    bool hoverLook = false;
    QSizeF base;
    bool bloomEnabled = false;
    bool hoverBounce = false;
    double press = 0.0;
};

inline constexpr double kHoverRestingPose = 0.45;
inline constexpr double kClosedContentRestingPose = 0.15;

NotchShapeLayout layoutNotchShape(const NotchShapeInputs &in);

// The frame before any bloom: scaled down with the panel, never shorter than the notch
// and a point (no taller, while the height is tuned).
QSizeF notchShapeBase(QSizeF geometry, double scaleDown, double notchHeight, bool heightFineTuning) noexcept;

// The frame the outline is drawn in: the base grown with the bead, further with a bead
// past 1 (a spring's overshoot), and less by 30 % of the full growth while pressed.
QSizeF glassBloomFrame(QSizeF base, QSizeF notchSize, bool enabled, const GlassMorph &morph,
                       double press) noexcept;

} // namespace tarvik
