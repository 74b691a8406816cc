#include "wall_stop_spring.h"

namespace tarvik {

double WallStopSpring::duration() const
{
    // The first crossing is the settling duration when the curve never crosses.
    return spring.firstCrossing();
}

std::optional<double> WallStopSpring::progress(double time) const
{
    if (time >= duration())
        return std::nullopt;
    const double p = spring.value(time);
    // Rounding can put the curve on the target a hair before the computed crossing.
    if (p >= 1.0)
        return std::nullopt;
    return p;
}

std::size_t qHash(const WallStopSpring& animation, std::size_t seed) noexcept
{
    return qHash(animation.spring, seed);
}

} // namespace tarvik
