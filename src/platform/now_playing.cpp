/*
 * Extrapolates a playback position from its last reading.
 */
#include "now_playing.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

std::optional<double> NowPlayingReport::currentElapsedTime(double now) const
{
    if (!position || !std::isfinite(*position))
        return std::nullopt;
    double p = *position;
    // A reading of 10 s anchored at 100 with rate 1 gives 15 at now = 105; a `now` before the
    // anchor adds nothing.
    if (playing.value_or(false) && std::isfinite(rate) && std::isfinite(now))
        p += std::max(0.0, now - positionAnchor) * rate;
    if (!std::isfinite(p))
        p = 0.0;
    p = std::max(0.0, p);
    if (durationMicroseconds && std::isfinite(*durationMicroseconds) && *durationMicroseconds > 0)
        p = std::min(p, *durationMicroseconds / 1e6);
    return p;
}

} // namespace tarvik
