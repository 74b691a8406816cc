/*
 * Turns the state a presenter sets into the values the painting code reads: pose, glass opacity,
 * veil ink, classic fill and shadow, and the outline layers are cut to. The free functions do the
 * pose arithmetic without keeping state, and NotchSurface applies them to what it stores.
 * setState() cleans the numbers first and emits changed() when the result differs from the stored
 * state. Derived values are computed on request, except the inset mask, which is kept until its
 * key changes.
 */
#include "notch/glass-views/notch_surface.h"

#include "notch/chrome/inset_glass_bubble_shape.h"
#include "notch/outline/warp_follow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>
#include <cmath>

namespace tarvik {

namespace {

double finiteOrZero(double v) noexcept
{
    return std::isfinite(v) ? v : 0.0;
}

double unitClamped(double v) noexcept
{
    return v > 0.0 ? std::min(v, 1.0) : 0.0;
}

double smoothStep(double x) noexcept
{
    return x * x * (3.0 - 2.0 * x);
}

} // namespace

NotchSurfacePose notchSurfacePose(bool open, bool indicatorShown, std::optional<double> scrub,
                                  double restingPose, bool isHovering) noexcept
{
    NotchSurfacePose p;
    // A scrub or a shown indicator overrides open. Open with a scrub of 1.2 gives pose 1.2, target
    // 1 and engaged; open with the indicator and no scrub falls back to the resting pose.
    const bool wholeOpen = open && !scrub && !indicatorShown;
    if (wholeOpen)
        p.pose = 1.0;
    else
        p.pose = finiteOrZero(scrub ? *scrub : restingPose);
    p.target = unitClamped(p.pose);
    p.engaged = wholeOpen || isHovering || p.pose > 0.0;
    return p;
}

double notchGlassFade(double pose, bool solidVeil, bool veilMorphing) noexcept
{
    if (!solidVeil || !veilMorphing)
        return 1.0;
    // At pose 0.25 the distance from open is 0.75, so x is 0.5 and the fade 0.5. At pose 0.05 x
    // reaches 1 and the floor of 0.001 applies.
    const double x = std::clamp((1.0 - unitClamped(finiteOrZero(pose)) - 0.55) / 0.4, 0.0, 1.0);
    return std::max(0.001, 1.0 - smoothStep(x));
}

std::optional<double> notchVeilInk(double pose, bool solidVeil, bool veilMorphing) noexcept
{
    if (!solidVeil)
        return std::nullopt;
    return veilMorphing ? 1.0 - unitClamped(finiteOrZero(pose)) : 0.0;
}

ClassicNotchLook classicNotchLook(bool fineTuning, bool transparentHandle, bool isShadowed,
                                  double drawnHeight) noexcept
{
    ClassicNotchLook look;
    if (fineTuning) {
        look.fill = QColor(175, 82, 222); // the system purple
    } else {
        look.fill = Qt::black;
        if (transparentHandle && !isShadowed && drawnHeight == 0.0)
            look.fillOpacity = 0.0;
    }
    if (isShadowed) {
        look.shadowOpacity = 0.75;
        look.shadowRadius = 20;
        look.shadowOffsetY = 8;
    }
    return look;
}

void NotchSurface::setState(const NotchSurfaceState &state)
{
    // Non-finite numbers are replaced before the comparison below, because NaN never equals itself
    // and would make a repeated state look new. The pose keeps its overshoot past 0 or 1; the
    // target is clamped.
    NotchSurfaceState next = state;
    next.pose = finiteOrZero(next.pose);
    next.stainLag = finiteOrZero(next.stainLag);
    next.targetPose = unitClamped(finiteOrZero(next.targetPose));
    for (double *w : {&next.morph.bead, &next.morph.open, &next.morph.top, &next.morph.strip, &next.morph.peek})
        *w = finiteOrZero(*w);
    next.warp.pull = QPointF(finiteOrZero(next.warp.pull.x()), finiteOrZero(next.warp.pull.y()));
    next.warp.pinInset = finiteOrZero(next.warp.pinInset);
    const GlassSpotlightSettings defaults;
    for (auto [v, d] : {std::pair{&next.spotlight.strength, defaults.strength}, {&next.spotlight.glow, defaults.glow},
                        {&next.spotlight.haze, defaults.haze}, {&next.spotlight.spotSize, defaults.spotSize},
                        {&next.spotlight.fade, defaults.fade}})
        if (!std::isfinite(*v))
            *v = d;
    if (next == state_)
        return;
    state_ = next;
    // The bead springs in from below past its own size; only a notch coming down from larger
    // must first shrink to it.
    const double target = state_.targetPose;
    // A latch that needs the new state in place and its own previous value. With target 0.1, a
    // pose rising from 0 and overshooting to 0.2 stays on the bead, while one falling from 1 joins
    // it at 0.16 or below. Hovering, or a target of 0 or above 0.16, releases it.
    if (state_.isHovering || !(target > 0.0 && target <= kGlassLivePose))
        onBead_ = false;
    else if (clampedPose() <= kGlassLivePose)
        onBead_ = true;
    Q_EMIT changed();
}

double NotchSurface::clampedPose() const
{
    return unitClamped(state_.pose);
}

bool NotchSurface::restsOnBead() const
{
    return onBead_;
}

double NotchSurface::glassFade() const
{
    return notchGlassFade(state_.pose, state_.solidVeil, state_.veilMorphing);
}

std::optional<double> NotchSurface::ink() const
{
    return notchVeilInk(state_.pose, state_.solidVeil, state_.veilMorphing);
}

ClassicNotchLook NotchSurface::classicLook() const
{
    return classicNotchLook(state_.fineTuning, state_.transparentHandle, state_.isShadowed,
                            state_.notchSize.height());
}

QColor NotchSurface::classicFill() const
{
    const ClassicNotchLook look = classicLook();
    QColor c = look.fill;
    c.setAlphaF(float(look.fillOpacity));
    return c;
}

QTransform unfoldedOrNone(const QTransform &t) noexcept
{
    // A folded stretch has no inverse to cut the video with, or mirrors it: the video then
    // stays where it is, cut to the whole outline.
    const double det = t.determinant();
    // The translation is checked separately because an affine determinant does not depend on it.
    const bool finite = std::isfinite(det) && std::isfinite(t.dx()) && std::isfinite(t.dy());
    return finite && det >= 1e-6 ? t : QTransform();
}

QTransform NotchSurface::videoWarp(QSizeF size) const
{
    BubbleWarpAffine affine;
    affine.warp = state_.warp;
    affine.notchSize = state_.notchSize;
    affine.fineTuning = state_.fineTuning;
    affine.morph = state_.morph.clamped();
    return unfoldedOrNone(affine.transform(size));
}

QMatrix4x4 NotchSurface::videoWarpMatrix(QSizeF size) const
{
    return QMatrix4x4(videoWarp(size));
}

InsetGlassBubbleShape NotchSurface::insetShape() const
{
    // Also serves as the mask's cache key, so a state field that alters the outline must be copied
    // here, or insetMask() would return a stale picture.
    InsetGlassBubbleShape shape;
    shape.pose = unitClamped(finiteOrZero(state_.pose));
    shape.notchSize = state_.notchSize;
    shape.fineTuning = state_.fineTuning;
    shape.restPose = state_.targetPose;
    shape.warp = state_.warp;
    shape.morph = state_.morph.clamped();
    return shape;
}

// One picture is cached, so alternating sizes or ratios redraw it. The returned reference is to
// that member, whose content changes with the next differing key.
const QImage &NotchSurface::insetMask(QSizeF size, double dpr) const
{
    MaskKey key{insetShape(), size, std::isfinite(dpr) && dpr > 0 ? std::min(dpr, 8.0) : 1.0};
    if (key == maskKey_)
        return mask_;
    maskKey_ = key;
    const auto extent = [&](double points) {
        // Rounds up to cover a partial last pixel: 100.3 points at ratio 2 make 201 pixels. The
        // two caps limit the product to 131072, which fits an int.
        return int(std::ceil(std::clamp(finiteOrZero(points), 0.0, 16384.0) * key.dpr));
    };
    const QSize pixels(extent(size.width()), extent(size.height()));
    QPainterPath outline = key.shape.path(QRectF(QPointF(), size));
    if (pixels.isEmpty() || outline.isEmpty()) {
        mask_ = QImage();
        return mask_;
    }
    mask_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    mask_.setDevicePixelRatio(key.dpr);
    mask_.fill(Qt::transparent);
    // Keeps overlapping parts of the outline filled, where Qt's default odd-even rule could leave
    // holes.
    outline.setFillRule(Qt::WindingFill);
    QPainter p(&mask_);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(outline, Qt::white);
    return mask_;
}

double NotchSurface::veilShadowOpacity() const
{
    if (!state_.isShadowed)
        return 0.0;
    const double d = unitClamped(ink().value_or(0.0));
    // Squaring fades the shadow faster than the ink: ink 0.5 gives 0.1875, ink 1 the classic 0.75.
    return 0.75 * d * d;
}

} // namespace tarvik
