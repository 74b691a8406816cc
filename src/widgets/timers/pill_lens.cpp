/*
 * Computes the shapes of the pill lens and the glass pill from plain numbers, without keeping
 * state. Sizes and amounts are first made finite, then the resting and open sizes are blended by
 * the opening amount. Outlines and slabs both come from one warped capsule built at the origin and
 * moved into place afterwards. The collapse and morph types at the end hold the scale and fade
 * arithmetic for pills coming and going.
 */
#include "widgets/timers/pill_lens.h"

#include "glass/buttons/glass_warp_shape.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// Each side is mended on its own: a broken or negative width becomes 0 while a good height stays.
QSizeF saneSize(QSizeF s)
{
    return {std::max(finiteOr(s.width(), 0.0), 0.0), std::max(finiteOr(s.height(), 0.0), 0.0)};
}

// All or nothing: one component that is not finite drops the whole warp, so no half-valid bend is
// drawn.
BubbleWarp saneWarp(const BubbleWarp& w)
{
    if (std::isfinite(w.pull.x()) && std::isfinite(w.pull.y()) && std::isfinite(w.pinInset))
        return w;
    return BubbleWarp::zero();
}

// The capsule of `size` at the origin, each cubic cut in six and bent by `warp`.
Contour warpedPillContour(QSizeF size, double radius, const BubbleWarp& warp, QSizeF sigma)
{
    GlassWarpShape shape;
    shape.warp = saneWarp(warp);
    shape.cornerRadius = radius;
    shape.sigma = sigma;
    return shape.contour(QRectF(QPointF(0, 0), size));
}

} // namespace

namespace pill_lens {

double lensScale(double backdropZoom)
{
    if (!std::isfinite(backdropZoom))
        return 1.0;
    // The lower bound also keeps 1 / scale in contentZoom() at 2.5 or less.
    return std::clamp(backdropZoom, 0.4, 1.0);
}

// Half the width but at least 24, by 0.9 of the 48 height: a pill 100 wide gives 50 by 43.2.
QSizeF sigma(double pillWidth)
{
    return {std::max(finiteOr(pillWidth, 0.0) / 2.0, 24.0), 0.9 * kPillHeight};
}

double opening(double amount)
{
    return std::isfinite(amount) ? std::max(amount, 0.0) : 0.0;
}

// With a rest of 120 x 34, a pill of 140 x 48 and amount 0.5 the lens is 130 x 41; in a track 48
// tall its top lies at 24 - 20.5 = 3.5. An amount above 1 grows it past the pill's size.
QRectF lensRect(double centerX, double amount, QSizeF rest, QSizeF pill, double trackHeight)
{
    const double a = opening(amount);
    rest = saneSize(rest);
    pill = saneSize(pill);
    const QSizeF s(std::max(rest.width() + (pill.width() - rest.width()) * a, 0.0),
                   std::max(rest.height() + (pill.height() - rest.height()) * a, 0.0));
    const double cx = finiteOr(centerX, 0.0);
    const double h = std::max(finiteOr(trackHeight, 0.0), 0.0);
    return {cx - s.width() / 2.0, h / 2.0 - s.height() / 2.0, s.width(), s.height()};
}

// Blends the reciprocal of the scale, not the scale: for 0.5 an amount of 0.5 gives 1 / 1.5, about
// 0.67, and 1 gives 0.5. The divisor is at least 1, so an overshoot shrinks the content further
// but cannot reach zero or flip it.
double contentZoom(double scale, double amount)
{
    const double s = lensScale(scale);
    return 1.0 / ((1.0 / s - 1.0) * opening(amount) + 1.0);
}

// The point under centerX stays where it is: a 200 x 40 track zoomed by 0.5 about 50 becomes 100 x
// 20 at x 25, y 10, and 50 still maps to 50.
QRectF zoomedTrack(QSizeF track, double centerX, double zoom)
{
    track = saneSize(track);
    const double z = std::isfinite(zoom) && zoom > 0 ? zoom : 1.0;
    const double cx = finiteOr(centerX, track.width() / 2.0);
    const QPointF centre(cx + (track.width() / 2.0 - cx) * z, track.height() / 2.0);
    const QSizeF s(track.width() * z, track.height() * z);
    return {centre.x() - s.width() / 2.0, centre.y() - s.height() / 2.0, s.width(), s.height()};
}

QPainterPath lensOutline(const QRectF& lens, const BubbleWarp& warp, QSizeF sigma)
{
    // Written as a negated test so that a NaN side is rejected as well.
    if (!(lens.width() > 0 && lens.height() > 0) || !std::isfinite(lens.x()) || !std::isfinite(lens.y()))
        return {};
    const Contour c = warpedPillContour(lens.size(), std::min(lens.width(), lens.height()) / 2.0, warp, sigma);
    return cubicContourPath(c, lens.topLeft());
}

QPainterPath aroundLens(const QPainterPath& outline, const QRectF& bounds)
{
    QPainterPath path = outline;
    path.setFillRule(Qt::OddEvenFill);
    // Even-odd filling leaves the outline as a hole. The 40 margin keeps a lens that bulges past
    // the bounds inside the rectangle; a part sticking out would count as filled.
    path.addRect(outline.isEmpty() ? bounds : bounds.adjusted(-40, -40, 40, 40));
    return path;
}

QPainterPath lensCutout(const QRectF& lens, const BubbleWarp& warp, QSizeF sigma, bool inside, const QRectF& bounds)
{
    const QPainterPath outline = lensOutline(lens, warp, sigma);
    return inside ? outline : aroundLens(outline, bounds);
}

// The slab is the scaled pill plus 34 of padding on every side, with the contour shifted to match.
// top and left centre the scaled pill on the unscaled one and leave the padding out: 140 x 48 at
// half scale gives 70 x 24, left 35, top 12 and a slab of 138 x 92.
GlassSlab pillSlab(QSizeF pill, QSizeF scale, const BubbleWarp& warp)
{
    pill = saneSize(pill);
    const QSizeF sig(std::max(pill.width() / 2.0, 24.0), std::max(0.9 * pill.height(), 20.0));
    const bool unscaled = scale.width() == 1.0 && scale.height() == 1.0;
    const double sx = finiteOr(scale.width(), 1.0), sy = finiteOr(scale.height(), 1.0);
    // Scaled sides stay at 1 or more, so a collapsed pill still has an area to outline.
    const QSizeF s = unscaled ? pill : QSizeF(std::max(pill.width() * sx, 1.0), std::max(pill.height() * sy, 1.0));
    const double radius = unscaled ? pill.height() / 2.0 : std::min(s.width(), s.height()) / 2.0;
    Contour c = warpedPillContour(s, radius, warp, sig);
    for (QPointF& p : c)
        p += QPointF(kSlabPad, kSlabPad);
    GlassSlab slab;
    slab.width = s.width() + 2 * kSlabPad;
    slab.height = s.height() + 2 * kSlabPad;
    slab.cornerRadius = 0;
    slab.ellipse = false;
    slab.top = unscaled ? 0.0 : (pill.height() - s.height()) / 2.0;
    slab.left = unscaled ? 0.0 : (pill.width() - s.width()) / 2.0;
    if (!c.empty())
        slab.contour = contourWithStartPoint(c);
    return slab;
}

} // namespace pill_lens

