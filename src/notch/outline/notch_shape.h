#pragma once

#include <QSizeF>

class QPainterPath;
class QRectF;

namespace tarvik {

// Bottom corner radius of a notch outline of height `height` over a notch of
// height `notchHeight`.
double notchCornerRadius(bool isWidthFineTuning, double height, double notchHeight) noexcept;

// Radius of the concave ears of an outline of the given size.
double notchEarRadius(bool isWidthFineTuning, double width, double height,
                      QSizeF notchSize) noexcept;

// The classic notch outline: a body hanging from the top edge with continuous
// bottom corners, and a concave ear outside each top corner. Every piece is
// wound clockwise so the winding fill merges them.
struct NotchShape
{
    QSizeF notchSize;
    bool isWidthFineTuning = false;
    double snapScale = 0.0; // device pixels per point; <= 0 turns snapping off

    // Empty for a non-finite rectangle; a negative size is normalised.
    QPainterPath path(const QRectF &rect) const;
};

} // namespace tarvik
