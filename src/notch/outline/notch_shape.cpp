#include "notch_shape.h"

#include "contour_path.h"
#include "outline_math.h"

#include <QPainterPath>
#include <QRectF>

#include <array>
#include <cmath>

namespace tarvik {

using namespace outline_math;

namespace {

// Extent of a continuous corner along each edge, in radii.
constexpr double kCornerExtent = 1.52866483;

// One continuous corner as a start point and three cubics, for a corner point
// `c` reached travelling along `u` and left along `v` (both unit vectors).
std::array<QPointF, 10> continuousCorner(QPointF c, QPointF u, QPointF v, double r)
{
    auto at = [&](double along, double away) { return c - u * (along * r) + v * (away * r); };
    return {
        at(kCornerExtent, 0.0),
        at(1.08849323, 0.0),
        at(0.86840689, 0.0),
        at(0.63149399, 0.07491100),
        at(0.37282392, 0.16905956),
        at(0.16905956, 0.37282392),
        at(0.07491100, 0.63149399),
        at(0.0, 0.86840689),
        at(0.0, 1.08849323),
        at(0.0, kCornerExtent),
    };
}

void appendCorner(QPainterPath &path, const std::array<QPointF, 10> &k)
{
    path.lineTo(k[0]);
    for (int i = 1; i < 10; i += 3)
        path.cubicTo(k[i], k[i + 1], k[i + 2]);
}

void appendCornerReversed(QPainterPath &path, const std::array<QPointF, 10> &k)
{
    path.lineTo(k[9]);
    for (int i = 9; i > 0; i -= 3)
        path.cubicTo(k[i - 1], k[i - 2], k[i - 3]);
}

} // namespace

double notchCornerRadius(bool isWidthFineTuning, double h, double b) noexcept
{
    const double r0 = b < 14.0 ? 0.65 * b : 11.0;
    const double r1 = isWidthFineTuning ? 20.0 : 40.0;
    const double t = (h - b) / 100.0;
    if (h < b)
        return r1 + (r0 - r1) * std::max(0.0, 1.0 - 0.25 * t);
    if (h > b + 100.0)
        return r0 + (r1 - r0) * std::max(0.0, 1.0 - 0.25 * (t - 1.0));
    return std::clamp(r0 + (r1 - r0) * t, std::min(r0, r1), std::max(r0, r1));
}

double notchEarRadius(bool isWidthFineTuning, double w, double h, QSizeF notchSize) noexcept
{
    const double nw = notchSize.width();
    const double r = notchCornerRadius(isWidthFineTuning, h, notchSize.height());
    const double e0 = std::max(0.0, std::min(h - r, 5.0));
    const double x = std::max(w, nw);
    const double t = (x - nw) / 300.0;
    if (x > nw + 300.0)
        return e0 + (24.0 - e0) * std::max(0.0, 1.0 - 0.25 * (t - 1.0));
    return std::clamp(e0 + (24.0 - e0) * t, e0, 24.0);
}

QPainterPath NotchShape::path(const QRectF &rectIn) const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const QRectF rect = rectIn.normalized();
    if (!isFinite(rect.x()) || !isFinite(rect.y()) || !isFinite(rect.width())
        || !isFinite(rect.height()))
        return path;

    const QSizeF notch(nonNegative(notchSize.width()), nonNegative(notchSize.height()));
    const double x0 = rect.left(), y0 = rect.top(), x1 = rect.right(), y1 = rect.bottom();
    const double w = rect.width(), h = rect.height();

    // Bottom corners only, so a corner may use the full height but half the width.
    const double radius = notchCornerRadius(isWidthFineTuning, h, notch.height());
    const double q = std::max(0.0, std::min({radius, w / 2.0 / kCornerExtent, h / kCornerExtent}));

    path.moveTo(x0, y0);
    path.lineTo(x1, y0);
    if (q > 0.0) {
        appendCorner(path, continuousCorner({x1, y1}, {0, 1}, {-1, 0}, q));
        appendCorner(path, continuousCorner({x0, y1}, {-1, 0}, {0, -1}, q));
    } else {
        path.lineTo(x1, y1);
        path.lineTo(x0, y1);
    }
    path.closeSubpath();

    // The ears hang 1 pt below the top edge and sit against the body's top
    // corners; anchoring them to the rectangle keeps them attached when the
    // rectangle is not at the origin.
    const double ear = notchEarRadius(isWidthFineTuning, w, h, notch);
    if (ear > 0.0) {
        const double ext = kCornerExtent * ear;
        const QPointF left(x0, y0 + 1.0);
        path.moveTo(left - QPointF(ext, 0));
        path.lineTo(left);
        appendCornerReversed(path, continuousCorner(left, {1, 0}, {0, 1}, ear));
        path.closeSubpath();

        const QPointF right(x1, y0 + 1.0);
        path.moveTo(right);
        appendCornerReversed(path, continuousCorner(right, {0, -1}, {1, 0}, ear));
        path.closeSubpath();
    }

    if (snapScale > 0.0)
        return snappedPath(path, snapScale);
    return path;
}

} // namespace tarvik
