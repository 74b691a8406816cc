#pragma once

#include <QPointF>

namespace tarvik {

// The smoothed motion part of the pointer pull a scrub puts on the glass.
struct GlassScrubWarp {
    QPointF motion;        // points
    double lastFeed = 0.0; // media time of the last feed, seconds

    friend bool operator==(const GlassScrubWarp& a, const GlassScrubWarp& b)
    {
        return a.motion.x() == b.motion.x() && a.motion.y() == b.motion.y() && a.lastFeed == b.lastFeed;
    }
};

} // namespace tarvik
