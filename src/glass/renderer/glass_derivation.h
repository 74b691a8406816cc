#pragma once

namespace tarvik::glass_derivation {

// Power curves for the pane, shape-preserving cubics for the smaller surfaces.
enum class CurveMode { power, monotoneCubic };

// A dial x (clamped to 0...1, NaN as 0) through (0, low), (neutral, reference), (1, high),
// the ends widened to hold the reference.
double dialCurve(CurveMode mode, double x, double neutral, double low, double reference, double high);
double pchipEndSlope(double a, double b, double da, double db);

// sqrt(42 / 157): size-like ranges of the smaller surfaces.
double smallSurfaceScale();

} // namespace tarvik::glass_derivation
