/*
 * Computes the goo between two buttons from their gap, shared cross extent, warps and goo factors.
 * Each end becomes a side with a local frame pointing into the gap; the summed openings decide
 * between no goo, separate tips and a fused bridge. Profiles are solved in local coordinates,
 * joined from two halves, then mapped to the group while the displacement blends from one button's
 * warp to the other's. Both splices of a call share the caches, and a bridge is solved once in end
 * A's frame and turned round for B.
 */
#include "glass_goo_link.h"

#include "glass/buttons/glass_warp_shape.h"
#include "glass/buttons/goo/goo_math.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

using namespace goo_math;

namespace {

// Main runs along the line of buttons and cross across it, so one set of formulas serves rows and
// columns.
struct Axis {
    bool horizontal;
    double mainMin(const QRectF& r) const { return horizontal ? r.left() : r.top(); }
    double mainMax(const QRectF& r) const { return horizontal ? r.right() : r.bottom(); }
    double crossMin(const QRectF& r) const { return horizontal ? r.top() : r.left(); }
    double crossMax(const QRectF& r) const { return horizontal ? r.bottom() : r.right(); }
    double mainMid(const QRectF& r) const { return (mainMin(r) + mainMax(r)) / 2.0; }
    double crossMid(const QRectF& r) const { return (crossMin(r) + crossMax(r)) / 2.0; }
    QPointF point(double main, double cross) const { return horizontal ? QPointF(main, cross) : QPointF(cross, main); }
    QPointF unit(double direction) const { return horizontal ? QPointF(direction, 0) : QPointF(0, direction); }
};

std::optional<BubbleWarpField> warpFieldOf(const GlassGooLink::LinkEnd& end)
{
    BubbleWarpFieldOptions options;
    options.topFade = false;
    options.adaptive = false;
    options.fixedRadii = buttonWarpRadii(end.rect.size());
    return makeBubbleWarpField(end.rect.size(), end.warp.pull, end.warp.pinned, end.warp.pinInset, options);
}

QPointF offsetAt(const std::optional<BubbleWarpField>& field, const QRectF& rect, QPointF p)
{
    return field ? bubbleWarpOffset(p - rect.topLeft(), *field) : QPointF();
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

} // namespace

QPointF GlassGooLink::LinkSide::toGroup(QPointF local) const
{
    const double main = facing + direction * local.x();
    const double cross = centerLine + local.y();
    return horizontal ? QPointF(main, cross) : QPointF(cross, main);
}

// The solver handles an upper half only, so the lower half is solved as an upper one with the
// cross offset negated; callers negate the resulting y. Flipping bit 1 of the index gives it its
// own cache slot: 0 to 2, 1 to 3.
GlassGooLink::LinkSide GlassGooLink::LinkSide::mirrored() const
{
    LinkSide m = *this;
    m.crossOffset = -crossOffset;
    m.index = index ^ 2;
    return m;
}

GlassGooLink::EndMetrics GlassGooLink::endMetrics(const LinkEnd& end, double centerLine) const
{
    const Axis ax{horizontal_};
    EndMetrics m;
    m.crossHalf = ax.crossMax(end.rect) - ax.crossMid(end.rect);
    m.cornerRadius = std::min(std::min(end.rect.width(), end.rect.height()) * 0.5, end.cornerRadius);
    m.crossOffset = ax.crossMid(end.rect) - centerLine;
    m.length = ax.mainMax(end.rect) - ax.mainMin(end.rect);
    return m;
}

std::pair<std::optional<GlassGooLink::Splice>, std::optional<GlassGooLink::Splice>>
GlassGooLink::splices(const LinkEnd& a, const LinkEnd& b) const
{
    const Axis ax{horizontal_};
    // Geometry that is not finite has no goo.
    for (const LinkEnd* e : {&a, &b}) {
        const QRectF& r = e->rect;
        if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) || !std::isfinite(r.height())
            || !(r.width() > 0.0) || !(r.height() > 0.0) || !std::isfinite(e->cornerRadius))
            return {};
    }

    // The ends may come in either order. With a at 50 to 90 and b at 0 to 40, direction is -1, the
    // facing edges are 50 and 40, and the gap is still 10.
    const double direction = ax.mainMid(b.rect) >= ax.mainMid(a.rect) ? 1.0 : -1.0;
    const double facingA = direction > 0 ? ax.mainMax(a.rect) : ax.mainMin(a.rect);
    const double facingB = direction > 0 ? ax.mainMin(b.rect) : ax.mainMax(b.rect);
    const double rawGap = direction * (facingB - facingA);

    const double lo = std::max(ax.crossMin(a.rect), ax.crossMin(b.rect));
    const double hi = std::min(ax.crossMax(a.rect), ax.crossMax(b.rect));
    const double centerLine = (lo + hi) / 2.0;
    const double overlap = hi - lo;

    const auto fieldA = warpFieldOf(a);
    const auto fieldB = warpFieldOf(b);
    const QPointF offsetA = offsetAt(fieldA, a.rect, ax.point(facingA, centerLine));
    const QPointF offsetB = offsetAt(fieldB, b.rect, ax.point(facingB, centerLine));

    const QPointF u = ax.unit(direction);
    const double gapC = std::max(rawGap, 0.01);
    // The warps change the gap: 8 pt with B's edge pulled 2 pt toward A leaves 6. The clamped copy
    // is never below 0.01, because the neck position is divided by it.
    const double effGap = gapC + dot(u, offsetB - offsetA);
    const double effGapC = std::max(std::max(effGap, 0.0), 0.01);
    if (!std::isfinite(effGap))
        return {};

    // t rises from 0 at a gap of 10.7 to 1 at contact; k starts later and lets a button answer its
    // partner's factor. With factors 1 and 0, a gap of 5.35 opens 0.5 and 0.33, which stay two
    // tips; a gap of 3.21 opens 0.7 and 0.59, which fuse.
    const double t = clamp01((10.7 - std::max(effGap, 0.0)) / 10.7);
    const double s = clamp01((t - 0.1) / 0.9);
    const double k = 0.8 * s * s * (3.0 - 2.0 * s);
    const double cA = clamp01(a.gooFactor);
    const double cB = clamp01(b.gooFactor);
    const double openA = std::max(t * cA, k * cB);
    const double openB = std::max(t * cB, k * cA);

    const auto marginOf = [&](const LinkEnd& e) {
        return std::max((ax.crossMax(e.rect) - ax.crossMin(e.rect)) / 2.0 - 0.5
                            - std::abs(centerLine - ax.crossMid(e.rect)),
                        0.0);
    };
    const double marginA = marginOf(a), marginB = marginOf(b);
    const double neck0 = std::min(0.95 * overlap / 2.0, std::min(marginA, marginB));
    if (!(neck0 >= 0.5) || openA + openB <= 0.001)
        return {};

    LinkValues v;
    // A sum above 1 means the two reaches together exceed the gap. fuse grows over sums from 1 to
    // 1.8, the sum that factors 1 and 0 give at contact.
    v.fused = openA + openB > 1.0;
    v.fuse = clamp01((openA + openB - 1.0) / 0.8);
    v.smooth = v.fuse * v.fuse * (3.0 - 2.0 * v.fuse);
    // Between 1.25 and 5.5, but 0.8 x neck0 still limits the tip on a thin neck: a neck0 of 1
    // gives 0.8.
    const double c = 0.75 * neck0 < 1.25 ? 1.25 : std::min(5.5, 0.75 * neck0);
    v.tipRadius = std::min(0.8 * neck0, c);
    v.effGapC = effGapC;
    v.gapC = gapC;
    v.effGap = effGap;

    const auto sideOf = [&](const LinkEnd& e, double facing, double dir, double open, double margin,
                            const std::optional<BubbleWarpField>& field, QPointF facingOffset, int index) {
        LinkSide side;
        side.end = e;
        side.horizontal = horizontal_;
        side.facing = facing;
        side.direction = dir;
        side.centerLine = centerLine;
        side.reach = open * effGapC;
        side.margin = margin;
        side.warpField = field;
        const EndMetrics m = endMetrics(e, centerLine);
        side.crossHalf = m.crossHalf;
        side.cornerRadius = m.cornerRadius;
        side.crossOffset = m.crossOffset;
        side.length = m.length;
        side.facingOffset = facingOffset;
        side.index = index;
        return side;
    };
    const LinkSide sideA = sideOf(a, facingA, direction, openA, marginA, fieldA, offsetA, 0);
    // B looks back along the axis, so both local x axes point into the gap.
    const LinkSide sideB = sideOf(b, facingB, -direction, openB, marginB, fieldB, offsetB, 1);

    TipCache tips;
    BridgeCache bridges;
    auto spliceA = splice(sideA, sideB, sideA, sideB, tips, bridges, v);
    auto spliceB = splice(sideB, sideA, sideA, sideB, tips, bridges, v);
    return {std::move(spliceA), std::move(spliceB)};
}

