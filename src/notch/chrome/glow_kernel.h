#pragma once

#include <QImage>

#include <array>
#include <cmath>
#include <vector>

namespace tarvik {

struct GlowGradientParams;

// Renders one state of the glow's colour field: an inverse-distance-weighted
// mean of coloured points, in single precision.
namespace GlowKernel {

struct Frame
{
    std::vector<std::array<float, 2>> points; // unit square, y down
    std::vector<std::array<float, 4>> colors; // L*a*b* (D65) and alpha, one per point
    float bias = 0.0f;
    float power = 4.0f;

    friend bool operator==(const Frame &, const Frame &) = default;
};

// The glow renders 215 x 65; a field near the 2^31 pixels an image may hold
// would need gigabytes of scratch, so larger requests render nothing.
inline constexpr qint64 kMaxPixels = qint64(1) << 24;

// A bias below this would turn a pixel on a point into 1 / 0.
inline constexpr float kMinBias = 1e-6f;

Frame frame(const GlowGradientParams &params);

// d² raised to power / 2; squared outright for the usual power of 4.
inline float distanceTerm(float d2, float power) noexcept
{
    return power == 4.0f ? d2 * d2 : std::pow(d2, power / 2.0f);
}

// The mean (L, a, b, alpha) of every pixel, rows top to bottom; empty when
// nothing can be rendered (no points, fewer colours than points, no pixels).
std::vector<std::array<float, 4>> meanField(const Frame &frame, int width, int height);

// Premultiplied sRGB bytes (ARGB32 premultiplied: blue, green, red, alpha in
// memory); a null image when nothing can be rendered.
QImage render(const Frame &frame, int width, int height);

} // namespace GlowKernel

} // namespace tarvik
