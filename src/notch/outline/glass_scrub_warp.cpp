/*
 * Accumulates successive movements into one bounded kick, in which an earlier movement counts less
 * with every feed.
 */
#include "glass_scrub_warp.h"

#include <cmath>

namespace tarvik {

void GlassScrubWarp::feed(QPointF delta, double now)
{
    const QPointF m = motion;
    motion = QPointF(22.0 * std::tanh((2.0 * delta.x() + 0.5 * m.x()) / 22.0),
                     22.0 * std::tanh((2.0 * delta.y() + 0.5 * m.y()) / 22.0));
    lastFeed = now;
}

} // namespace tarvik
