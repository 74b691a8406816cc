/*
 * Tests a point against a capsule or rounded rectangle laid over an item. The point is first
 * turned into the shape's own coordinates, and the geometry is then left to a static function that
 * needs no items. The setters share one signal, sent when a value really changes.
 */
#include "hit_shape_gate.h"

#include <cmath>

namespace tarvik {

void HitShapeGate::setShape(QQuickItem* item)
{
    if (shape_ == item)
        return;
    shape_ = item;
    Q_EMIT changed();
}

void HitShapeGate::setControl(QQuickItem* item)
{
    if (control_ == item)
        return;
    control_ = item;
    Q_EMIT changed();
}

void HitShapeGate::setCornerRadius(const QVariant& r)
{
    if (cornerRadius_ == r)
        return;
    cornerRadius_ = r;
    Q_EMIT changed();
}

bool HitShapeGate::outlineContains(QSizeF size, std::optional<double> cornerRadius, QPointF p)
{
    const double w = size.width(), h = size.height();
    // Written as !(w > 0) so that a NaN size is refused as well.
    if (!(w > 0) || !(h > 0) || p.x() < 0 || p.y() < 0 || p.x() > w || p.y() > h)
        return false;
    double r = std::min(w, h) / 2.0;
    if (cornerRadius && std::isfinite(*cornerRadius))
        r = std::clamp(*cornerRadius, 0.0, r);
    // Distance into the nearest corner's quarter circle.
    const double cx = std::clamp(p.x(), r, w - r);
    const double cy = std::clamp(p.y(), r, h - r);
    // For 100 x 40 with r = 20, the point (5, 5) clamps to (20, 20): 225 + 225 = 450 exceeds 400,
    // so it is outside.
    const double dx = p.x() - cx, dy = p.y() - cy;
    return dx * dx + dy * dy <= r * r;
}

bool HitShapeGate::contains(const QPointF& point) const
{
    if (!shape_)
        return false;
    const QPointF p = control_ && control_ != shape_ ? shape_->mapFromItem(control_, point) : point;
    std::optional<double> radius;
    bool ok = false;
    // Without a usable number the radius stays empty, which gives the capsule.
    if (cornerRadius_.isValid() && !cornerRadius_.isNull()) {
        const double r = cornerRadius_.toDouble(&ok);
        if (ok)
            radius = r;
    }
    return outlineContains(shape_->size(), radius, p);
}

} // namespace tarvik
