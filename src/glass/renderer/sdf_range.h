#pragma once

#include <optional>

namespace tarvik {

struct NativeGlassParams;

// How far a distance field of a glass block must reach, in points.
namespace sdf_range {
// Beyond the shape; 0 without a shadow.
double shadowReach(const NativeGlassParams& p);
// The inner end of the field, negative, at most -20.
double sdfInnerDepth(const NativeGlassParams& p);
std::optional<double> normalDepth(const NativeGlassParams& p, double margin);
// The field's margin: 8 without a shadow, else the reach rounded up within 8...160.
double sdfMargin(const NativeGlassParams& p);
} // namespace sdf_range

} // namespace tarvik
