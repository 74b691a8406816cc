/*
 * Moves a glass pull toward its target with a damped spring. A step drops a stale kick, computes
 * one target from kick and stretch, integrates both axes toward it in short sub-steps, then snaps
 * tiny values to rest or starts over when a number is not finite.
 */
#include "glass_warp_driver.h"

#include <cmath>

namespace tarvik {

namespace glass_spring {

// A frame of 1/60 s holds 4.17 intervals of 4 ms and so gets 5 sub-steps.
int subSteps(double dt)
{
    if (!std::isfinite(dt) || dt <= 0.0)
        return 1;
    // A step beyond a second would only come from a caller that skipped the clamp.
    return std::max(1, int(std::ceil(std::min(dt, 1.0) / 0.004)));
}

} // namespace glass_spring

namespace {

constexpr double kKickLife = 0.06;
constexpr double kPi = 3.14159265358979323846;

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

// Only the length is limited, so the direction survives. With no kick, a maxPull of 9 and a
// stretch of (90, 0), 18 tanh(1) gives 13.71 and the limit brings it to 8.18.
QPointF GlassWarpDriver::target() const
{
    QPointF t = engine.motion + 18.0 * QPointF(std::tanh(stretch.x() / 90.0), std::tanh(stretch.y() / 90.0));
    const double length = std::hypot(t.x(), t.y());
    if (length > 0.0)
        t *= std::tanh(length / maxPull) * maxPull / length;
    return t;
}

void GlassWarpDriver::step(double dt, double now)
{
    if (!std::isfinite(dt) || dt < 0.0)
        dt = 0.0;
    if ((engine.motion.x() != 0.0 || engine.motion.y() != 0.0) && now - engine.lastFeed > kKickLife)
        engine.motion = QPointF();

    const QPointF t = target();
    // An undamped period of 0.6 s and a damping ratio of 0.6: the pull overshoots a little before
    // it rests.
    const double omega = 2.0 * kPi / 0.6;
    const double k = omega * omega;
    const double c = 2.0 * 0.6 * omega;
    const int n = glass_spring::subSteps(dt);
    const double h = dt / n;
    double px = warp.pull.x(), py = warp.pull.y(), vx = pullV.x(), vy = pullV.y();
    for (int i = 0; i < n; ++i) {
        glass_spring::euler(px, vx, t.x(), k, c, h);
        glass_spring::euler(py, vy, t.y(), k, c, h);
    }
    warp.pull = QPointF(px, py);
    pullV = QPointF(vx, vy);
    if (std::abs(px) < 0.02 && std::abs(py) < 0.02 && std::abs(t.x()) < 0.01 && std::abs(t.y()) < 0.01) {
        warp.pull = QPointF();
        pullV = QPointF();
    }
    if (!isFinite())
        reset();
}

// A held stretch can settle at a non-zero pull, but a live kick cannot, as its expiry will move
// the target.
bool GlassWarpDriver::isSettled() const
{
    const QPointF t = target();
    return engine.motion.x() == 0.0 && engine.motion.y() == 0.0 && std::abs(warp.pull.x() - t.x()) < 0.02
        && std::abs(warp.pull.y() - t.y()) < 0.02 && std::abs(pullV.x()) < 0.1 && std::abs(pullV.y()) < 0.1;
}

bool GlassWarpDriver::isFinite() const
{
    return finite(warp.pull) && finite(pullV) && finite(engine.motion) && std::isfinite(engine.lastFeed)
        && finite(stretch) && std::isfinite(warp.pinInset) && std::isfinite(maxPull);
}

void GlassWarpDriver::reset()
{
    warp.pull = QPointF();
    warp.pinInset = 0.0;
    pullV = QPointF();
    engine = GlassScrubWarp();
    stretch = QPointF();
    // target() divides by the limit, so a zero must not stay.
    if (!std::isfinite(maxPull) || maxPull <= 0.0)
        maxPull = 9.0;
}

} // namespace tarvik
