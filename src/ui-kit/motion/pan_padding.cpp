/*
 * Turns raw edge pulls into content padding: resolvedPan bends each pull by its own range and
 * maximum, and panPadding then mixes the results across edges.
 */
#include "pan_padding.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
constexpr double kSideRange = 150, kSideMaximum = 32;
constexpr double kBottomRange = 200, kBottomMaximum = 22;
} // namespace

double resolvedPan(double raw, double range, double maximum)
{
    const double t = raw / range;
    // With range 150 and maximum 32, a pull of -150 gives 32 - 1.25 * 32 = -8.
    if (raw < 0)
        return maximum - std::max(1.0 - 0.25 * t, 0.0) * maximum;
    // With the same limits, a pull of 300 makes t 2 and gives 0.75 * 32 = 24.
    if (raw > range)
        return std::max(1.0 - 0.25 * (t - 1.0), 0.0) * maximum;
    return std::clamp(maximum * t, 0.0, maximum);
}

QMarginsF panPadding(const QMarginsF& raw)
{
    const double L = resolvedPan(raw.left(), kSideRange, kSideMaximum);
    const double T = resolvedPan(raw.right(), kSideRange, kSideMaximum);
    const double B = resolvedPan(raw.bottom(), kBottomRange, kBottomMaximum);
    const double U = resolvedPan(std::abs(raw.top()), kSideRange, kSideMaximum);
    // A bottom pull of 200 alone gives 11 on each side and 22 below.
    return QMarginsF(L + B / 2 - U, 0, T + B / 2 - U, B + (L + T) / 8 - U);
}

QMarginsF horizontalPanPadding(const QMarginsF& raw)
{
    return QMarginsF(resolvedPan(raw.left(), kSideRange, kSideMaximum), 0,
                     resolvedPan(raw.right(), kSideRange, kSideMaximum), 0);
}

} // namespace tarvik
