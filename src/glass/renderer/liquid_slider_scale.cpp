/*
 * Converts between a slider position and a value by working in a warped space: both ends go
 * through forward(), the position is the linear share between them, and value() undoes the warp
 * with inverse(). The two must stay exact inverses for the same m, or a slider would jump when its
 * value is read back.
 */
#include "glass/renderer/liquid_slider_scale.h"

#include <algorithm>
#include <cmath>

namespace tarvik::liquid_slider_scale {

namespace {
double span(double low, double high) { return std::max({std::fabs(low), std::fabs(high), 1e-9}); }

double forward(LiquidSliderScale s, double v, double m)
{
    switch (s) {
    case LiquidSliderScale::linear:
        return v;
    case LiquidSliderScale::symmetricLog:
        // Nearly linear below m / 12 and logarithmic above: in 0...120 the value 10 sits at
        // asinh(1) / asinh(12), about 0.28.
        return std::asinh(v / (m / 12));
    case LiquidSliderScale::signedSquareRoot:
        // Keeps the sign, so in -100...100 the value 25 warps to 0.5 and sits at 0.75.
        return std::copysign(std::sqrt(std::fabs(v) / m), v);
    }
    return v;
}

double inverse(LiquidSliderScale s, double t, double m)
{
    switch (s) {
    case LiquidSliderScale::linear:
        return t;
    case LiquidSliderScale::symmetricLog:
        return std::sinh(t) * (m / 12);
    case LiquidSliderScale::signedSquareRoot:
        return m * (t < 0 ? -1.0 : 1.0) * t * t;
    }
    return t;
}

// NaN falls to low, as the comparison fails.
double clampTo(double v, double low, double high) { return std::min(low <= v ? v : low, high); }
} // namespace

double position(LiquidSliderScale scale, double value, double low, double high)
{
    const double m = span(low, high);
    const double a = forward(scale, low, m);
    const double b = forward(scale, high, m);
    if (!(b - a > 1e-12))
        return 0;
    const double v = clampTo(value, low, high);
    const double p = (forward(scale, v, m) - a) / (b - a);
    if (std::isnan(p))
        return 0;
    return std::clamp(p, 0.0, 1.0);
}

double value(LiquidSliderScale scale, double position, double low, double high)
{
    const double p = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
    double v;
    if (scale == LiquidSliderScale::linear) {
        v = low + (high - low) * p;
    } else {
        const double m = span(low, high);
        const double a = forward(scale, low, m);
        const double b = forward(scale, high, m);
        v = inverse(scale, a + (b - a) * p, m);
    }
    // Rounding in the warp and back can land just past an end.
    return clampTo(v, low, high);
}

} // namespace tarvik::liquid_slider_scale
