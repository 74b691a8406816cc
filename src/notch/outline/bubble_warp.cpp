/*
 * Turns a pointer pull into a displacement field and evaluates that field at single points.
 * makeBubbleWarpField does the validation and the per-pull work once; bubbleWarpOffset then runs
 * per point without checks and relies on the non-zero radii or size the first step ensured. A bump
 * moves points by a Gaussian around the bubble's centre, while a pinned field holds the trailing
 * side and lets the leading side follow the pull.
 */
#include "bubble_warp.h"

#include "outline_math.h"

#include <cmath>

namespace tarvik {

using namespace outline_math;

std::optional<BubbleWarpField> makeBubbleWarpField(QSizeF size, QPointF pull, bool pinned,
                                                   double pinInset,
                                                   const BubbleWarpFieldOptions &opt)
{
    const double w = size.width(), h = size.height();
    const double px = pull.x(), py = pull.y();
    if (!std::isfinite(px) || !std::isfinite(py))
        return std::nullopt;
    if (std::abs(px) < 0.01 && std::abs(py) < 0.01)
        return std::nullopt;
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 1.0 || h <= 1.0)
        return std::nullopt;

    // Small bubbles answer a pull less strongly, with the factor kept between 0.5 and 1. A bubble
    // 60 wide and 40 high gives min(80, 60) / 80 = 0.75.
    double f = 1.0;
    if (opt.adaptive) {
        f = std::min(2.0 * h, w) / 80.0;
        f = (f >= 0.5) ? std::min(f, 1.0) : 0.5;
    }
    const QPointF v(f * px, f * py);
    // The length is tested again after scaling: a pull of 0.015 along one axis passes the check
    // above, but at factor 0.5 it shrinks to 0.0075 and gives no field. This also keeps the
    // division by g well defined.
    const double g = std::hypot(v.x(), v.y());
    // An overflowing pull has no usable direction.
    if (!(g > 0.01) || !std::isfinite(g))
        return std::nullopt;

    BubbleWarpField field;
    field.direction = v / g;
    field.magnitude = g;
    if (opt.adaptive) {
        field.radiusX = std::max(0.35 * w, 70.0);
        field.radiusY = std::max(0.35 * h, 70.0);
    } else {
        field.radiusX = opt.fixedRadii.width();
        field.radiusY = opt.fixedRadii.height();
        // A zero radius would divide by zero in the falloff.
        if (!(field.radiusX > 0.0) || !(field.radiusY > 0.0) || !std::isfinite(field.radiusX)
            || !std::isfinite(field.radiusY))
            return std::nullopt;
    }
    const QPointF dir = field.direction;
    // The falloff radii measured across the pull: a horizontal pull gives radiusY. With 70 there,
    // a pull of 20 yields a strength of 0.55 * 20 / 70, about 0.157, and the cap of 0.3 takes over
    // from about 38.
    const double d = std::max(1.0, std::hypot(-dir.y() * field.radiusX, dir.x() * field.radiusY));
    field.strength = std::min(0.55 * g / d, 0.3);

    if (!pinned) {
        field.mode = BubbleWarpMode::Bump;
        field.center = QPointF(w / 2.0, h / 2.0);
        field.topFade = opt.topFade;
        field.size = QSizeF(0, 0);
        field.pinDepth = 0.0;
    } else {
        // The inset ramps in with the scaled pull, half of it at a magnitude of 1 and all of it
        // from 2 on, so the fixed side does not jump when a pull begins.
        field.mode = BubbleWarpMode::Pinned;
        const double reach = (w * std::abs(dir.x()) + h * std::abs(dir.y())) / 2.0;
        field.center = QPointF(w / 2.0, h / 2.0) + dir * reach;
        field.size = QSizeF(w, h);
        // A broken inset would make every offset NaN and the outline vanish.
        field.pinDepth = (std::isfinite(pinInset) ? pinInset : 0.0) * std::min(g / 2.0, 1.0);
        field.topFade = false;
    }
    return field;
}

namespace {

struct AxisShare
{
    double sign; // +1 toward larger coordinates
    double e;    // 0 at the trailing side, 1 at the leading side
    double w;    // how much this axis takes part
    double p;    // eased progress toward the leading side
};

// The size must not be zero, which the lower bound on the bubble size in makeBubbleWarpField
// guarantees. For a negative direction the distance is taken from the far end: coordinate 80 of
// 100 gives e = 0.2. A direction component of 0.5 or more already takes part in full.
AxisShare axisShare(double coord, double size, double dir) noexcept
{
    AxisShare a;
    a.sign = dir < 0.0 ? -1.0 : 1.0;
    a.e = clamp01((a.sign > 0.0 ? coord : size - coord) / size);
    a.w = smoothstep(std::min(2.0 * std::abs(dir), 1.0));
    a.p = 0.7 * a.e + 0.30000000000000004 * smoothstep(a.e);
    return a;
}

} // namespace

QPointF bubbleWarpOffset(QPointF point, const BubbleWarpField &f) noexcept
{
    const double x = point.x(), y = point.y();
    const QPointF dir = f.direction;
    const double g = f.magnitude;

    if (f.mode == BubbleWarpMode::Bump) {
        const double dx = x - f.center.x(), dy = y - f.center.y();
        const double fall = std::exp(-0.5 * (dx * dx / (f.radiusX * f.radiusX)
                                             + dy * dy / (f.radiusY * f.radiusY)));
        const QPointF perp(-dir.y(), dir.x());
        // Signed distance from the line through the centre along the pull. Subtracting a share of
        // it moves points toward that line, so the bubble narrows as it stretches.
        const double c = dx * perp.x() + dy * perp.y();
        double ox = fall * (g * dir.x() - f.strength * c * perp.x());
        double oy = fall * (g * dir.y() - f.strength * c * perp.y());
        if (f.topFade) {
            // At y = 0 the vertical shift is zero and 40 % of the horizontal one remains; from y =
            // 14 down both act in full. This keeps the top edge in place.
            const double t = smoothstep(clamp01(y / 14.0));
            ox *= 0.4 + 0.6 * t;
            oy *= t;
        }
        return {ox, oy};
    }

    const double w = f.size.width(), h = f.size.height();
    const AxisShare ax = axisShare(x, w, dir.x());
    const AxisShare ay = axisShare(y, h, dir.y());
    // Each factor is 1 for an axis that takes no part and p for one that takes part fully, so the
    // shift grows from the trailing to the leading side.
    const double m = g * (1.0 - ax.w * (1.0 - ax.p)) * (1.0 - ay.w * (1.0 - ay.p));
    const double giveX = f.pinDepth * ax.sign * ax.w * (1.0 - ax.p);
    const double giveY = f.pinDepth * ay.sign * ay.w * (1.0 - ay.p);
    // 4 * e * (1 - e) peaks at 1 halfway between the sides and is 0 at both ends, so the pinch
    // leaves the leading and trailing edges alone.
    const double st4 = 4.0 * f.strength;
    const double pinchX = (x - w / 2.0) * st4 * ay.e * (1.0 - ay.e) * dir.y() * dir.y();
    const double pinchY = (y - h / 2.0) * st4 * ax.e * (1.0 - ax.e) * dir.x() * dir.x();
    return {m * dir.x() + giveX - pinchX, m * dir.y() + giveY - pinchY};
}

} // namespace tarvik
