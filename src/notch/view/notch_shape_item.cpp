/*
 * Draws the outline that NotchShape computes. The setters store a changed value, emit its signal
 * and call update() to schedule a repaint; an equal value does neither. paint builds the path anew
 * from the fields and the item's current size, so there is no cached path to keep in step.
 */
#include "notch/view/notch_shape_item.h"

#include "notch/outline/notch_shape.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvik {

NotchShapeItem::NotchShapeItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NotchShapeItem::setNotchSize(const QSizeF& size)
{
    if (size == notchSize_)
        return;
    notchSize_ = size;
    Q_EMIT notchSizeChanged();
    update();
}

void NotchShapeItem::setWidthFineTuning(bool on)
{
    if (on == widthFineTuning_)
        return;
    widthFineTuning_ = on;
    Q_EMIT widthFineTuningChanged();
    update();
}

void NotchShapeItem::paint(QPainter* painter)
{
    // An item without an area has no outline to fill.
    if (width() <= 0 || height() <= 0)
        return;
    NotchShape shape;
    shape.notchSize = notchSize_;
    shape.isWidthFineTuning = widthFineTuning_;
    // The ears lie outside the bounds and are cut off with them.
    const QPainterPath path = shape.path(QRectF(0, 0, width(), height()));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, Qt::black);
}

} // namespace tarvik
