#pragma once

class QRandomGenerator;

namespace tarvik {

// The half periods, in seconds, of one wiggling item's rotation and bob: drawn once per
// item so that neighbours drift out of step.
struct WigglePeriods {
    double rotation = 0.14; // in [0.115, 0.165]
    double offset = 0.18;   // in [0.155, 0.205]
};
WigglePeriods drawWigglePeriods(QRandomGenerator& random);

inline constexpr double kWiggleDegrees = 2.0;
inline constexpr double kWiggleDrop = 2.0;
inline constexpr double kWiggleSettle = 0.12;

} // namespace tarvik
