/*
 * Turns warped button outlines and goo polygons into painter paths. A skin path is the flattened
 * body with each goo polygon added to it, while a bridge path is the bridge polygon with the body
 * cut out. The cut goes through Clipper, so paths are scaled to integers on the way in and back on
 * the way out. All paths use the non-zero rule, which makes the turning direction of overlapping
 * polygons matter.
 */
#include "goo_shapes.h"

#include <clipper.hpp>

#include <cmath>

namespace tarvik {

namespace {

constexpr double kScale = 256.0; // Clipper works on integers: 1/256 pt is finer than any pixel

ClipperLib::Paths toPaths(const QPainterPath& path)
{
    ClipperLib::Paths out;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        ClipperLib::Path p;
        p.reserve(std::size_t(poly.size()));
        for (const QPointF& q : poly) {
            // A non-finite coordinate has no integer to round to, so the point is dropped. A
            // finite 1.5 becomes 384.
            if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
                continue;
            p.push_back({ClipperLib::cInt(std::llround(q.x() * kScale)), ClipperLib::cInt(std::llround(q.y() * kScale))});
        }
        if (p.size() >= 3)
            out.push_back(std::move(p));
    }
    return out;
}

QPainterPath fromPaths(const ClipperLib::Paths& paths)
{
    QPainterPath out;
    // Clipper turns holes against their outer rings, so the non-zero rule keeps them empty.
    out.setFillRule(Qt::WindingFill);
    for (const auto& p : paths) {
        if (p.size() < 3)
            continue;
        QPolygonF poly;
        poly.reserve(qsizetype(p.size()));
        for (const auto& q : p)
            poly << QPointF(double(q.X) / kScale, double(q.Y) / kScale);
        out.addPolygon(poly);
        out.closeSubpath();
    }
    return out;
}

} // namespace

namespace goo_shapes {

// Twice the signed area, positive for a polygon that turns clockwise on screen with y pointing
// down. A unit square gives 2 or -2.
double shoelace(const GooPolygon& polygon)
{
    double sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

QPainterPath subtracted(const QPainterPath& a, const QPainterPath& b)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(toPaths(a), ClipperLib::ptSubject, true);
    clipper.AddPaths(toPaths(b), ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    clipper.Execute(ClipperLib::ctDifference, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return fromPaths(result);
}

} // namespace goo_shapes

namespace goo_shapes {

QPainterPath outlinePolygon(const GlassWarpShape& base, const QRectF& rect)
{
    const Contour c = base.contour(rect);
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    if (c.empty())
        return out;
    // Three samples per segment: a polygon fills far faster than the curves it follows.
    const GooPolygon points = GlassGooLink::flatten(contourWithStartPoint(c), 3);
    QPolygonF poly;
    poly.reserve(qsizetype(points.size()));
    for (const QPointF& p : points)
        poly << p + rect.topLeft();
    out.addPolygon(poly);
    out.closeSubpath();
    return out;
}

} // namespace goo_shapes

QPainterPath GlassSkinShape::path(const QRectF& rect) const
{
    QPainterPath out = goo_shapes::outlinePolygon(base, rect);
    // The goo counts from the button's origin, which lies `margin` inside the corner of the padded
    // rectangle.
    const QPointF o = rect.topLeft() + QPointF(margin, margin);
    for (const GooPolygon& polygon : goo) {
        if (polygon.size() < 3)
            continue;
        QPolygonF poly;
        poly.reserve(qsizetype(polygon.size()));
        // Polygons with negative area are added backwards. Overlapping parts with opposite turns
        // would cancel to zero and leave holes in the fill.
        if (goo_shapes::shoelace(polygon) < 0) {
            for (auto it = polygon.rbegin(); it != polygon.rend(); ++it)
                poly << *it + o;
        } else {
            for (const QPointF& p : polygon)
                poly << p + o;
        }
        out.addPolygon(poly);
        out.closeSubpath();
    }
    return out;
}

QPainterPath GlassBridgeShape::path(const QRectF& rect) const
{
    // Fewer than three points enclose nothing. The direction needs no correction here, since a
    // lone polygon fills the same either way.
    if (bridge.size() < 3)
        return {};
    const QPointF o = rect.topLeft() + QPointF(margin, margin);
    QPolygonF poly;
    for (const QPointF& p : bridge)
        poly << p + o;
    QPainterPath polygon;
    polygon.setFillRule(Qt::WindingFill);
    polygon.addPolygon(poly);
    polygon.closeSubpath();
    return goo_shapes::subtracted(polygon, goo_shapes::outlinePolygon(base, rect));
}

} // namespace tarvik
