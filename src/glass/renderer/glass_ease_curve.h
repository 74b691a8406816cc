#pragma once

namespace tarvik {

// A cubic Bézier timing curve from (0, 0) to (1, 1) with two control points.
struct UnitCurve {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    // Inputs are clamped to 0...1; 0 gives exactly 0 and 1 exactly 1.
    double valueAt(double progress) const;
};

// The shared strong ease-in (control points (0.64, 0) and (0.78, 0)).
const UnitCurve& glassEaseCurve();

} // namespace tarvik
