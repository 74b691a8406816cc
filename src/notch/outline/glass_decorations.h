#pragma once

#include "bubble_geometry.h"
#include "bubble_warp.h"
#include "glass_morph.h"

#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <optional>

class QTransform;

namespace tarvik {

// The stain pose trails the notch pose on this spring (response, damping
// fraction), stopped at its target without overshoot.
inline constexpr double kStainLagResponse = 0.8;
inline constexpr double kStainLagDampingFraction = 0.8;

// Shared inputs of the decorations over the glass bubble.
struct GlassDecorationContext
{
    double pose = 0.0; // clamped to [0, 1]
    GlassMorph morph;
    BubbleWarp warp;
    QSizeF notchSize;
    bool fineTuning = false;
    double snapScale = 0.0;
    double restPose = 0.0;
    double stainPose = 0.0; // larger of the clamped pose and the clamped lag

    friend bool operator==(const GlassDecorationContext &, const GlassDecorationContext &) = default;
};

// `pose` and `stainLagPose` as animated by the host; both may leave [0, 1].
GlassDecorationContext makeDecorationContext(double pose, double stainLagPose,
                                             const GlassMorph &morph, const BubbleWarp &warp,
                                             QSizeF notchSize, bool fineTuning, double snapScale,
                                             double restPose) noexcept;

// The glow animates and the spotlight flickers only past this.
bool decorationsLive(const GlassDecorationContext &ctx, bool glowEnabled) noexcept;

// The black copy of the notch that swells and softens as the stain rises.
struct FakeNotchLayout
{
    double scaleX = 1.0; // about the notch's top centre
    double scaleY = 1.0;
    double blurRadius = 0.001;
    double topCenterY = 0.0; // vertical centre of the scaled silhouette
};
FakeNotchLayout fakeNotchLayout(const GlassDecorationContext &ctx) noexcept;

// How the pull carries a decoration laid out over `area` (in the caller's coordinates):
// the bubble's warp with the context's pull, notch, fine-tuning and morph, anchored as the
// decoration asks.
struct DecorationWarpAnchors
{
    std::optional<double> topCenterY;
    std::optional<double> glassHeightFraction;
    std::optional<double> pinTopY; // in `area`'s own coordinates
};
QTransform decorationWarp(const GlassDecorationContext &ctx, const QRectF &area, const DecorationWarpAnchors &anchors,
                          const BubbleMeasures &m = BubbleGeometry::measures());

// How the pull carries the fake notch inside a decoration area of `area`; the
// top edge stays on the screen edge.
QTransform fakeNotchWarpTransform(const GlassDecorationContext &ctx, QSizeF area,
                                  const BubbleMeasures &m = BubbleGeometry::measures());

// How the pull carries the glow: as the glass at 80 % of its height.
QTransform glowWarpTransform(const GlassDecorationContext &ctx, QSizeF area,
                             const BubbleMeasures &m = BubbleGeometry::measures());

// Vertical offset that keeps a layer of `viewSize` on the bubble's bottom edge
// while the bubble squeezes into a strip.
double glassBoxBottomOffset(const GlassDecorationContext &ctx, QSizeF viewSize,
                            const BubbleMeasures &m = BubbleGeometry::measures()) noexcept;

} // namespace tarvik
