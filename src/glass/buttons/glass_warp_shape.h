#pragma once

#include "notch/outline/bubble_warp.h"
#include "notch/outline/contour_path.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <optional>

namespace tarvik {

// The 24-point cubic contour of a rounded rectangle (w x h, top-left at the origin),
// starting and ending at (r, 0); a radius that is negative or not a number counts as 0.
Contour roundedRectCubicOutline(double width, double height, double radius);

// The radii of a button's warp bump: (max(1.15 w, 28), max(1.4 h, 28)).
QSizeF buttonWarpRadii(QSizeF size);

// A pressed button's outline bent by its pointer pull.
struct GlassWarpShape {
    BubbleWarp warp;
    double margin = 0.0;                // outline inside the drawing rectangle by this much
    double outset = 0.0;                // grown out again; also added to the corner radius
    std::optional<double> cornerRadius; // none: fully rounded ends
    std::optional<QSizeF> sigma;        // explicit bump radii
    bool buttonSigma = false;           // the button rule for the outline's own size

    // The outline's 144 points (48 cubic segments, start point last) relative to `rect`'s
    // origin; empty when the inset rectangle has no area.
    Contour contour(const QRectF& rect) const;
    QPainterPath path(const QRectF& rect) const;
};

// The affine transform that follows a warp at one point of a view of `size`, for labels
// and icons that move with their glass.
struct GlassWarpEffect {
    BubbleWarp warp;
    std::optional<QSizeF> sigma;
    bool atCenter = false;
    std::optional<double> buttonSigmaOutset;

    // Identity without a field; p maps exactly to p + offset(p).
    QTransform transform(QSizeF size) const;
};

} // namespace tarvik
