/*
 * Converts a painter path into a single polygon that can be hit-tested quickly. makeOutlinePath
 * flattens the curves into closed rings, joins the rings through the first ring's start point and
 * stores the bounds beside the result. outlineContains then rejects points by those bounds before
 * it counts windings along the polygon, which matches the winding fill set on the path.
 */
#include "outline_path.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

void closeRing(QPolygonF &ring)
{
    if (!ring.isEmpty() && ring.constLast() != ring.constFirst())
        ring.append(ring.constFirst());
}

// Chords needed to keep a cubic within `tol` of its curve (Wang's bound).
int cubicSteps(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double tol)
{
    // These second differences measure how far the control points stray from an evenly spaced
    // straight line, where both are zero and one chord is enough. With m = 12 and tol = 0.25 the
    // root is 6, so 6 chords; the result is held to 1..64, and NaN gives 1.
    const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
    const double m = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    const double n = std::ceil(std::sqrt(0.75 * m / tol));
    if (!(n > 1.0))
        return 1;
    return n > 64.0 ? 64 : int(n);
}

} // namespace

QList<QPolygonF> flattenToRings(const QPainterPath &path, double tol)
{
    QList<QPolygonF> rings;
    QPolygonF ring;
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeRing(ring);
            // Four points including the closing one make at least a triangle; shorter rings
            // enclose no area.
            if (ring.size() >= 4)
                rings.append(ring);
            ring.clear();
            ring.append(e);
            break;
        case QPainterPath::LineToElement:
            ring.append(e);
            break;
        case QPainterPath::CurveToElement: {
            const QPointF p0 = ring.constLast();
            const QPointF p1 = e, p2 = path.elementAt(i + 1), p3 = path.elementAt(i + 2);
            const int steps = cubicSteps(p0, p1, p2, p3, tol);
            for (int s = 1; s < steps; ++s) {
                const double u = double(s) / steps, v = 1.0 - u;
                ring.append(p0 * (v * v * v) + p1 * (3 * v * v * u) + p2 * (3 * v * u * u)
                            + p3 * (u * u * u));
            }
            // The end is added as given rather than computed, so the next element starts from the
            // exact point.
            ring.append(p3);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    closeRing(ring);
    if (ring.size() >= 4)
        rings.append(ring);
    return rings;
}

OutlinePath makeOutlinePath(const QPainterPath &pathIn)
{
    OutlinePath out;
    out.path = pathIn;
    out.path.setFillRule(Qt::WindingFill);
    const QList<QPolygonF> rings = flattenToRings(out.path);
    if (!rings.isEmpty()) {
        int total = 0;
        for (const auto &r : rings)
            total += int(r.size()) + 1;
        out.polygon.reserve(total);
        const QPointF anchor = rings.constFirst().constFirst();
        for (const auto &r : rings) {
            out.polygon += r;
            // Back to the first ring's start: the jump out and back cancels.
            if (&r != &rings.constFirst())
                out.polygon.append(anchor);
        }
    }
    out.bounds = out.polygon.boundingRect();
    // Fill QPainterPath's lazy bounds now: copies share them across threads.
    (void)out.path.boundingRect();
    (void)out.path.controlPointRect();
    return out;
}

bool outlineContains(const QPolygonF &poly, QPointF pt) noexcept
{
    const qsizetype n = poly.size();
    if (n < 3)
        return false;
    int winding = 0;
    const double px = pt.x(), py = pt.y();
    QPointF a = poly[n - 1];
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF b = poly[i];
        // An edge counts its smaller y but not its larger one, so a vertex level with the point is
        // not counted twice and horizontal edges are skipped. The sign of `side` tells whether the
        // crossing lies on the one side of the point that is counted.
        if (a.y() <= py) {
            if (b.y() > py) {
                const double side = (b.x() - a.x()) * (py - a.y()) - (px - a.x()) * (b.y() - a.y());
                if (side > 0)
                    ++winding;
            }
        } else if (b.y() <= py) {
            const double side = (b.x() - a.x()) * (py - a.y()) - (px - a.x()) * (b.y() - a.y());
            if (side < 0)
                --winding;
        }
        a = b;
    }
    return winding != 0;
}

bool outlineContains(const OutlinePath &outline, QPointF pt) noexcept
{
    if (!outline.bounds.contains(pt))
        return false;
    return outlineContains(outline.polygon, pt);
}

} // namespace tarvik
