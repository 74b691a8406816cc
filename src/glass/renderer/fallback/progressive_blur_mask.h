#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tarvik {

// The edge at which the blur is strongest.
enum class ProgressiveBlurEdge { top, bottom, leading, trailing };

// The blur's strength along its axis: one pixel per point, 65535 where the blur is full.
struct RampMask {
    int width = 1;
    int height = 1;
    ProgressiveBlurEdge edge = ProgressiveBlurEdge::top;
    // One sample per row (top, bottom) or column (leading, trailing).
    std::vector<std::uint16_t> samples;

    // The alpha of pixel (x, y), row 0 first.
    std::uint16_t alphaAt(int x, int y) const;
};

// The mask for a view of `width` x `height` points. The ramp length is clamped to
// 0.0001...1 (NaN counts as 1); an exponent that is not finite or not above 0 counts as 1.
RampMask makeRampMask(double width, double height, ProgressiveBlurEdge edge, double rampLength, double curveExponent);

// What the mask was last made from; a layout with an equal key makes no new mask.
struct RampMaskKey {
    std::array<double, 5> values{};
    // Bit for bit, so a NaN setting does not remake the mask at every layout.
    bool operator==(const RampMaskKey& other) const;
    static RampMaskKey of(double width, double height, double rampLength, double curveExponent, ProgressiveBlurEdge edge);
};

} // namespace tarvik
