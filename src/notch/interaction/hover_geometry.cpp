/*
 * Computes the rectangles, capsule and outlines that make up the notch's hover areas, and converts
 * points into the spaces they are tested in. The functions keep no state and work from the
 * rectangle they are given. The capsule's test, polygon and end circle share `cornerCapsuleStart`
 * and one radius, so a change there moves them together.
 */
#include "hover_geometry.h"

#include "notch/outline/outline_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvik::hover_geometry {

namespace {

constexpr double kCornerInsetX = 12.0;
constexpr double kCornerInsetY = 8.0;
constexpr double kCapsuleRun = 40.0;
constexpr double kBandFloor = 32.0;
constexpr int kArcSteps = 16;

// Shoelace formula: positive for (0,0), (1,0), (1,1), (0,1), which runs clockwise with y down, and
// negative for the reverse order. A repeated closing point adds nothing.
double signedArea(const QPolygonF& ring)
{
    double twice = 0.0;
    for (qsizetype i = 0, n = ring.size(); i < n; ++i) {
        const QPointF a = ring[i];
        const QPointF b = ring[(i + 1) % n];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return twice / 2.0;
}

} // namespace

// For a rectangle ending at (600, 200) the segment runs from (588, 192) up and left to (548, 152).
QPointF cornerCapsuleStart(const QRectF& rect)
{
    return {rect.right() - kCornerInsetX, rect.bottom() - kCornerInsetY};
}

QPointF cornerCapsuleEnd(const QRectF& rect)
{
    return cornerCapsuleStart(rect) + QPointF(-kCapsuleRun, -kCapsuleRun);
}

bool cornerCapsuleContains(const QRectF& rect, QPointF p)
{
    const QPointF c = cornerCapsuleStart(rect);
    const QPointF d = cornerCapsuleEnd(rect) - c;
    const QPointF v = p - c;
    // `t` is the nearest place on the segment, held to its ends so that they come out round. With
    // the segment above, the point (600, 200) gives -800 / 3200 = -0.25, held to 0; its distance
    // of about 14.4 is within the radius.
    const double t = std::clamp(QPointF::dotProduct(v, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
    const QPointF off = v - t * d;
    return std::hypot(off.x(), off.y()) <= kCornerCapsuleRadius;
}

// The arcs are drawn as 16 chords each, so the polygon lies up to about 0.13 points inside the
// shape `cornerCapsuleContains` tests.
QPolygonF cornerCapsule(const QRectF& rect)
{
    const QPointF c = cornerCapsuleStart(rect);
    const QPointF e = cornerCapsuleEnd(rect);
    const double heading = std::atan2(e.y() - c.y(), e.x() - c.x());
    const double r = kCornerCapsuleRadius;
    QPolygonF ring;
    // Half a circle round each end, joined by the two straight sides.
    for (int i = 0; i <= kArcSteps; ++i) {
        const double a = heading - std::numbers::pi / 2 + std::numbers::pi * i / kArcSteps;
        ring << e + QPointF(r * std::cos(a), r * std::sin(a));
    }
    for (int i = 0; i <= kArcSteps; ++i) {
        // Starts on the side where the first arc ended, so the ring does not cross itself.
        const double a = heading + std::numbers::pi / 2 + std::numbers::pi * i / kArcSteps;
        ring << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    ring << ring.constFirst();
    return ring;
}

QRectF cornerCircle(const QRectF& rect)
{
    const QPointF c = cornerCapsuleStart(rect);
    const double r = kCornerCapsuleRadius;
    return {c.x() - r, c.y() - r, 2 * r, 2 * r};
}

QRectF topBand(const QRectF& rect, const QSizeF& notchSize, double inset)
{
    const double h = std::max(notchSize.height(), kBandFloor) + 1.0;
    // Insets wider than the rectangle give a width of zero, not a negative one.
    return {rect.left() + inset, rect.top(), std::max(rect.width() - 2.0 * inset, 0.0), h};
}

QPointF localPoint(const QRectF& rect, QPointF p)
{
    // Points above the rectangle are moved down as well; x is left as it is.
    return {p.x() - rect.left(), std::max(p.y() - rect.top(), kTopClamp)};
}

QPointF wingPoint(const QRectF& rect, QPointF local)
{
    // In a 600 wide area, local x 300 becomes 0 and points to its left become negative.
    return {local.x() - rect.width() / 2.0, local.y()};
}

QRectF grownClosedRect(const QRectF& rect)
{
    return rect.adjusted(0.0, -2.0, 0.0, 2.0);
}

QRectF keepTopCentre(const QRectF& rect, double width, double height)
{
    // A 200 wide rectangle starting at x 100 and narrowed to 100 then starts at 150.
    return {rect.center().x() - width / 2.0, rect.top(), width, height};
}

QPainterPath placed(const QPainterPath& local, const QRectF& rect)
{
    return local.translated(rect.topLeft());
}

OutlinePath unionOutline(const QList<QPainterPath>& parts)
{
    QPainterPath joined;
    joined.setFillRule(Qt::WindingFill);
    for (const QPainterPath& part : parts) {
        // Taken by value, because the ring may be reversed in place.
        for (QPolygonF ring : flattenToRings(part)) {
            if (signedArea(ring) < 0.0)
                std::reverse(ring.begin(), ring.end());
            joined.addPolygon(ring);
            joined.closeSubpath();
        }
    }
    return makeOutlinePath(joined);
}

bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Compares point by point, so the same shape started at another corner counts as different.
bool samePolygon(const QPolygonF& a, const QPolygonF& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].x() != b[i].x() || a[i].y() != b[i].y())
            return false;
    return true;
}

} // namespace tarvik::hover_geometry
