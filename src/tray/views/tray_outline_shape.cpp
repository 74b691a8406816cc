/*
 * Builds the outline as a closed polygon in the coordinates of the rectangle it is given. The
 * footprint's curves are flattened to points and scaled in by the inset; lowerRun then picks the
 * part below the middle, which is mirrored upward. The pull's offsets come last, because the
 * mirroring needs a shape that is still unbent.
 */
#include "tray_outline_shape.h"

#include "notch/outline/glass_morph.h"
#include "notch/outline/outline_shapes.h"

#include <cmath>
#include <vector>

namespace tarvik {

namespace {

constexpr int kOutlineCurveSteps = 24;

bool finitePoint(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The path's points in order: the first subpath's start, then every end point, curves
// sampled at 24 steps.
std::vector<QPointF> flattenOutline(const QPainterPath& path)
{
    std::vector<QPointF> points;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (points.empty())
                points.push_back(e);
            current = e;
            break;
        case QPainterPath::LineToElement:
            points.push_back(e);
            current = e;
            break;
        // A cubic takes three elements: this one is the first control point, the next two are the
        // second control point and the end. That is why i moves on by two more.
        case QPainterPath::CurveToElement: {
            const QPointF c1 = e;
            const QPointF c2 = path.elementAt(i + 1);
            const QPointF end = path.elementAt(i + 2);
            // Starts at 1 because the curve's start is already in the list as the previous end
            // point.
            for (int s = 1; s <= kOutlineCurveSteps; ++s) {
                const double t = double(s) / kOutlineCurveSteps;
                const double u = 1 - t;
                points.push_back(u * u * u * current + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * end);
            }
            current = end;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return points;
}

// The longest run of the closed polygon at or below `y0`, with its two crossings.
std::vector<QPointF> lowerRun(const std::vector<QPointF>& points, double y0)
{
    const std::size_t n = points.size();
    // The walk begins at a point above y0, so the place where the list happens to start cannot cut
    // a run in two.
    std::size_t start = n;
    for (std::size_t i = 0; i < n; ++i)
        if (points[i].y() < y0) {
            start = i;
            break;
        }
    // No point is above y0, so the whole polygon is the run. An empty list leaves here too, before
    // the modulo by n.
    if (start == n)
        return points;
    const auto at = [&](std::size_t k) { return points[(start + k) % n]; };
    const auto crossing = [y0](QPointF a, QPointF b) {
        // One end is above y0 and the other is not, so the divisor is not zero. From y 10 to y 30
        // with y0 = 15, t is 0.25 and x moves a quarter of the way.
        const double t = (y0 - a.y()) / (b.y() - a.y());
        return QPointF(a.x() + t * (b.x() - a.x()), y0);
    };
    std::vector<QPointF> best;
    std::vector<QPointF> run;
    bool inRun = false;
    // Running k up to n returns to the starting point above y0, which covers the closing edge and
    // ends a run that reaches the end of the list.
    for (std::size_t k = 1; k <= n; ++k) {
        const QPointF prev = at(k - 1);
        const QPointF p = at(k);
        const bool below = p.y() >= y0;
        if (below && !inRun) {
            run.clear();
            if (prev.y() != p.y())
                run.push_back(crossing(prev, p));
            inRun = true;
        }
        if (below) {
            run.push_back(p);
        } else if (inRun) {
            if (prev.y() != p.y())
                run.push_back(crossing(prev, p));
            // Length is counted in points, not in distance; on a tie the earlier run stays.
            if (run.size() > best.size())
                best = run;
            inRun = false;
        }
    }
    if (inRun && run.size() > best.size())
        best = run;
    return best;
}

} // namespace

QPainterPath TrayOutlineShape::path(const QRectF& rect) const
{
    // The bubble's rectangle seen from the shape: with rect at 0,0 and an origin of 10,20 it
    // starts at -10,-20.
    const QRectF b(rect.x() - origin.x(), rect.y() - origin.y(), bubbleSize.width(), bubbleSize.height());
    if (!finitePoint(b.topLeft()) || !finitePoint(b.bottomRight()) || !std::isfinite(inset) || b.width() <= 0
        || b.height() <= 0 || !finitePoint(warp.pull))
        return {};
    GlassBubbleFootprintShape footprint;
    footprint.morph = GlassMorph(0, 1, 1, 0, 0);
    footprint.notchSize = notchSize;
    const QPainterPath f = footprint.path(b);

    // A side of 200 with an inset of 10 gives 0.9. The floor of 0.01 keeps an inset of half the
    // side or more from collapsing or flipping the outline.
    const auto factor = [this](double side) {
        const double s = (side - 2 * inset) / side;
        return std::isnan(s) || s < 0.01 ? 0.01 : s;
    };
    const double sx = factor(b.width());
    const double sy = factor(b.height());
    std::vector<QPointF> points = flattenOutline(f);
    // x shrinks about the centre, y from the top and then down by the inset. In a bubble 100 high
    // with an inset of 10, y 0 goes to 10 and y 100 to 90.
    for (QPointF& p : points)
        p = QPointF(b.center().x() + sx * (p.x() - b.center().x()), b.top() + inset + sy * (p.y() - b.top()));

    const double y0 = b.center().y();
    std::vector<QPointF> run = lowerRun(points, y0);
    if (run.size() >= 3) {
        points = run;
        // Walked backwards so the mirrored points carry on from the run's end and the polygon does
        // not cross itself at the join. With y0 = 50, a point at 80 returns at 20.
        for (auto it = run.rbegin(); it != run.rend(); ++it)
            points.emplace_back(it->x(), 2 * y0 - it->y());
    }
    // Offsets are looked up by position from the bubble's top-left corner. Without a field the
    // outline stays unbent.
    if (const auto field = makeBubbleWarpField(b.size(), warp.pull, warp.pinned, warp.pinInset))
        for (QPointF& p : points)
            p += bubbleWarpOffset(p - b.topLeft(), *field);

    QPainterPath out;
    if (points.empty())
        return out;
    out.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        out.lineTo(points[i]);
    out.closeSubpath();
    return out;
}

} // namespace tarvik
