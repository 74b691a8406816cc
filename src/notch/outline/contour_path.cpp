/*
 * Builds painter paths from contours, which are flat lists of cubic control points, and warps,
 * snaps and blends them. warpedOutlinePath splits the curves, shifts the resulting points by the
 * warp field and passes them to cubicContourPath, which gives an empty path for malformed or
 * non-finite input. snappedPath and blendedPath work on finished paths and change element
 * positions, not the element structure.
 */
#include "contour_path.h"

#include "bubble_warp.h"
#include "outline_math.h"

#include <QPainterPath>

#include <cmath>

namespace tarvik {

using namespace outline_math;

namespace {

bool pointIsFinite(QPointF p) noexcept
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

QPointF mix(QPointF a, QPointF b, double t) noexcept
{
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t};
}

} // namespace

bool contourIsFinite(std::span<const QPointF> points) noexcept
{
    for (const QPointF &p : points) {
        if (!pointIsFinite(p))
            return false;
    }
    return true;
}

// Three points become four, the start, two controls and end of one cubic. An empty contour stays
// empty, since it has no last point to copy.
Contour contourWithStartPoint(std::span<const QPointF> points)
{
    Contour out;
    if (points.empty())
        return out;
    out.reserve(points.size() + 1);
    out.push_back(points.back());
    out.insert(out.end(), points.begin(), points.end());
    return out;
}

Contour subdivideCubicContour(std::span<const QPointF> points, int pieces)
{
    if (pieces < 2 || points.size() < 3 || points.size() % 3 != 0)
        return Contour(points.begin(), points.end());

    Contour out;
    out.reserve(points.size() * size_t(pieces));
    // The contour is closed, so the first segment starts at the last point; each later one starts
    // where the previous one ended.
    QPointF start = points.back();
    for (size_t s = 0; s < points.size(); s += 3) {
        QPointF p0 = start, p1 = points[s], p2 = points[s + 1];
        const QPointF p3 = points[s + 2];
        for (int i = pieces; i > 1; --i) {
            // Cuts the first of the i remaining equal shares off by de Casteljau's construction.
            // With 4 pieces the cuts are at 1/4, 1/3 and 1/2 of what is left, each a quarter of
            // the original parameter range.
            const double t = 1.0 / i;
            const QPointF a = mix(p0, p1, t), b = mix(p1, p2, t), c = mix(p2, p3, t);
            const QPointF ab = mix(a, b, t), bc = mix(b, c, t);
            const QPointF split = mix(ab, bc, t);
            out.push_back(a);
            out.push_back(ab);
            out.push_back(split);
            // The right-hand part of the split, from the split point through bc and c to p3,
            // becomes the curve to cut next.
            p0 = split;
            p1 = bc;
            p2 = c;
        }
        // The last piece ends on the segment's own end point, not a computed one.
        out.push_back(p1);
        out.push_back(p2);
        out.push_back(p3);
        start = p3;
    }
    return out;
}

QPainterPath cubicContourPath(std::span<const QPointF> points, QPointF offset)
{
    QPainterPath path;
    // Set before the early return so that an empty result carries the same fill rule as a full
    // one. bubbleContourPath does likewise.
    path.setFillRule(Qt::WindingFill);
    if (points.empty() || points.size() % 3 != 0 || !pointIsFinite(offset)
        || !contourIsFinite(points))
        return path;
    // Room for the opening move and a possible closing line besides the curve points.
    path.reserve(int(points.size()) + 2);
    path.moveTo(points.back() + offset);
    for (size_t i = 0; i < points.size(); i += 3)
        path.cubicTo(points[i] + offset, points[i + 1] + offset, points[i + 2] + offset);
    path.closeSubpath();
    return path;
}

QPainterPath bubbleContourPath(std::span<const QPointF> points, QPointF offset)
{
    if (points.size() < 21 || !pointIsFinite(offset) || !contourIsFinite(points)) {
        QPainterPath empty;
        empty.setFillRule(Qt::WindingFill);
        return empty;
    }
    return cubicContourPath(points.first(21), offset);
}

QPainterPath warpedOutlinePath(std::span<const QPointF> contour, QSizeF size,
                               const BubbleWarp &warp, QPointF offset)
{
    if (std::abs(warp.pull.x()) < 0.01 && std::abs(warp.pull.y()) < 0.01)
        return bubbleContourPath(contour, offset);

    // The displacement varies along a curve, so moving just the original control points would
    // follow it coarsely. The 21 points of seven curves become 168, which is 56 curves.
    Contour points = subdivideCubicContour(contour, 8);
    // There may still be no field, for example for a bubble no larger than 1 in one dimension. The
    // split points are then drawn unmoved, so the path has the subdivided structure either way.
    const auto field = makeBubbleWarpField(size, warp.pull, warp.pinned, warp.pinInset);
    if (field) {
        for (QPointF &p : points) {
            const QPointF d = bubbleWarpOffset(p, *field);
            // The limit applies in the contour's own coordinates, before the offset is added, so y
            // = 0 here is the top edge wherever the path is placed.
            p = QPointF(p.x() + d.x(), std::max(0.0, p.y() + d.y()));
        }
    }
    return cubicContourPath(points, offset);
}

QPainterPath snappedPath(const QPainterPath &path, double scale)
{
    if (!std::isfinite(scale) || scale <= 0.0)
        return path;
    QPainterPath out = path;
    // Control points are rounded as well as end points. At scale 2 a coordinate of 10.3 becomes
    // round(20.6) / 2 = 10.5.
    for (int i = 0, n = out.elementCount(); i < n; ++i) {
        const QPainterPath::Element e = out.elementAt(i);
        out.setElementPositionAt(i, std::round(e.x * scale) / scale,
                                 std::round(e.y * scale) / scale);
    }
    return out;
}

QPainterPath blendedPath(const QPainterPath &a, const QPainterPath &b, double u)
{
    // The finiteness test comes first, so positive infinity gives a, not b.
    if (!std::isfinite(u) || u <= 0.0)
        return a;
    if (u >= 1.0)
        return b;
    const int n = a.elementCount();
    if (n != b.elementCount())
        return a;
    // Blending replaces positions and keeps the types of a, so a move matched with a curve point
    // would yield a meaningless shape.
    for (int i = 0; i < n; ++i) {
        if (a.elementAt(i).type != b.elementAt(i).type)
            return a;
    }
    QPainterPath out = a;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element ea = a.elementAt(i), eb = b.elementAt(i);
        out.setElementPositionAt(i, lerp(ea.x, eb.x, u), lerp(ea.y, eb.y, u));
    }
    return out;
}

double snapWeight(double pose, double restPose, double snapScale) noexcept
{
    if (!std::isfinite(snapScale) || snapScale <= 0.0)
        return 0.0;
    // A pose 0.09 from rest gives 1 - 0.5 = 0.5, the middle of the easing.
    return smoothstep(clamp01(1.0 - std::abs(pose - restPose) / 0.18));
}

} // namespace tarvik
