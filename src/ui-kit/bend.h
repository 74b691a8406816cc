#pragma once

#include <QRectF>
#include <QTransform>
#include <QList>

namespace tarvik {

// The settled look of content shown by the scale-and-blur transition (active) and the
// look it comes from and goes to (inactive).
struct ScaleAndBlurLook {
    double scale = 1.0;
    double opacity = 1.0;
    double blur = 0.0;
    int z = 0;
    bool operator==(const ScaleAndBlurLook&) const = default;
};
ScaleAndBlurLook scaleAndBlurLook(bool isActive, double blur);

// One vertical strip of content bent like a sheet along a parabola: deepest in the
// middle, level at the left and right edges, each strip tilted to the curve's slope.
struct BendStrip {
    double x0 = 0.0;   // left edge
    double width = 0.0;
    double drop = 0.0; // how far it moves down
    double angle = 0.0; // radians; positive turns +x towards +y
    QRectF clip;       // the band of content it shows, 0.5 pt wider each side
    QTransform transform;
};

// Fewer than 2 slices make one strip.
QList<BendStrip> bendStrips(double width, double height, int slices, double depth);

} // namespace tarvik
