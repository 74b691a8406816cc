/*
 * Samples the strength curve of a progressive blur along one axis and looks it up per pixel.
 * makeRampMask fills the samples, alphaAt reads them back, and RampMaskKey holds the raw
 * arguments, before rounding and clamping, so that an equal key stands for an equal mask.
 */
#include "glass/renderer/fallback/progressive_blur_mask.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tarvik {

std::uint16_t RampMask::alphaAt(int x, int y) const
{
    const bool rows = edge == ProgressiveBlurEdge::top || edge == ProgressiveBlurEdge::bottom;
    // The other coordinate is not looked at, so a point beside the mask still reads its row's or
    // column's value.
    const int i = rows ? y : x;
    return i >= 0 && std::size_t(i) < samples.size() ? samples[std::size_t(i)] : 0;
}

RampMask makeRampMask(double width, double height, ProgressiveBlurEdge edge, double rampLength, double curveExponent)
{
    // Halves away from zero, at least one pixel; a non-finite or huge side is one pixel.
    auto side = [](double v) {
        const double r = std::round(v);
        return std::isfinite(r) && r >= 1 && r <= 16384 ? int(r) : 1;
    };
    RampMask mask;
    mask.width = side(width);
    mask.height = side(height);
    mask.edge = edge;
    const bool rows = edge == ProgressiveBlurEdge::top || edge == ProgressiveBlurEdge::bottom;
    const bool reversed = edge == ProgressiveBlurEdge::bottom || edge == ProgressiveBlurEdge::trailing;
    const int n = rows ? mask.height : mask.width;
    const double r = std::isnan(rampLength) ? 1.0 : std::clamp(rampLength, 0.0001, 1.0);
    const double exponent = std::isfinite(curveExponent) && curveExponent > 0 ? curveExponent : 1.0;
    // A one-pixel axis divides by 1, not 0: its single t is 0, which gives 65535 for top and 0 for
    // bottom.
    const double d = double(std::max(n, 2) - 1);
    mask.samples.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / d;
        const double u = reversed ? 1 - t : t;
        // With top, five rows, ramp 0.5 and exponent 1, a runs 1, 0.5, 0, -0.5, -1 and the samples
        // are 65535, 32768, 0, 0, 0.
        double a = 1 - u / r;
        // Past the ramp a is negative, and pow would give NaN for a fractional exponent.
        if (!(a >= 0))
            a = 0;
        const double v = std::clamp(std::pow(a, exponent), 0.0, 1.0);
        mask.samples[std::size_t(i)] = std::uint16_t(std::round(v * 65535));
    }
    return mask;
}

RampMaskKey RampMaskKey::of(double width, double height, double rampLength, double curveExponent,
                            ProgressiveBlurEdge edge)
{
    return {{width, height, rampLength, curveExponent, double(int(edge))}};
}

} // namespace tarvik

namespace tarvik {
bool RampMaskKey::operator==(const RampMaskKey& other) const
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (std::bit_cast<std::uint64_t>(values[i]) != std::bit_cast<std::uint64_t>(other.values[i]))
            return false;
    return true;
}
} // namespace tarvik
