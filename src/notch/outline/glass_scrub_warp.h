#pragma once

#include <QPointF>

namespace tarvik {

// The short-lived kick that the latest pointer or scrub movement puts on a glass pull.
struct GlassScrubWarp {
    QPointF motion;        // points, each axis within (-22, 22)
    double lastFeed = 0.0; // media time of the last feed, seconds

    // Blends a movement into the kick: each axis becomes 22 tanh((2 delta + 0.5 motion) / 22).
    void feed(QPointF delta, double now);

    friend bool operator==(const GlassScrubWarp& a, const GlassScrubWarp& b)
    {
        return a.motion.x() == b.motion.x() && a.motion.y() == b.motion.y() && a.lastFeed == b.lastFeed;
    }
};

} // namespace tarvik
