#include "glass/renderer/liquid_glass_settings.h"

#include "glass/renderer/glass_hash.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

std::array<double, 5> LiquidGlassSettings::sanitizedBlurDistances() const
{
    static constexpr std::array<double, 5> builtIn{-35, -25.25, -15.75, -0.75, 0};
    if (!blurDistances || blurDistances->size() != 5)
        return builtIn;
    if (!std::all_of(blurDistances->begin(), blurDistances->end(), [](double d) { return std::isfinite(d); }))
        return builtIn;

    std::array<double, 5> out;
    std::copy(blurDistances->begin(), blurDistances->end(), out.begin());
    out[4] = std::min(out[4], 0.0);
    for (int i = 3; i >= 0; --i)
        out[i] = std::min(out[i], out[i + 1] - 0.5);
    return out;
}

std::size_t qHash(const LiquidGlassSettings& s, std::size_t seed) noexcept
{
    return glass_hash::fields(s, seed);
}

} // namespace tarvik
