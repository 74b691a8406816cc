#pragma once

#include "smile_spring.h"

#include <array>
#include <optional>
#include <vector>

namespace tarvik {

// Recognises pointer gestures over the face from one sample per frame. Time comes in with
// each sample; the sense keeps no clock.
struct SmileMotionSense {
    struct Gesture {
        enum class Case { shake, circle, rub, verticalShake, creep };
        Case kind = Case::creep;
        bool fast = false;       // shake
        double way = 0.0;        // shake: last sideways direction
        bool clockwise = false;  // circle
        SmileVec2 at;            // rub

        bool operator==(const Gesture&) const = default;
    };
    struct Reversal {
        double at = 0.0;
        double speed = 0.0;
    };

    SmileVec2 velocity;
    std::array<double, 2> direction{};
    std::array<SmileVec2, 2> travel{};
    std::array<double, 2> peak{};
    std::array<bool, 2> crossed{};
    std::array<std::vector<Reversal>, 2> reversals;
    double turned = 0.0;
    std::optional<double> lastAngle;
    double creeping = 0.0;
    double still = 0.0;
    std::optional<SmileVec2> spot;
    std::array<double, 2> rubDirection{};
    double rubTravel = 0.0;
    std::vector<double> rubs;

    // p and q in face coordinates (q = p for the first sample). Non-finite samples and
    // dt <= 0 change nothing.
    std::optional<Gesture> update(SmileVec2 p, SmileVec2 q, double dt, double t);

private:
    void reset();
    void clearRub();
};

} // namespace tarvik
