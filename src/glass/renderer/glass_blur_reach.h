#pragma once

namespace tarvik {

struct NativeGlassParams;

// How deep the blur rings of a parameter block may reach: -max(20, H + 1), H the largest
// of the refraction heights, the rim height and the bleed reach (the bleed height when
// above 0, else the bleed amount's magnitude); a negative or non-finite height counts 0.
double deepestBlurDistance(const NativeGlassParams& params);

} // namespace tarvik
