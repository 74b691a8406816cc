#pragma once

#include <cstddef>

namespace tarvik {

// A damped spring given as (response, damping fraction), moving a unit step from 0 to 1.
// The one solver behind every spring of the program, in C++ and (through the animation
// driver) in QML.
struct Spring {
    double response = 0.5;        // seconds of one undamped period
    double dampingFraction = 0.825;

    static constexpr double kSettleEpsilon = 1e-3;

    double omega0() const;        // natural angular frequency 2π / response
    double stiffness() const;     // (2π / response)²  (unit mass)
    double damping() const;       // 4π · ζ / response

    // Position and velocity of the unit step at time t >= 0, starting at rest
    // (or with `initialVelocity`, in units of the step per second).
    double value(double t, double initialVelocity = 0.0) const;
    double velocity(double t, double initialVelocity = 0.0) const;

    // The time after which the step stays within kSettleEpsilon of its target.
    // Capped for springs that never settle (no damping).
    double settlingDuration() const;
    // The first time the step reaches its target, or settlingDuration() when it never does.
    double firstCrossing() const;

    bool operator==(const Spring&) const = default;

private:
    double safeResponse() const;
    double safeDamping() const;
};

std::size_t qHash(const Spring& spring, std::size_t seed = 0) noexcept;

} // namespace tarvik
