#pragma once

#include "ui-kit/motion/spring.h"

#include <optional>

namespace tarvik {

// Displacement and velocity of a damped spring after `t` seconds from (d0, v0).
struct SpringMotion {
    double displacement = 0.0;
    double velocity = 0.0;
};
SpringMotion springMotion(const Spring& spring, double d0, double v0, double t);

// The animation a change is made in: a spring, or an ease-in-out of a fixed duration (the
// short motion of reduce motion).
struct Motion {
    enum class Kind { spring, easeInOut };
    Kind kind = Kind::spring;
    Spring spring{};
    double duration = 0.0; // easeInOut only

    static Motion of(Spring s) { return {Kind::spring, s, 0.0}; }
    static Motion easeInOut(double seconds) { return {Kind::easeInOut, {}, seconds}; }

    // When a motion is over and its animation removed: the spring's settling duration.
    double removedAfter() const;
    // When it is logically complete: the value has come within 1 % of the step and stays
    // there, before the spring's tail has faded. Never later than `removedAfter`.
    double logicallyCompleteAfter() const;

    bool operator==(const Motion&) const = default;
};

// One number animated on the caller's clock: it keeps its target, and the value shown at
// any time follows from the motion it was last set in. A spring set while moving carries
// the velocity on; a change outside any motion jumps.
class MotionValue {
public:
    explicit MotionValue(double initial = 0.0);

    // False when nothing changed (the same target, or a non-finite one).
    bool set(double target, const std::optional<Motion>& motion, double now);
    double target() const { return target_; }
    double value(double now) const;
    double velocity(double now) const;
    bool isMoving(double now) const;

private:
    double target_ = 0.0;
    double from_ = 0.0; // displacement from the target when the motion began
    double v0_ = 0.0;
    double start_ = 0.0;
    std::optional<Motion> motion_;
};

} // namespace tarvik
