#pragma once

#include "mascot_test_util.h"
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"

#include <memory>

namespace tarvik::testing {

// Face points of each zone, and one outside every zone and far from the face.
inline const SmileVec2 kEye0{25, 47}, kEye1{322, 47}, kNose{160, 120}, kMouth{174, 300}, kCrown{174, -60},
    kChin{174, 400}, kCheek0{60, 200}, kCheek1{290, 200}, kAway{174, 2000};

// A returning (or reduced-motion) face with the real behaviour, awake and interactive, its
// moves recorded with their start times. Idle blinks and fidgets are off so that scripted
// draws reach the move under test.
struct MovesRig {
    ScriptedRandom random;
    SmileBehaviour behaviour;
    QStringList moves;
    std::vector<double> movedAt;
    std::unique_ptr<SmileDirector> d;
    SmileVec2 pointer = kAway;
    double near = 0.0;
    bool invited = false;

    explicit MovesRig(bool lively = true)
    {
        behaviour.reporter = [this](const char* name) {
            moves << QString::fromLatin1(name);
            movedAt.push_back(d ? d->time : 0.0);
        };
        d = std::make_unique<SmileDirector>(!lively, true, random, &behaviour);
        run(2.0);
        d->idleBlinks = false;
        d->nextFidget = 1e9;
        moves.clear();
        movedAt.clear();
    }

    void frame(double dt = 1.0 / 120)
    {
        d->near = near;
        d->invited = invited;
        d->step(dt, {}, pointer);
    }
    void run(double seconds, double dt = 1.0 / 120)
    {
        const double end = d->time + seconds;
        while (d->time < end - 1e-9) frame(dt);
    }
    QString last() const { return moves.isEmpty() ? QString() : moves.last(); }
    int count(const QString& name) const { return int(moves.count(name)); }
};

} // namespace tarvik::testing
