/*
 * Computes how the decorations over the glass bubble swell, follow the pointer pull and stay on
 * the bubble's bottom edge. makeDecorationContext clamps the animated poses and bundles the shared
 * inputs, which the other functions only read. The fake notch and the glow both go through
 * decorationWarp and differ in the anchors they pass.
 */
#include "glass_decorations.h"

#include "bubble_contour.h"
#include "outline_math.h"
#include "warp_follow.h"

#include <QTransform>

namespace tarvik {

using namespace outline_math;

GlassDecorationContext makeDecorationContext(double pose, double stainLagPose,
                                             const GlassMorph &morph, const BubbleWarp &warp,
                                             QSizeF notchSize, bool fineTuning, double snapScale,
                                             double restPose) noexcept
{
    const double p = clamp01(pose), l = clamp01(stainLagPose);
    // Taking the larger value makes the stain rise together with the pose and lag only on the way
    // down: pose 0.8 with lag 0.3 gives 0.8, and pose 0.2 with lag 0.7 gives 0.7.
    return GlassDecorationContext{p,         morph,     warp,     notchSize, fineTuning,
                                  snapScale, restPose,  p <= l ? l : p};
}

bool decorationsLive(const GlassDecorationContext &ctx, bool glowEnabled) noexcept
{
    return ctx.pose > 0.16 && glowEnabled;
}

FakeNotchLayout fakeNotchLayout(const GlassDecorationContext &ctx) noexcept
{
    // The swelling is complete at a stain pose of 0.45. A notch 32 high is then scaled by 1.4 with
    // a blur of 6, and since it grows down from its top edge its centre lies at 1.4 * 32 / 2 =
    // 22.4. The blur radius never drops below 0.001.
    const double s = smoothstep(clamp01(ctx.stainPose / 0.45));
    return FakeNotchLayout{1.0 + 0.075 * s, 1.0 + 0.4 * s, std::max(0.001, 6.0 * s),
                           (1.0 + 0.4 * s) * nonNegative(ctx.notchSize.height()) / 2.0};
}

QTransform decorationWarp(const GlassDecorationContext &ctx, const QRectF &area, const DecorationWarpAnchors &anchors,
                          const BubbleMeasures &m)
{
    BubbleWarpAffine affine;
    affine.warp = ctx.warp;
    affine.notchSize = ctx.notchSize;
    affine.fineTuning = ctx.fineTuning;
    affine.morph = ctx.morph;
    affine.topCenterY = anchors.topCenterY;
    affine.glassHeightFraction = anchors.glassHeightFraction;
    affine.pinTopY = anchors.pinTopY;
    const QTransform inArea = affine.transform(area.size(), m);
    if (area.topLeft().isNull())
        return inArea;
    // QTransform products apply from left to right: the area's corner moves to the origin, the
    // warp acts in the area's own coordinates, and the result moves back. Swapping the
    // translations would warp about the wrong point.
    return QTransform::fromTranslate(-area.left(), -area.top()) * inArea
           * QTransform::fromTranslate(area.left(), area.top());
}

QTransform fakeNotchWarpTransform(const GlassDecorationContext &ctx, QSizeF area,
                                  const BubbleMeasures &m)
{
    return decorationWarp(ctx, QRectF(QPointF(0, 0), area), {fakeNotchLayout(ctx).topCenterY, std::nullopt, 0.0}, m);
}

QTransform glowWarpTransform(const GlassDecorationContext &ctx, QSizeF area, const BubbleMeasures &m)
{
    return decorationWarp(ctx, QRectF(QPointF(0, 0), area), {std::nullopt, 0.8, std::nullopt}, m);
}

double glassBoxBottomOffset(const GlassDecorationContext &ctx, QSizeF viewSize,
                            const BubbleMeasures &m) noexcept
{
    if (ctx.fineTuning)
        return 0.0;
    const GlassMorph morph = ctx.morph;
    const double nw = nonNegative(ctx.notchSize.width()), nh = nonNegative(ctx.notchSize.height());
    const double w = viewSize.width(), h = viewSize.height();
    const double gw = bubbleWidthGrowth(morph.bead, morph.open, nw);
    const double gh = bubbleHeightGrowth(morph.bead, morph.open, nh);
    // The view size less the bubble's growth, but never smaller than the notch, decides together
    // with the strip weight how far the squeeze has gone.
    const double squeeze = clamp01(morph.strip)
        * stripFit(QSizeF(std::max(nw, w - gw), std::max(nh, h - gh)), QSizeF(nw, nh));
    const double stripHeight = nh + m.devicePixel + m.paneRim;
    // Negative when the view is taller than the strip, which moves the layer up. With a notch
    // height of 32, a pixel of 0.5, no rim, a view 100 high and a full squeeze, it is 32.5 - 100 =
    // -67.5.
    const double offset = squeeze * (stripHeight - h);
    return std::isfinite(offset) ? offset : 0.0;
}

} // namespace tarvik
