/*
 * Works out how far a glass block's distance field extends outside and inside the shape, from the
 * sizes of the effects that read it.
 */
#include "glass/renderer/sdf_range.h"

#include "glass/renderer/native_glass_params.h"

#include <algorithm>
#include <cmath>

namespace tarvik::sdf_range {

namespace {
// NaN, infinite and negative sizes count as 0, so one bad parameter cannot spoil a maximum or a
// sum.
double kept(double x) { return std::isfinite(x) && x >= 0 ? x : 0.0; }
double bleedDepth(const NativeGlassParams& p)
{
    return kept(p.bleedHeight > 0 ? p.bleedHeight : std::fabs(p.bleedAmount));
}
bool hasShadow(const NativeGlassParams& p) { return p.shadowOpacity > 0 || p.sdrShadowOpacity > 0; }
} // namespace

double shadowReach(const NativeGlassParams& p)
{
    if (!hasShadow(p))
        return 0;
    double offset = std::max(std::fabs(p.shadowOffsetX), std::fabs(p.shadowOffsetY));
    if (!std::isfinite(offset))
        offset = 0;
    const double body = std::max({kept(p.shadowRadius), kept(p.shadowAmount),
                                  kept(p.shadowHeight) + kept(p.shadowDistanceOffset)});
    // Offset 4, radius 10 and blur radius 8, with the rest 0, give 4 + 10 + 12 + 1 = 27.
    return offset + body + 1.5 * kept(p.shadowBlurRadius) + 1;
}

double sdfInnerDepth(const NativeGlassParams& p)
{
    const double d = 1 + std::max({kept(p.innerRefractionHeight), kept(p.outerRefractionHeight), bleedDepth(p),
                                   kept(p.highlightHeight)});
    // A depth of 13 becomes -20, while 31 becomes -31.
    return d >= 20 ? -d : -20.0;
}

std::optional<double> normalDepth(const NativeGlassParams& p, double margin)
{
    const double m = 4 + std::max({kept(p.outerRefractionHeight), kept(p.innerRefractionHeight), bleedDepth(p),
                                   kept(p.highlightHeight), kept(p.aberrationHeight)});
    // The margin must be strictly larger: a greatest height of 3 gives 7, which fits a margin of
    // 8, but a height of 4 gives 8 and returns nothing.
    if (margin > m)
        return m;
    return std::nullopt;
}

double sdfMargin(const NativeGlassParams& p)
{
    if (!hasShadow(p))
        return 8;
    return std::clamp(std::ceil(shadowReach(p)), 8.0, 160.0);
}

} // namespace tarvik::sdf_range
