#pragma once

#include "smile_face.h"
#include "smile_spring.h"

#include <array>
#include <vector>

namespace tarvik {

// The glyph particles around the face.
struct SmileProp {
    enum class Kind { exclaim = 0, question, zed, heart, plus, note, anger, dot, dash };
    struct Orbit {
        double phase = 0.0;
        double speed = 0.0;  // turns per second
    };

    Kind kind = Kind::dot;
    SmileVec2 position;  // y up; relative to the face's anchor when `follows`
    SmileVec2 velocity;
    double drag = 0.0;
    double gravity = 0.0;
    SmileSpring<double> scale;
    double roll = 0.0;
    double spin = 0.0;
    double age = 0.0;
    double life = 0.0;
    bool follows = false;
    std::optional<Orbit> orbit;
};

// One frame of the face, handed to the renderer. Offsets are relative to the resting
// place with y up; the feature pieces are in face space (y down).
struct SmilePose {
    struct Prop {
        SmileProp::Kind kind = SmileProp::Kind::dot;
        SmileVec3 position;
        double scale = 1.0;
        double roll = 0.0;
        double opacity = 1.0;
    };

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double pitch = 0.0;
    double yaw = 0.0;
    double roll = 0.0;
    double noseScale = 1.0;
    double noseRoll = 0.0;
    SmileVec3 scale{1.0, 1.0, 1.0};
    double glow = 0.0;
    double wash = 0.0;
    double opacity = 1.0;
    std::array<SmileFace::EyePieces, 2> eyes{};
    std::array<SmileVec2, 2> eyeShift{};
    std::array<double, 3> partScale{1.0, 1.0, 1.0};
    std::array<double, 3> partRoll{};
    std::vector<Prop> props;
    SmileFace::MouthPieces mouth{};
};

// What a press adds to the pose while a zone is pressed.
struct PressDeformation {
    double x = 0.0;
    double y = 0.0;
    double pitch = 0.0;
    double yaw = 0.0;
    double roll = 0.0;
    double noseScale = 1.0;
    double cross = 0.0;
    double lookX = 0.0;
    double lookY = 0.0;
};

} // namespace tarvik
