/*
 * Moves a set of values along springs, computing each from the time its motion began and not from
 * the previous frame. set starts or redirects a motion and makes sure a pump exists; the pump
 * calls tick, which advances the channels and ends the pump once none has a spring. Ids are
 * indexes into channels_, and at() throws for one that add never gave.
 */
#include "ui-kit/panel_animator.h"

#include "platform/scheduler.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
constexpr double kRestDistance = 1e-3;
constexpr double kRestSpeed = 1e-2;
// Springs that never settle are stopped after this long.
constexpr double kLongestMotion = 10.0;
} // namespace

PanelAnimator::PanelAnimator(Scheduler& clock, MakePump makePump, QObject* parent)
    : QObject(parent), clock_(clock), makePump_(std::move(makePump))
{
}

PanelAnimator::~PanelAnimator()
{
    if (pump_)
        pump_->invalidate();
}

PanelAnimator::Id PanelAnimator::add(double initial)
{
    Channel c;
    c.target = c.value = std::isfinite(initial) ? initial : 0.0;
    channels_.push_back(c);
    return Id(channels_.size() - 1);
}

void PanelAnimator::advance(Channel& c, double now) const
{
    if (!c.spring)
        return;
    const double t = now - c.start;
    const SpringMotion m = springMotion(*c.spring, c.from, c.v0, std::max(0.0, t));
    // Displacement is measured from the target, so a change of sign means the target was passed:
    // from -10, a displacement of 0.2 ends the motion.
    const bool crossed = c.wallStop && (m.displacement == 0 || std::signbit(m.displacement) != std::signbit(c.from));
    // Both must be small: a value swinging through its target is close to it but still fast.
    const bool rest = std::abs(m.displacement) < kRestDistance && std::abs(m.velocity) < kRestSpeed;
    if (crossed || rest || t > kLongestMotion || !std::isfinite(m.displacement)) {
        c.value = c.target;
        c.velocity = 0;
        c.spring.reset();
        return;
    }
    c.value = c.target + m.displacement;
    c.velocity = m.velocity;
}

void PanelAnimator::set(Id id, double target, const std::optional<Spring>& animation, bool wallStop)
{
    Channel& c = channels_.at(std::size_t(id));
    if (!std::isfinite(target))
        return;
    const double now = clock_.now();
    // Brings the value up to this moment, so the new motion starts from where it is now and not
    // from the last frame.
    advance(c, now);
    // Setting the same target again leaves a running motion as it is, even when no animation is
    // given.
    if (target == c.target)
        return;
    c.target = target;
    if (!animation || (c.value == target && c.velocity == 0)) {
        c.value = target;
        c.velocity = 0;
        c.spring.reset();
        Q_EMIT advanced();
        return;
    }
    // A value at 4 on its way to 10 and sent to 20 starts at -16. Its velocity carries over
    // unchanged, as the target is a constant offset.
    c.from = c.value - target;
    c.v0 = c.velocity;
    c.start = now;
    c.spring = animation;
    c.wallStop = wallStop;
    ensurePump();
    if (!pump_) {
        // No frames to show the motion in.
        c.value = target;
        c.velocity = 0;
        c.spring.reset();
        Q_EMIT advanced();
    }
}

void PanelAnimator::ensurePump()
{
    if (pump_ || !makePump_)
        return;
    pump_ = makePump_([this] { tick(); });
}

double PanelAnimator::value(Id id) const
{
    return channels_.at(std::size_t(id)).value;
}

double PanelAnimator::target(Id id) const
{
    return channels_.at(std::size_t(id)).target;
}

double PanelAnimator::velocity(Id id) const
{
    return channels_.at(std::size_t(id)).velocity;
}

bool PanelAnimator::isMoving(Id id) const
{
    return channels_.at(std::size_t(id)).spring.has_value();
}

bool PanelAnimator::isMoving() const
{
    return std::any_of(channels_.begin(), channels_.end(), [](const Channel& c) { return c.spring.has_value(); });
}

void PanelAnimator::tick()
{
    const double now = clock_.now();
    for (Channel& c : channels_)
        advance(c, now);
    if (!isMoving() && pump_) {
        // The pump keeps its own copy of this tick while it runs: ending it here is safe.
        pump_->invalidate();
        pump_.reset();
    }
    Q_EMIT advanced();
}

} // namespace tarvik
