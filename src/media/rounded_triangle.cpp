/*
 * Builds the outline of a right-pointing triangle with rounded corners and fills it inside a Quick
 * item. All the geometry sits in one free function that works from its arguments alone. The item
 * keeps just a radius and a colour, asks for a repaint when either changes, and builds the path
 * anew from its current size at each paint.
 */
#include "rounded_triangle.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tarvik {

namespace {

double degreesFrom(QPointF centre, QPointF p)
{
    // Qt's arc angles turn counter-clockwise on screen, where y grows downward.
    return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180.0 / std::numbers::pi;
}

// Divides by the length, so v must not be zero. The size check in roundedTrianglePath keeps the
// corners apart, and two edge directions 60 degrees apart cannot cancel out.
QPointF unit(QPointF v)
{
    const double length = std::hypot(v.x(), v.y());
    return v / length;
}

} // namespace

QPainterPath roundedTrianglePath(const QRectF& rect, double cornerRadius)
{
    QPainterPath path;
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || !(w > 0.5)
        || !(h > 0.5))
        return path;
    const double side = std::min(w, h);
    // The height of an equilateral triangle: a side of 100 gives 86.6, so the tip lies 43.3 right
    // of the centre and the other two corners 43.3 left of it.
    const double depth = side * std::sqrt(3.0) / 2.0;
    const QPointF c = rect.center();
    const std::array<QPointF, 3> corners{QPointF(c.x() + depth / 2, c.y()),
                                         QPointF(c.x() - depth / 2, c.y() + side / 2),
                                         QPointF(c.x() - depth / 2, c.y() - side / 2)};
    const double r = std::isfinite(cornerRadius) ? std::clamp(cornerRadius, 0.0, side / 2) : 0.0;
    // Every inner angle is 60 degrees: the arc touches each edge r * sqrt(3) from the
    // corner, and its centre lies 2 r from the corner along the bisector.
    const double touch = r * std::sqrt(3.0);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QPointF p = corners[i];
        // Adding 2 modulo 3 steps back one corner without a negative index.
        const QPointF toPrev = unit(corners[(i + 2) % 3] - p);
        const QPointF toNext = unit(corners[(i + 1) % 3] - p);
        const QPointF in = p + toPrev * touch;
        const QPointF out = p + toNext * touch;
        if (i == 0)
            path.moveTo(in);
        else
            path.lineTo(in);
        if (r > 0) {
            const QPointF centre = p + unit(toPrev + toNext) * (2 * r);
            const double start = degreesFrom(centre, in);
            double sweep = degreesFrom(centre, out) - start;
            // The angles jump at 180, so the raw difference can go the long way round. At the
            // lower left corner the arc starts at -60 and may end at 180: 240 becomes -120, the
            // short turn.
            while (sweep > 180)
                sweep -= 360;
            while (sweep < -180)
                sweep += 360;
            path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), start, sweep);
        }
    }
    path.closeSubpath();
    return path;
}

RoundedTriangle::RoundedTriangle(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RoundedTriangle::setCornerRadius(double radius)
{
    if (radius == cornerRadius_)
        return;
    // Stored as given, since the path function limits the radius to the current size when
    // painting.
    cornerRadius_ = radius;
    update();
    Q_EMIT cornerRadiusChanged();
}

void RoundedTriangle::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
    Q_EMIT colorChanged();
}

void RoundedTriangle::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(roundedTrianglePath(QRectF(0, 0, width(), height()), cornerRadius_), color_);
}

} // namespace tarvik