GlassCollapseState GlassCollapseState::intoRest(QSizeF rest, QSizeF pill)
{
    rest = saneSize(rest);
    pill = saneSize(pill);
    // A 140 x 48 pill going into a 120 x 34 rest gets about 0.86 by 0.71. Dividing by at least 1
    // covers an empty pill.
    return {rest.width() / std::max(1.0, pill.width()), rest.height() / std::max(1.0, pill.height()), 0.0};
}

GlassCollapseState GlassCollapseState::outOfRest(QSizeF rest, QSizeF pill)
{
    rest = saneSize(rest);
    pill = saneSize(pill);
    return {pill.width() / std::max(1.0, rest.width()), pill.height() / std::max(1.0, rest.height()), 0.0};
}

GlassCollapseState GlassCollapseState::at(double shown) const
{
    const double t = finiteOr(shown, 0.0);
    // From a scale of 0.5, shown 0.5 gives 0.75 and an overshoot of 1.2 gives 1.1. The floor at 0
    // below keeps a wild overshoot from mirroring the pill.
    const auto mix = [t](double active) { return active + (1.0 - active) * t; };
    return {std::max(mix(scaleX), 0.0), std::max(mix(scaleY), 0.0), std::clamp(mix(opacity), 0.0, 1.0)};
}

bool NativePillMorphModel::drawn(double amount)
{
    return std::isfinite(amount) && amount > 0.01;
}

// Not clamped, so an overshoot carries on: from 0.5 an amount of 1.1 gives 1.05.
QSizeF NativePillMorphModel::scale(QSizeF from, double amount)
{
    const double a = finiteOr(amount, 0.0);
    const double fx = finiteOr(from.width(), 1.0), fy = finiteOr(from.height(), 1.0);
    return {fx + (1.0 - fx) * a, fy + (1.0 - fy) * a};
}

double NativePillMorphModel::opacity(double amount)
{
    return drawn(amount) ? std::min(amount, 1.0) : 0.0;
}

} // namespace tarvik
