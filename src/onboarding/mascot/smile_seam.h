#pragma once

#include "smile_pose.h"

#include <optional>
#include <utility>

namespace tarvik {

class SmileDirector;

// What the reactions, presses, leers and props plug into the director. This base is the
// neutral behaviour: it reacts to nothing, overrides nothing and draws no props.
class SmileSeam {
public:
    struct LeerRow {
        SmileFace::Eye first = SmileFace::Eye::open;   // on the leading eye
        SmileFace::Eye second = SmileFace::Eye::open;
        SmileFace::Mouth mouth;
    };

    virtual ~SmileSeam() = default;

    // Per frame, after the cues and the idle blink; no pointer when it is unknown.
    virtual void react(SmileDirector&, double dt, std::optional<SmileVec2> pointer) {}
    virtual std::optional<SmileFace::Eye> pressEyeOverride(const SmileDirector&, int eye)
    {
        return std::nullopt;
    }
    virtual std::optional<SmileFace::Mouth> pressMouthOverride(const SmileDirector&)
    {
        return std::nullopt;
    }
    virtual PressDeformation pressDeformation(const SmileDirector&, double depth) { return {}; }
    // Row `row` of the leer table of `band`; the mouth built for `side` (+1 or -1).
    virtual std::optional<LeerRow> leer(const SmileDirector&, int band, int row, double side)
    {
        return std::nullopt;
    }
    // Moves, ages and expires the live props and appends how they are drawn.
    virtual void stepProps(SmileDirector&, double dt, SmileVec2 anchor,
                           std::vector<SmilePose::Prop>& drawn) {}
    virtual void addZed(SmileDirector&) {}
    // The pair of props thrown left and right when the returning face lands.
    virtual void addLandingPair(SmileDirector&) {}
    virtual void respondToClick(SmileDirector&, SmileFace::Zone zone, int clicks) {}
    // A move, beckon or act began; its code name, for the log and the tests.
    virtual void report(SmileDirector&, const char* name) {}
};

} // namespace tarvik
