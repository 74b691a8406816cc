/*
 * Turns the panel's state flags into the values the outline is drawn with. layoutNotchShape picks
 * a pose (a scrub first, then open, then the resting pose), derives the morph from it, and decides
 * shadow, hover and press. Sizes are worked out separately: notchShapeBase gives the frame without
 * bloom, and glassBloomFrame grows a base by the morph's bead and open weights.
 */
#include "notch_shape_layout.h"

#include "bubble_contour.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

double restingPoseOf(const NotchShapeInputs &in)
{
    const bool open = !in.closed && !in.indicatorShown;
    if (!in.glass || open)
        return 0.0;
    // The order is the priority: an indicator wins over the introduction, which wins over
    // hovering, which wins over closed content.
    if (in.indicatorShown)
        return 1.0;
    if (in.showIntro)
        return in.introPose;
    if (in.hovering)
        return kHoverRestingPose;
    if (in.hasClosedContent)
        return kClosedContentRestingPose;
    return 0.0;
}

double clampedPose(double p)
{
    // The negated test also sends NaN to 0.
    if (!(p > 0.0))
        return 0.0;
    return std::min(p, 1.0);
}

} // namespace

NotchShapeLayout layoutNotchShape(const NotchShapeInputs &in)
{
    NotchShapeLayout l;
    const bool open = !in.closed && !in.indicatorShown;

    const bool defaultShadow =
        (!in.hasQuickPeeks && in.closed && !in.hovering && !in.indicatorShown) ? in.showIntro : true;

    if (!in.indicatorShown && in.glass) {
        l.scrub = in.scrubExpansion;
        l.warp = in.isHeightFineTuning ? BubbleWarp::zero() : in.scrubWarp;
    }
    l.restingPose = restingPoseOf(in);
    l.pose = l.scrub ? *l.scrub : (open ? 1.0 : l.restingPose);
    l.morph = GlassMorph::fromPose(clampedPose(l.pose));

    l.footprint = in.isMask && in.glass;
    l.shadowed = in.isShadowed.value_or(defaultShadow);
    l.transparentHandle = in.transparentHandle.value_or(in.settingsTransparentHandle);
    l.hoverLook = in.glassWarm || (in.introKey && in.glass);

    l.base = notchShapeBase(in.geometry, in.scaleDown, in.notchSize.height(), in.isHeightFineTuning);

    l.bloomEnabled = in.glass && !in.isHeightFineTuning;
    l.hoverBounce = l.restingPose == kHoverRestingPose && !l.scrub;
    l.press = in.pressing && l.hoverBounce ? 1.0 : 0.0;
    return l;
}

QSizeF notchShapeBase(QSizeF geometry, double scaleDown, double notchHeight, bool heightFineTuning) noexcept
{
    const double s = std::isfinite(scaleDown) ? scaleDown : 0.0;
    // Outside height tuning, height shrinks six times as fast as width: at 0.05, 200 by 100
    // becomes 190 by 70 before the floor applies.
    const double h0 = geometry.height() * (1.0 - 6.0 * s);
    const double floorHeight = notchHeight + 1.0;
    return heightFineTuning ? QSizeF(geometry.width(), std::min(h0, floorHeight))
                            : QSizeF(geometry.width() * (1.0 - s), std::max(h0, floorHeight));
}

QSizeF glassBloomFrame(QSizeF base, QSizeF notchSize, bool enabled, const GlassMorph &morph,
                       double press) noexcept
{
    if (!enabled)
        return base;
    const double nw = notchSize.width();
    const double nh = notchSize.height();
    // A bead of 1.2 adds 0.2 of the full growth and a full press takes off 0.3, leaving k = -0.1.
    const double k = std::max(morph.bead - 1.0, 0.0) - 0.3 * press;
    return QSizeF(base.width() + bubbleWidthGrowth(morph.bead, morph.open, nw) + bubbleWidthGrowth(1, 0, nw) * k,
                  base.height() + bubbleHeightGrowth(morph.bead, morph.open, nh)
                      + bubbleHeightGrowth(1, 0, nh) * k);
}

} // namespace tarvik
