#pragma once

#include "notch/outline/bubble_warp.h"
#include "notch/outline/glass_scrub_warp.h"

#include <QPointF>

namespace tarvik {

// The spring-driven pointer pull of one glass outline: a short kick from the latest
// movement plus the stretch a drag has accumulated, softly limited to `maxPull`.
struct GlassWarpDriver {
    BubbleWarp warp;
    QPointF pullV;        // points per second
    GlassScrubWarp engine;
    QPointF stretch;      // each axis within [-270, 270]
    double maxPull = 9.0;

    // Drops the kick 0.06 s after its last feed, then springs the pull toward the target in
    // sub-steps of at most 4 ms. A driver whose numbers went non-finite starts over at rest.
    void step(double dt, double now);
    bool isSettled() const;
    // Where the pull is heading: kick plus 18 tanh(stretch / 90), soft-limited.
    QPointF target() const;
    bool isFinite() const;
    // At rest with nothing pulling; pinning and the limit are kept.
    void reset();

    friend bool operator==(const GlassWarpDriver& a, const GlassWarpDriver& b)
    {
        return a.warp == b.warp && a.pullV.x() == b.pullV.x() && a.pullV.y() == b.pullV.y() && a.engine == b.engine
            && a.stretch.x() == b.stretch.x() && a.stretch.y() == b.stretch.y() && a.maxPull == b.maxPull;
    }
};

namespace glass_spring {

// Sub-steps of at most 4 ms for a frame step (at least one; 0 for a step that is not finite).
int subSteps(double dt);
// One semi-implicit Euler sub-step of a unit-mass spring: the new velocity moves the value.
inline void euler(double& value, double& velocity, double target, double k, double c, double h)
{
    velocity += (-k * (value - target) - c * velocity) * h;
    value += velocity * h;
}

} // namespace glass_spring

} // namespace tarvik
