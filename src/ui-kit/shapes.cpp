/*
 * Builds the outlines of a capsule and a sun from a rectangle, returning an empty path when its
 * size is unusable. The capsule runs from the middle of the left end over the top, round the right
 * end and back underneath. The sun is a circle plus eight separate lines.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvik {

namespace {

// Arcs in y-down coordinates, angles growing toward +y, as QPainterPath::arcTo wants them
// (degrees, counter-clockwise in y-up terms, hence the sign).
void arc(QPainterPath& p, QPointF centre, double r, double from, double to)
{
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    // The capsule's first quarter, pi to 3 * pi / 2, becomes a start of -180 and a sweep of -90
    // degrees: from the leftmost point up to the top.
    p.arcTo(box, -from * 180.0 / std::numbers::pi, -(to - from) * 180.0 / std::numbers::pi);
}

} // namespace

QPainterPath HorizontalCometShape::path(const QRectF& rect) const
{
    QPainterPath p;
    if (!rect.isValid() || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return p;
    const double pi = std::numbers::pi;
    const double a = rect.height() * leadingScale / 2.0;
    const double b = rect.height() * trailingScale / 2.0;
    // Zero for circular ends, so the straight edges meet the arcs exactly.
    const double s = smoothing ? smoothingLength : 0.0;
    const double minX = rect.left(), maxX = rect.right(), midY = rect.center().y();
    p.moveTo(minX, midY);
    if (smoothing)
        p.quadTo(minX, midY - a, minX + a + s, midY - a);
    else
        arc(p, {minX + a, midY}, a, pi, 3 * pi / 2);
    p.lineTo(maxX - b - s, midY - b);
    if (smoothing) {
        p.quadTo(maxX, midY - b, maxX, midY);
        p.quadTo(maxX, midY + b, maxX - b - s, midY + b);
    } else {
        // Two quarters, because the angle starts again from 0 at the rightmost point.
        arc(p, {maxX - b, midY}, b, 3 * pi / 2, 2 * pi);
        arc(p, {maxX - b, midY}, b, 0, pi / 2);
    }
    p.lineTo(minX + a + s, midY + a);
    if (smoothing)
        p.quadTo(minX, midY + a, minX, midY);
    else
        arc(p, {minX + a, midY}, a, pi / 2, pi);
    return p;
}

QPainterPath SunShape::path(const QRectF& rect) const
{
    QPainterPath p;
    const double w = rect.width();
    if (!std::isfinite(w) || w <= 0.0)
        return p;
    const QPointF c = rect.center();
    const double core = 0.18 * w;
    p.addEllipse(c, core, core);
    const double rIn = core + 0.16 * w;
    // A ray of no length stays a point, so a round cap still draws its dot.
    const double rOut = std::max(rIn + raysLength * (core - 2.0), rIn + 1e-3);
    // With a width of 100 the circle's radius is 18 and rays start at 34; at raysLength 1 they end
    // at 34 + 16 = 50, the rectangle's edge.
    for (int k = 0; k < 8; ++k) {
        const double t = k * std::numbers::pi / 4.0;
        p.moveTo(c.x() + rIn * std::cos(t), c.y() + rIn * std::sin(t));
        p.lineTo(c.x() + rOut * std::cos(t), c.y() + rOut * std::sin(t));
    }
    return p;
}

} // namespace tarvik