std::optional<GlassGooLink::TipProfile> GlassGooLink::cachedTip(TipCache& cache, const LinkSide& side,
                                                                double tipRadius)
{
    // The outer optional tells whether the slot was solved, the inner one whether that succeeded,
    // so a failure is not retried. The radius is not part of the key: one cache serves one
    // tipRadius.
    auto& slot = cache[std::size_t(side.index & 3)];
    if (!slot)
        slot = tipProfile(side, tipRadius);
    return *slot;
}

std::optional<GlassGooLink::Splice> GlassGooLink::splice(const LinkSide& side, const LinkSide& partner,
                                                         const LinkSide& a, const LinkSide& b, TipCache& tips,
                                                         BridgeCache& bridges, const LinkValues& v) const
{
    if (!v.fused && side.reach < 0.05)
        return std::nullopt;
    const Axis ax{horizontal_};
    // Profiles span the effective gap, but the undisplaced edges lie gapC apart. With 6 and 8,
    // shift is -2 along the direction, so local x 6 less the shift is 8, the partner's laid-out
    // edge; its field is read there, and its share of the result moves by the same amount.
    const QPointF shift = (v.effGapC - v.gapC) * ax.unit(side.direction);
    const auto blend = [&](QPointF p, double w) {
        const double s = smoothstep01(w);
        const QPointF own = offsetAt(side.warpField, side.end.rect, p);
        const QPointF other = offsetAt(partner.warpField, partner.end.rect, p - shift);
        return p + (1.0 - s) * own + s * (other - shift);
    };

    Splice out;
    if (!v.fused) {
        const auto own = cachedTip(tips, side, v.tipRadius);
        const auto mirror = cachedTip(tips, side.mirrored(), v.tipRadius);
        if (!own || !mirror)
            return std::nullopt;
        const double maxTb = std::max(own->tb.x(), mirror->tb.x());
        GooPolygon loop = own->pts;
        // Both halves end at the tip's front on y = 0, so the mirrored one starts one point
        // earlier to avoid a duplicate.
        for (int i = int(mirror->pts.size()) - 2; i >= 0; --i)
            loop.emplace_back(mirror->pts[std::size_t(i)].x(), -mirror->pts[std::size_t(i)].y());
        double span = v.effGapC - 2.0 * maxTb;
        if (!(span >= 0.01))
            span = 0.01;
        GooPolygon mapped;
        mapped.reserve(loop.size());
        for (const QPointF& p : loop)
            mapped.push_back(blend(side.toGroup(p), (p.x() - maxTb) / span));
        out.outline = mapped;
        out.skin = std::move(mapped);
        out.facing = blend(side.toGroup({0, 0}), (0.0 - maxTb) / span);
        out.tipGap = std::max(v.effGapC - side.reach - partner.reach, 0.0);
        return out;
    }

    auto& upperSlot = bridges[0];
    if (!upperSlot)
        upperSlot = bridgeProfile(a, b, tips, v.tipRadius, v.effGapC, v.smooth, v.effGap, v.fuse);
    auto& lowerSlot = bridges[2];
    if (!lowerSlot)
        lowerSlot = bridgeProfile(a.mirrored(), b.mirrored(), tips, v.tipRadius, v.effGapC, v.smooth, v.effGap,
                                  v.fuse);
    if (!*upperSlot || !*lowerSlot)
        return std::nullopt;
    // Copies, because turning them in place would leave the cached bridge in B's frame.
    BridgeProfile upper = **upperSlot;
    BridgeProfile lower = **lowerSlot;
    if (side.index == b.index) {
        // Seen from B, x runs the other way: with a gap of 6, lo 1 and hi 4 become 2 and 5. The
        // outline points are reversed so that they again run from the button's own side to its
        // partner, and the two skin shares change places.
        const auto turn = [&](BridgeProfile& p) {
            const auto flip = [&](GooPolygon& poly) {
                for (QPointF& q : poly)
                    q.setX(v.effGapC - q.x());
            };
            flip(p.up);
            flip(p.skin);
            flip(p.skinO);
            std::reverse(p.up.begin(), p.up.end());
            std::swap(p.skin, p.skinO);
            const double lo = p.lo;
            p.lo = v.effGapC - p.hi;
            p.hi = v.effGapC - lo;
            p.neck = v.effGapC - p.neck;
        };
        turn(upper);
        turn(lower);
    }
    // The halves may differ, so the blend runs over the stretch both share.
    const double loMax = std::max(upper.lo, lower.lo);
    const double hiMin = std::min(upper.hi, lower.hi);
    double span = hiMin - loMax;
    if (!(span >= 0.01))
        span = 0.01;
    const auto joined = [&](const GooPolygon& top, const GooPolygon& bottom) {
        GooPolygon all = top;
        for (auto it = bottom.rbegin(); it != bottom.rend(); ++it)
            all.emplace_back(it->x(), -it->y());
        GooPolygon mapped;
        mapped.reserve(all.size());
        for (const QPointF& p : all)
            mapped.push_back(blend(side.toGroup(p), (p.x() - loMax) / span));
        return mapped;
    };
    out.outline = joined(upper.up, lower.up);
    out.bridge = out.outline;
    out.skin = joined(upper.skin, lower.skin);
    out.facing = blend(side.toGroup({0, 0}), (0.0 - loMax) / span);
    out.partnerFacing = blend(side.toGroup({v.effGapC, 0}), (v.effGapC - loMax) / span);
    out.neck = ((upper.neck + lower.neck) / 2.0) / v.effGapC;
    out.open = v.fuse;
    // Index of the last upper point; the lower half, walked backwards, starts right after it.
    out.split = int(upper.up.size()) - 1;
    return out;
}

} // namespace tarvik
