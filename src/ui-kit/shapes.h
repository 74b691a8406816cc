#pragma once

#include <QPainterPath>
#include <QRectF>

namespace tarvik {

// A horizontal capsule whose ends may differ in thickness (a comet, a tapered bar), with
// circular or smoothed (quadratic) ends. Filling treats it as closed.
struct HorizontalCometShape {
    double leadingScale = 1.0;   // left end's thickness as a fraction of the height
    double trailingScale = 1.0;  // right end's thickness as a fraction of the height
    bool smoothing = false;
    double smoothingLength = 0.0;

    QPainterPath path(const QRectF& rect) const;
};

// A sun glyph: a circle with eight rays, sized by the width only. Meant to be stroked.
struct SunShape {
    double raysLength = 1.0;     // as a fraction of the longest ray

    QPainterPath path(const QRectF& rect) const;
};

} // namespace tarvik
