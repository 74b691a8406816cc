/*
 * Maps linear progress to eased progress by solving the curve's x for t, then reading y at that t.
 */
#include "glass/renderer/glass_ease_curve.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
double bezier(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}
} // namespace

double UnitCurve::valueAt(double progress) const
{
    const double x = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    if (x == 0 || x == 1)
        return x;
    // x(t) rises strictly for timing curves, so bisection finds the one root.
    double lo = 0, hi = 1;
    // Forty halvings bring the interval below 1e-12. For the shared curve, progress 0.6575 finds t
    // = 0.5 and yields 0.125.
    for (int i = 0; i < 60 && hi - lo > 1e-12; ++i) {
        const double mid = 0.5 * (lo + hi);
        (bezier(mid, x1, x2) < x ? lo : hi) = mid;
    }
    return bezier(0.5 * (lo + hi), y1, y2);
}

const UnitCurve& glassEaseCurve()
{
    static const UnitCurve curve{0.64, 0, 0.78, 0};
    return curve;
}

} // namespace tarvik
