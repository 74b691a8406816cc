#pragma once

#include "ui-kit/motion/spring.h"

#include <cstddef>
#include <optional>

namespace tarvik {

// Follows a spring's curve but stops the moment the curve first reaches its target, so
// the animated value never overshoots: it halts as if against a wall. With a damping
// fraction of 1 or more the curve never reaches the target and the animation ends at the
// spring's settling duration.
//
// The animated value is the offset from the start to the end of the property (anything
// that scales by a double); time is in seconds since the animation began.
struct WallStopSpring {
    Spring spring;

    // When the animation ends.
    double duration() const;

    // Progress along the curve (0 at the start), or nothing once the animation has ended.
    // Past the end it stays ended, however late it is asked (a stalled frame must not
    // bring back the swing below the target).
    std::optional<double> progress(double time) const;

    template <class V>
    std::optional<V> animate(const V& value, double time) const
    {
        const std::optional<double> p = progress(time);
        if (!p)
            return std::nullopt;
        return value * *p;
    }

    template <class V>
    V velocity(const V& value, double time) const
    {
        return value * spring.velocity(time);
    }

    bool operator==(const WallStopSpring&) const = default;
};

std::size_t qHash(const WallStopSpring& animation, std::size_t seed = 0) noexcept;

} // namespace tarvik
