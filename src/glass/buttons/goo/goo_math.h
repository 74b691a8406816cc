/*
 * Clamps and eases values into 0..1 and tests points for NaN or infinity, for use by the goo
 * geometry.
 */
#pragma once

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace tarvik::goo_math {

inline double clamp01(double v)
{
    return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; // NaN becomes 0
}
inline double smoothstep01(double w)
{
    const double s = clamp01(w);
    return s * s * (3.0 - 2.0 * s);
}
inline bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace tarvik::goo_math
