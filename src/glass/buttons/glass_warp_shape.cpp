/*
 * Bends a rounded rectangle by a bubble warp and gives labels a matching motion. The outline is
 * built from cubic segments, split finer and displaced point by point; the effect samples a field
 * of the same kind around one point and reduces it to an affine matrix. Both get their field from
 * one helper, so top fading is off for both and given radii are treated alike.
 */
#include "glass_warp_shape.h"

#include <cmath>
#include <limits>

namespace tarvik {

namespace {

// Handle length per unit of radius at which a cubic closely follows a quarter circle.
constexpr double kHandle = 0.5523;

// Control points at the thirds make a straight edge a cubic like the corners; the start point is
// left out because it is the previous segment's end.
void straight(Contour& c, QPointF a, QPointF b)
{
    c.push_back(a + (b - a) / 3.0);
    c.push_back(a + 2.0 * (b - a) / 3.0);
    c.push_back(b);
}

std::optional<BubbleWarpField> fieldFor(QSizeF size, const BubbleWarp& warp, const std::optional<QSizeF>& radii)
{
    BubbleWarpFieldOptions options;
    options.topFade = false;
    if (radii) {
        options.adaptive = false;
        options.fixedRadii = *radii;
    }
    return makeBubbleWarpField(size, warp.pull, warp.pinned, warp.pinInset, options);
}

} // namespace

Contour roundedRectCubicOutline(double w, double h, double radius)
{
    // For 100 x 40 and a radius of 50 the corners get 20, half the short side.
    double r = std::isnan(radius) ? 0.0 : std::min(std::min(w, h) / 2.0, radius);
    if (!(r >= 0.0))
        r = 0.0;
    const double k = kHandle * r;
    Contour c;
    c.reserve(24);
    straight(c, {r, 0}, {w - r, 0});
    c.insert(c.end(), {QPointF(w - r + k, 0), QPointF(w, r - k), QPointF(w, r)});
    straight(c, {w, r}, {w, h - r});
    c.insert(c.end(), {QPointF(w, h - r + k), QPointF(w - r + k, h), QPointF(w - r, h)});
    straight(c, {w - r, h}, {r, h});
    c.insert(c.end(), {QPointF(r - k, h), QPointF(0, h - r + k), QPointF(0, h - r)});
    straight(c, {0, h - r}, {0, r});
    c.insert(c.end(), {QPointF(0, r - k), QPointF(r - k, 0), QPointF(r, 0)});
    return c;
}

QSizeF buttonWarpRadii(QSizeF size)
{
    return {std::max(1.15 * size.width(), 28.0), std::max(1.4 * size.height(), 28.0)};
}

Contour GlassWarpShape::contour(const QRectF& rect) const
{
    const double inset = margin - outset;
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    if (!(r.width() > 0.0) || !(r.height() > 0.0))
        return {};
    // Without a corner radius the half side wins the minimum below. std::min would also return the
    // half side for a NaN limit, hence the separate test.
    double limit = std::numeric_limits<double>::max();
    if (cornerRadius)
        limit = *cornerRadius + outset;
    // A radius that is not a number draws square corners.
    const double radius = std::isnan(limit) ? limit : std::min(std::min(r.width(), r.height()) / 2.0, limit);
    const std::optional<QSizeF> radii = buttonSigma ? std::optional<QSizeF>(buttonWarpRadii(r.size())) : sigma;
    // Split before warping, because only points move: more of them follow the bend more closely.
    Contour points = subdivideCubicContour(roundedRectCubicOutline(r.width(), r.height(), radius), 6);
    if (const auto field = fieldFor(r.size(), warp, radii)) {
        for (QPointF& p : points)
            p += bubbleWarpOffset(p, *field);
    }
    // Added after the warp, whose field is laid out from the outline's own corner.
    const QPointF shift = r.topLeft() - rect.topLeft();
    if (!shift.isNull()) {
        for (QPointF& p : points)
            p += shift;
    }
    return points;
}

QPainterPath GlassWarpShape::path(const QRectF& rect) const
{
    const Contour c = contour(rect);
    if (c.empty())
        return {};
    return cubicContourPath(c, rect.topLeft());
}

QTransform GlassWarpEffect::transform(QSizeF size) const
{
    const double w = size.width(), h = size.height();
    std::optional<QSizeF> radii = sigma;
    // The same rule as buttonWarpRadii for the size grown by the outset, while the field itself
    // keeps the ungrown size.
    if (buttonSigmaOutset) {
        const double o = *buttonSigmaOutset;
        radii = QSizeF(std::max((w + 2 * o) * 1.15, 28.0), std::max((h + 2 * o) * 1.4, 28.0));
    }
    const auto field = fieldFor(size, warp, radii);
    if (!field)
        return {};
    const QPointF p = warp.pinned || atCenter ? QPointF(w / 2.0, h / 2.0) : field->center;
    const auto off = [&](QPointF q) { return bubbleWarpOffset(q, *field); };
    const QPointF dxp = off(p + QPointF(1, 0)), dxm = off(p - QPointF(1, 0));
    const QPointF dyp = off(p + QPointF(0, 1)), dym = off(p - QPointF(0, 1));
    // Central differences one point either side of p: x offsets of 0.3 and 0.1 make a = 1 + 0.2 /
    // 2 = 1.1.
    const double a = 1.0 + (dxp.x() - dxm.x()) / 2.0;
    const double b = (dxp.y() - dxm.y()) / 2.0;
    const double c = (dyp.x() - dym.x()) / 2.0;
    const double d = 1.0 + (dyp.y() - dym.y()) / 2.0;
    const QPointF o = off(p);
    const double tx = o.x() + p.x() - (a * p.x() + c * p.y());
    const double ty = o.y() + p.y() - (b * p.x() + d * p.y());
    const QTransform t(a, b, c, d, tx, ty);
    // A broken field must not throw the label off the screen.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d) || !std::isfinite(tx)
        || !std::isfinite(ty))
        return {};
    return t;
}

} // namespace tarvik
