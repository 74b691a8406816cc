#pragma once

#include <QSizeF>
#include <QTransform>

namespace tarvik {

struct GlassButtonState;

namespace glass_press_motion {

// The label's motion with its glass: scaled up to 1.07 by the press about its centre, then
// bent by the pull as the grown glass is.
QTransform transform(const GlassButtonState& state, QSizeF size);

} // namespace glass_press_motion

} // namespace tarvik
