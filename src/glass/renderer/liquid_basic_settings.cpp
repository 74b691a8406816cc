/*
 * Hashes both settings records by handing them, with the caller's seed, to the shared field-wise
 * helper.
 */
#include "glass/renderer/liquid_basic_settings.h"

#include "glass/renderer/glass_hash.h"

namespace tarvik {

std::size_t qHash(const LiquidBasicSettings& s, std::size_t seed) noexcept
{
    return glass_hash::fields(s, seed);
}

std::size_t qHash(const GlassSpotlightSettings& s, std::size_t seed) noexcept
{
    return glass_hash::fields(s, seed);
}

} // namespace tarvik
