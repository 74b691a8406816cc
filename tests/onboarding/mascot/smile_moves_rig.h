#pragma once

#include "mascot_test_util.h"
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"
#include "onboarding/mascot/stage_input.h"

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

// The stage's input wired straight to the moves, as the stage does, with the stage's points
// equal to face points.
struct MovesPort final : DirectorPort {
    SmileDirector* d = nullptr;
    void poke(SmileFace::Zone z) override { SmileMoves::poke(*d, z); }
    void startle() override { SmileMoves::startle(*d); }
    bool grab() override { return SmileMoves::grab(*d); }
    void drag(SmileVec2 o) override { SmileMoves::drag(*d, o); }
    void letGo() override { SmileMoves::letGo(*d); }
    void release(SmileFace::Zone z, int clicks) override { d->release(z, clicks); }
    void pressureChanged(int stage, double p) override { SmileMoves::pressureChanged(*d, stage, p); }
    void lean(std::optional<SmileFace::Zone> z, double amount) override { SmileMoves::lean(*d, z, amount); }
    void relaxLean() override { d->leaning.retarget(0.0, 0.3, 0.85); }
    bool beginFingers(std::optional<SmileFace::Zone> z) override { return SmileMoves::beginFingers(*d, z); }
    void pinchChanged(double x) override { SmileMoves::pinchChanged(*d, x); }
    void twistChanged(double x) override { SmileMoves::twistChanged(*d, x); }
    void endFingers() override { SmileMoves::endFingers(*d); }
    void cancelPress() override { SmileMoves::cancelPress(*d); }
};

inline const StageFrame kFaceFrame{QPointF(174, 178), 1.0, {}};

inline StageEvent stageEvent(StageEvent::Type type, SmileVec2 at, int stage = 0, double pressure = 0)
{
    StageEvent e;
    e.type = type;
    e.point = QPointF(at.x, at.y);
    e.stage = stage;
    e.pressure = pressure;
    return e;
}

} // namespace tarvik::testing
