#pragma once

#include "notch/outline/bubble_warp.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tarvik {

// The glass tray page's outline: the open bubble's footprint drawn `inset` inside the
// bubble, its lower half mirrored upward, bent by the pointer's pull as the bubble is.
struct TrayOutlineShape {
    QSizeF bubbleSize;
    QPointF origin; // where the shape's rectangle starts inside the bubble's
    double inset = 0.0;
    QSizeF notchSize;
    BubbleWarp warp;

    // Empty when a measure is not a number.
    QPainterPath path(const QRectF& rect) const;
    bool operator==(const TrayOutlineShape&) const = default;
};

} // namespace tarvik
