/*
 * Computes an animated number from the clock alone; nothing advances per frame. set stores the
 * displacement from the new target, the velocity and the start time. value and velocity evaluate
 * the spring or ease-in-out formula from those, and isMoving decides when they give way to the
 * target itself.
 */
#include "ui-kit/motion/motion_value.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr double kLogicalEpsilon = 0.01;
constexpr double kLongestMotion = 10.0;

double easeInOut(double p)
{
    p = std::clamp(p, 0.0, 1.0);
    return p < 0.5 ? 2 * p * p : 1 - std::pow(-2 * p + 2, 2) / 2;
}

} // namespace

SpringMotion springMotion(const Spring& spring, double d0, double v0, double t)
{
    const double w = spring.omega0();
    const double z = std::max(0.0, spring.dampingFraction);
    if (z < 1.0) {
        const double wd = w * std::sqrt(1.0 - z * z);
        const double e = std::exp(-z * w * t);
        const double a = d0;
        // Chosen so that the velocity at t = 0, which is -z * w * d0 + b * wd, equals v0.
        const double b = (v0 + z * w * d0) / wd;
        const double c = std::cos(wd * t);
        const double s = std::sin(wd * t);
        const double d = e * (a * c + b * s);
        return {d, -z * w * d + e * (-a * wd * s + b * wd * c)};
    }
    // Critical damping needs its own form: wd above and r2 - r1 below would both be 0 here, and
    // both are divided by.
    if (z == 1.0) {
        const double e = std::exp(-w * t);
        const double k = v0 + w * d0;
        const double d = e * (d0 + k * t);
        return {d, e * k - w * d};
    }
    const double r = std::sqrt(z * z - 1.0);
    const double r1 = -w * (z - r);
    const double r2 = -w * (z + r);
    const double c2 = (v0 - r1 * d0) / (r2 - r1);
    const double c1 = d0 - c2;
    const double e1 = std::exp(r1 * t);
    const double e2 = std::exp(r2 * t);
    return {c1 * e1 + c2 * e2, r1 * c1 * e1 + r2 * c2 * e2};
}

double Motion::removedAfter() const
{
    return kind == Kind::easeInOut ? std::max(0.0, duration) : spring.settlingDuration();
}

double Motion::logicallyCompleteAfter() const
{
    if (kind == Kind::easeInOut)
        return std::max(0.0, duration);
    // The latest time the unit step is still 1 % or more away from its target.
    const double end = removedAfter();
    // An underdamped spring can leave the 1 % band again after entering it, so the whole span is
    // sampled and the last sample outside wins.
    constexpr int kSteps = 2000;
    double last = 0.0;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = end * i / kSteps;
        if (std::abs(1.0 - spring.value(t)) >= kLogicalEpsilon)
            last = t;
    }
    // One sample past the last one outside; the minimum matters for an undamped spring, which can
    // still be outside at the end.
    return std::min(end, last + end / kSteps);
}

MotionValue::MotionValue(double initial) : target_(std::isfinite(initial) ? initial : 0.0) {}

double MotionValue::value(double now) const
{
    if (!isMoving(now))
        return target_;
    const double t = std::max(0.0, now - start_);
    // Going from 0 to 100, from_ is -100; a quarter of the way through, the eased part is 0.125,
    // which shows 100 - 87.5 = 12.5.
    if (motion_->kind == Motion::Kind::easeInOut)
        return target_ + from_ * (1.0 - easeInOut(t / motion_->duration));
    return target_ + springMotion(motion_->spring, from_, v0_, t).displacement;
}

double MotionValue::velocity(double now) const
{
    if (!isMoving(now))
        return 0.0;
    const double t = std::max(0.0, now - start_);
    if (motion_->kind == Motion::Kind::easeInOut) {
        constexpr double h = 1e-4;
        return (value(now + h) - value(now)) / h;
    }
    return springMotion(motion_->spring, from_, v0_, t).velocity;
}

bool MotionValue::isMoving(double now) const
{
    if (!motion_)
        return false;
    const double t = now - start_;
    const double end = motion_->kind == Motion::Kind::easeInOut ? motion_->duration : motion_->removedAfter();
    return t < std::min(end, kLongestMotion);
}

bool MotionValue::set(double target, const std::optional<Motion>& motion, double now)
{
    if (!std::isfinite(target) || target == target_)
        return false;
    // Read before target_ and motion_ change, as both results are derived from them.
    const double shown = value(now);
    const double v = velocity(now);
    target_ = target;
    const bool still = shown == target && v == 0.0;
    if (!motion || still || (motion->kind == Motion::Kind::easeInOut && !(motion->duration > 0))) {
        motion_.reset();
        return true;
    }
    from_ = shown - target;
    // The ease-in-out curve has no term for a starting velocity.
    v0_ = motion->kind == Motion::Kind::spring ? v : 0.0;
    start_ = now;
    motion_ = motion;
    return true;
}

} // namespace tarvik
