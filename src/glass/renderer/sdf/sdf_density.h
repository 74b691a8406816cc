#pragma once

#include "glass/renderer/sdf/sdf_bake_request.h"

namespace tarvik::sdf_density {

// While a contour's outline moves its field is baked sparser, so that a CPU bake keeps
// within a frame or two of a morph (a large pane's field at 2 px/pt takes about 40 ms
// there); once the outline has stood still for kStillSeconds it is baked once more at
// the full density. The sparse field is held to kMovingPixels: small outlines (buttons,
// the closed notch) stay at full density and are never baked twice.
constexpr double kStillSeconds = 0.15;
constexpr double kMovingPixels = 300'000;

// The density (px/pt) of a moving outline's field: its full density `request.scale`, or
// less, so that the field holds at most kMovingPixels.
double movingScale(const SDFBakeRequest& request);

} // namespace tarvik::sdf_density
