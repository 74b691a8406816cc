#pragma once

#include <algorithm>
#include <cmath>

namespace tarvik::outline_math {

// NaN lands on 0 rather than 1: min(1, NaN) would otherwise turn a broken
// animation value into a fully open outline.
constexpr double clamp01(double v) noexcept
{
    if (!(v > 0.0))
        return 0.0;
    return v < 1.0 ? v : 1.0;
}

constexpr double smoothstep(double t) noexcept
{
    return t * t * (3.0 - 2.0 * t);
}

constexpr double lerp(double a, double b, double t) noexcept
{
    return a + (b - a) * t;
}

inline bool isFinite(double v) noexcept
{
    return std::isfinite(v);
}

// Negative or non-finite sizes collapse to 0 so the geometry stays bounded.
inline double nonNegative(double v) noexcept
{
    return (std::isfinite(v) && v > 0.0) ? v : 0.0;
}

} // namespace tarvik::outline_math
