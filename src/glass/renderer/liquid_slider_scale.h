#pragma once

namespace tarvik {

// How a settings slider maps its position 0...1 onto a value between two ends.
enum class LiquidSliderScale { linear, symmetricLog, signedSquareRoot };

namespace liquid_slider_scale {
// 0 for an empty, reversed or NaN range; a NaN value counts as low.
double position(LiquidSliderScale scale, double value, double low, double high);
// Within low...high; a NaN position counts as 0.
double value(LiquidSliderScale scale, double position, double low, double high);
} // namespace liquid_slider_scale

} // namespace tarvik
