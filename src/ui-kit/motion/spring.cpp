#include "spring.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSettle = 10.0;      // seconds; a spring with no damping never settles
constexpr double kMinResponse = 1e-3;
} // namespace

double Spring::safeResponse() const
{
    return std::isfinite(response) && response > kMinResponse ? response : kMinResponse;
}

double Spring::safeDamping() const
{
    return std::isfinite(dampingFraction) && dampingFraction > 0 ? dampingFraction : 0.0;
}

double Spring::omega0() const { return 2.0 * kPi / safeResponse(); }
double Spring::stiffness() const { return omega0() * omega0(); }
double Spring::damping() const { return 4.0 * kPi * safeDamping() / safeResponse(); }

double Spring::value(double t, double v0) const
{
    if (!(t > 0))
        return 0.0;
    const double w0 = omega0();
    const double z = safeDamping();
    // x(t) = 1 - displacement, displacement starts at 1 with velocity -v0.
    double disp;
    if (z < 1.0) {
        const double wd = w0 * std::sqrt(1.0 - z * z);
        const double a = 1.0;
        const double b = (z * w0 * a - v0) / wd;
        disp = std::exp(-z * w0 * t) * (a * std::cos(wd * t) + b * std::sin(wd * t));
    } else if (z == 1.0) {
        disp = std::exp(-w0 * t) * (1.0 + (w0 - v0) * t);
    } else {
        const double s = w0 * std::sqrt(z * z - 1.0);
        const double r1 = -z * w0 + s, r2 = -z * w0 - s;
        // disp = c1 e^{r1 t} + c2 e^{r2 t}, disp(0)=1, disp'(0)=-v0
        const double c2 = (-v0 - r1) / (r2 - r1);
        const double c1 = 1.0 - c2;
        disp = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }
    return 1.0 - disp;
}

double Spring::velocity(double t, double v0) const
{
    if (t < 0)
        return 0.0;
    const double h = 1e-6;
    return (value(t + h, v0) - value(std::max(0.0, t - h), v0)) / (t > h ? 2 * h : h + t);
}

double Spring::settlingDuration() const
{
    const double z = safeDamping();
    if (z <= 0.0)
        return kMaxSettle;
    const double w0 = omega0();
    if (z < 1.0) {
        // Envelope of the underdamped step: e^{-ζω0 t} / sqrt(1 - ζ²).
        const double t = std::log(1.0 / (kSettleEpsilon * std::sqrt(1.0 - z * z))) / (z * w0);
        return std::min(t, kMaxSettle);
    }
    // Critically and over-damped steps approach the target monotonically: bisect.
    double lo = 0.0, hi = kMaxSettle;
    if (1.0 - value(hi) > kSettleEpsilon)
        return kMaxSettle;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (1.0 - value(mid) > kSettleEpsilon ? lo : hi) = mid;
    }
    return hi;
}

double Spring::firstCrossing() const
{
    const double z = safeDamping();
    if (z >= 1.0)
        return settlingDuration();
    const double w0 = omega0();
    const double wd = w0 * std::sqrt(1.0 - z * z);
    // disp(t) = e^{-ζω0 t}(cos wd t + (ζω0/wd) sin wd t) = 0  ->  tan(wd t) = -wd/(ζω0)
    const double t = (kPi - std::atan(wd / (z * w0))) / wd;
    return std::min(t, kMaxSettle);
}

std::size_t qHash(const Spring& spring, std::size_t seed) noexcept
{
    return qHashMulti(seed, spring.response, spring.dampingFraction);
}

} // namespace tarvik
