#include "screen_coords.h"

namespace tarvik {

// The y-up origin is the primary screen's bottom-left corner; Qt's is the top-left of the
// virtual desktop, where the primary screen need not start.

QPointF toQt(QPointF p, const QRectF& primary)
{
    return {primary.left() + p.x(), primary.top() + primary.height() - p.y()};
}

QRectF toQt(const QRectF& r, const QRectF& primary)
{
    // A y-up rectangle's origin is its bottom edge.
    const QPointF topLeft = toQt(QPointF(r.x(), r.y() + r.height()), primary);
    return {topLeft, r.size()};
}

QPointF toYUp(QPointF p, const QRectF& primary)
{
    return {p.x() - primary.left(), primary.top() + primary.height() - p.y()};
}

QRectF toYUp(const QRectF& r, const QRectF& primary)
{
    const QPointF bottomLeft = toYUp(QPointF(r.x(), r.y() + r.height()), primary);
    return {bottomLeft, r.size()};
}

} // namespace tarvik
