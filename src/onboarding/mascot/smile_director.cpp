/*
 * Sets the mascot's starting state, scripts its entrance and holds the small operations that moves
 * are built from. The constructor chooses one of three entrances, rests the springs in its opening
 * pose and queues the rest as timed cues. A cue mostly gives springs new targets or kicks, and the
 * springs carry the motion from there, so cues may overlap and a later target simply replaces an
 * earlier one. Each entrance calls comeAlive near its end, which turns on idle blinking and
 * interaction. After that, release settles the end of a press.
 */
#include "smile_director.h"

#include "smile_random.h"

#include <cmath>

namespace tarvik {

using SmileFace::Eye;
using SmileFace::Mouth;

// Without a seam, the pointer refers to the director's own neutral one. A member-wise copy would
// keep pointing into the original, so copying has to stay disabled.
SmileDirector::SmileDirector(bool reduceMotion, bool again, SmileRandom& random, SmileSeam* seam)
    : lively(!reduceMotion), random_(random), seam_(seam ? seam : &neutralSeam_)
{
    if (again) {
        restEyes(Eye::open);
        restMouth(Mouth::grin());
        asleep = false;
    } else {
        restEyes(lively ? Eye::closed : Eye::open);
        restMouth(lively ? Mouth::sleep(84) : Mouth::neutral());
        asleep = lively;
    }
    if (lively && again) {
        y.rest(900);
        breath.rest(3);
        spun = true;
        queueReturnEntrance();
    } else if (lively) {
        // The first lively entrance starts out of view above, asleep and one and a half turns away
        // from the front. Its breath value of 7 drops to 3 on waking, which is where the returning
        // mascot begins.
        y.rest(900);
        yaw.rest(-3 * M_PI);
        breath.rest(7);
        queueWakeEntrance();
    } else {
        // With reduced motion the body is already in place, and the entrance only fades it in.
        fade.rest(0);
        queueGentleEntrance();
    }
}

void SmileDirector::restEyes(Eye shape)
{
    eyeShape = {shape, shape};
    for (int side = 0; side < 2; ++side) {
        const auto pieces = SmileFace::eye(shape, side);
        // Resting the springs on the pieces shows the shape at once; merely setting the shape
        // would leave them to morph from their old values.
        for (std::size_t k = 0; k < 3; ++k) eyes[std::size_t(side)][k].rest(pieces[k]);
    }
}

void SmileDirector::restMouth(Mouth shape)
{
    mouthShape = shape;
    const auto pieces = SmileFace::mouth(shape);
    for (std::size_t k = 0; k < 5; ++k) mouth[k].rest(pieces[k]);
}

// Delays count from the director's current time. Entrances are queued while that is still 0, so
// their delays read as a timeline. A cue may itself queue more, which can reallocate the list, so
// a reference to a cue must not be kept while it runs.
void SmileDirector::after(double delay, Action run) { cues.push_back({time + delay, std::move(run)}); }

void SmileDirector::setEyes(Eye shape, double response, double damping)
{
    // Only the wanted shape and its motion are recorded here. The piece springs are left where
    // they are, so the change is a morph and not a jump.
    eyeShape = {shape, shape};
    eyeMotion = {Motion{response, damping}, Motion{response, damping}};
}

void SmileDirector::blink(std::initializer_list<int> sides, double duration)
{
    for (int side : sides) {
        // A new blink replaces the end time of one still under way, and sides other than 0 and 1
        // are ignored.
        if (side == 0 || side == 1) blinkEnd[std::size_t(side)] = time + duration;
    }
}

void SmileDirector::setRightEye(Eye shape, Motion motion, std::pair<double, double> glowTo,
                                std::pair<double, double> washTo)
{
    eyeShape[1] = shape;
    eyeMotion[1] = motion;
    // Each pair holds a target and a response; the damping is fixed at 1.
    glow.retarget(glowTo.first, glowTo.second, 1.0);
    wash.retarget(washTo.first, washTo.second, 1.0);
}

void SmileDirector::setMouth(Mouth shape, double response, double damping)
{
    mouthShape = shape;
    mouthMotion = {response, damping};
}

void SmileDirector::blinkOther(int side) { blink({1 - side}, 0.075); }

void SmileDirector::idleBlink()
{
    nextBlink = time + random_.uniformClosed(2.4, 5.6);
    // One draw picks the kind of blink: 45% both eyes, 30% a longer one on a single side, 15% a
    // double blink, and 10% one eye shortly before the other.
    const double u = random_.uniformHalfOpen(0, 1);
    if (u < 0.45) {
        blink({0, 1}, 0.075);
    } else if (u < 0.75) {
        blink({random_.side()}, 0.13);
    } else if (u < 0.9) {
        blink({0, 1}, 0.075);
        after(0.24, [](SmileDirector& d) { d.blink({0, 1}, 0.075); });
    } else {
        const int side = random_.side();
        blink({side}, 0.075);
        after(0.06, [side](SmileDirector& d) { d.blinkOther(side); });
    }
}

void SmileDirector::comeAlive(double blinkDelay)
{
    idleBlinks = true;
    interactive = true;
    // Both clocks start at 0, which is already past by now, so they are moved ahead to keep a
    // blink and a fidget from being due at once.
    nextBlink = time + blinkDelay;
    nextFidget = time + random_.uniformClosed(6, 10);
}

void SmileDirector::queueWakeEntrance()
{
    after(0.70, [](SmileDirector& d) {
        d.y.retarget(0, 2.4, 0.75);
        d.glow.retarget(0.42, 1.4, 1.0);
        d.wash.retarget(0.35, 1.2, 1.0);
    });
    after(1.98, [](SmileDirector& d) {
        // The squash target is already 0, so this only sets how springily it settles; the kick
        // supplies the movement of the landing.
        d.squash.retarget(0, 0.32, 0.4);
        d.squash.kick(3.2);
        d.pitch.retarget(0, 0.45, 0.5);
        d.pitch.kick(1.4);
    });
    after(2.28, [](SmileDirector& d) {
        d.pitch.retarget(0.12, 1.3, 1.0);
        d.roll.retarget(0.07, 1.6, 1.0);
    });
    after(2.40, [](SmileDirector& d) { d.seam().addZed(d); });
    // A false start: the eyes open to a squint and close again 0.14 seconds later, with asleep
    // still set until the real waking at 3.00.
    after(2.70, [](SmileDirector& d) {
        d.setEyes(Eye::squint, 0.16, 0.8);
        d.pitch.retarget(0.02, 0.6, 0.8);
        d.glow.retarget(0.6, 0.3, 1.0);
    });
    after(2.84, [](SmileDirector& d) { d.setEyes(Eye::closed, 0.09, 1.0); });
    after(3.00, [](SmileDirector& d) {
        d.asleep = false;
        d.breath.retarget(3, 1.2, 1.0);
        // The eyes get different shapes here, which setEyes cannot do because it gives both the
        // same one. The cue at 3.60 swaps them.
        d.eyeShape = {Eye::tall, Eye::dot};
        d.eyeMotion = {Motion{0.22, 0.55}, Motion{0.22, 0.55}};
        d.y.retarget(0, 0.42, 0.5);
        d.y.kick(650);
        d.squash.kick(-2.4);
        d.roll.retarget(-0.2, 0.5, 0.55);
        d.pitch.retarget(0, 0.5, 0.7);
        d.glow.retarget(1.0, 0.05, 1.0);
        d.wash.retarget(0.8, 0.5, 1.0);
    });
    // Together with the next cue this makes the glow stutter as it comes on: from 1 towards 0.5,
    // then back within 0.06 seconds.
    after(3.08, [](SmileDirector& d) { d.glow.retarget(0.5, 0.03, 1.0); });
    after(3.14, [](SmileDirector& d) { d.glow.retarget(1.0, 0.06, 1.0); });
    after(3.22, [](SmileDirector& d) { d.setMouth(Mouth::zigzag(), 0.25, 0.6); });
    after(3.45, [](SmileDirector& d) { d.blink({0, 1}, 0.075); });
    after(3.60, [](SmileDirector& d) {
        d.roll.retarget(0.13, 0.42, 0.6);
        d.eyeShape = {Eye::dot, Eye::tall};
        d.eyeMotion = {Motion{0.2, 0.55}, Motion{0.2, 0.55}};
    });
    // From here to 6.00 the mascot looks around. In each of these poses the look springs respond
    // faster than the head's, here 0.22 against 0.4, so the eyes arrive first and the head
    // follows.
    after(3.95, [](SmileDirector& d) {
        d.yaw.retarget(-0.4, 0.4, 0.75);
        d.pitch.retarget(0.24, 0.4, 0.75);
        d.roll.retarget(0.05, 0.4, 0.75);
        d.lookX.retarget(-13, 0.22, 0.85);
        d.lookY.retarget(9, 0.22, 0.85);
        d.setEyes(Eye::open, 0.25, 0.7);
        d.setMouth(Mouth::flat(-12), 0.3, 0.75);
    });
    after(4.40, [](SmileDirector& d) {
        d.yaw.retarget(-0.46, 0.5, 0.85);
        d.pitch.retarget(-0.2, 0.5, 0.85);
        d.roll.retarget(-0.04, 0.5, 0.85);
        d.lookX.retarget(-14, 0.3, 0.85);
        d.lookY.retarget(-8, 0.3, 0.85);
    });
    after(4.65, [](SmileDirector& d) { d.blink({0, 1}, 0.075); });
    after(4.85, [](SmileDirector& d) {
        d.yaw.retarget(0, 0.55, 0.8);
        d.pitch.retarget(-0.42, 0.55, 0.8);
        d.roll.retarget(0.06, 0.55, 0.8);
        d.lookX.retarget(0, 0.3, 0.85);
        d.lookY.retarget(-13, 0.3, 0.85);
        d.setEyes(Eye::tall, 0.25, 0.6);
        d.setMouth(Mouth::flat(0), 0.3, 0.8);
        d.squash.retarget(-0.06, 0.5, 0.7);
    });
    after(5.30, [](SmileDirector& d) {
        d.yaw.retarget(0, 0.3, 0.6);
        d.pitch.retarget(-0.05, 0.3, 0.6);
        d.roll.retarget(-0.08, 0.3, 0.6);
        d.lookX.retarget(0, 0.18, 0.85);
        d.lookY.retarget(-2, 0.18, 0.85);
        d.setEyes(Eye::open, 0.2, 0.7);
        d.blink({0, 1}, 0.075);
        d.squash.retarget(0, 0.4, 0.6);
    });
    after(5.65, [](SmileDirector& d) {
        d.yaw.retarget(0.34, 0.3, 0.7);
        d.pitch.retarget(0.2, 0.3, 0.7);
        d.roll.retarget(-0.05, 0.3, 0.7);
        d.lookX.retarget(12, 0.16, 0.85);
        d.lookY.retarget(9, 0.16, 0.85);
        d.setEyes(Eye::open, 0.2, 0.7);
        d.squash.retarget(0, 0.4, 0.6);
    });
    after(6.00, [](SmileDirector& d) {
        d.yaw.retarget(0.42, 0.65, 0.8);
        d.pitch.retarget(-0.3, 0.65, 0.8);
        d.roll.retarget(-0.05, 0.65, 0.8);
        d.lookX.retarget(14, 0.3, 0.85);
        d.lookY.retarget(-10, 0.3, 0.85);
        d.setEyes(Eye::open, 0.25, 0.7);
        d.setMouth(Mouth::flat(14), 0.3, 0.75);
    });
    after(6.35, [](SmileDirector& d) {
        d.setEyes(Eye::wide, 0.18, 0.5);
        d.setMouth(Mouth::oh(), 0.2, 0.55);
        d.y.kick(380);
        d.glow.retarget(1.15, 0.2, 1.0);
        d.wash.retarget(1.0, 0.3, 1.0);
    });
    // A double take: the head snaps back almost to the front, then at 6.74 turns further than
    // before, 0.5 against 0.42. Pitch and roll are not touched and keep their targets from 6.00.
    after(6.58, [](SmileDirector& d) {
        d.yaw.retarget(0.04, 0.16, 0.9);
        d.lookX.retarget(-2, 0.12, 0.85);
        d.lookY.retarget(-6, 0.12, 0.85);
    });
    after(6.74, [](SmileDirector& d) {
        d.yaw.retarget(0.5, 0.2, 0.7);
        d.lookX.retarget(16, 0.12, 0.85);
        d.lookY.retarget(-9, 0.12, 0.85);
    });
    after(7.05, [](SmileDirector& d) {
        d.glow.retarget(1.0, 0.5, 1.0);
        d.wash.retarget(0.8, 0.6, 1.0);
        d.setEyes(Eye::open, 0.3, 0.75);
        d.setMouth(Mouth::flat(0), 0.3, 0.8);
    });
    after(7.20, [](SmileDirector& d) {
        for (Spring* s : {&d.yaw, &d.pitch, &d.roll}) s->retarget(0, 0.55, 0.85);
        for (Spring* s : {&d.lookX, &d.lookY}) s->retarget(0, 0.3, 0.85);
    });
    after(7.45, [](SmileDirector& d) { d.blink({0, 1}, 0.075); });
    after(7.60, [](SmileDirector& d) {
        d.setMouth(Mouth::grin(), 0.28, 0.55);
        d.y.kick(420);
        d.squash.kick(-2.2);
        d.roll.retarget(-0.14, 0.45, 0.6);
    });
    // The wink lasts 0.34 seconds, and the cue at 8.10 also brings glow and wash back down.
    after(7.76, [](SmileDirector& d) {
        d.setRightEye(Eye::caret, {0.14, 0.6}, {1.15, 0.12}, {1.0, 0.2});
    });
    after(8.10, [](SmileDirector& d) {
        d.setRightEye(Eye::open, {0.22, 0.6}, {1.0, 0.4}, {0.8, 0.5});
    });
    after(8.40, [](SmileDirector& d) {
        d.comeAlive(1.6);
        d.setMouth(Mouth::neutral(), 0.4, 0.8);
        d.roll.retarget(0, 0.6, 0.85);
        // The weight rises gradually, so the gaze eases in instead of jumping when interaction
        // starts.
        d.gazeWeight.retarget(1.0, 0.9, 1.0);
    });
}

void SmileDirector::queueReturnEntrance()
{
    after(0.05, [](SmileDirector& d) {
        d.y.retarget(0, 0.6, 0.55);
        d.glow.retarget(1.0, 0.5, 1.0);
        d.wash.retarget(0.8, 0.6, 1.0);
    });
    after(0.45, [](SmileDirector& d) {
        d.squash.retarget(0, 0.3, 0.4);
        d.squash.kick(2.6);
        d.roll.retarget(0, 0.4, 0.45);
        d.roll.kick(1.2);
        d.seam().addLandingPair(d);
    });
    after(0.80, [](SmileDirector& d) {
        d.comeAlive(2.5);
        d.blink({0, 1}, 0.075);
        d.gazeWeight.retarget(1.0, 0.6, 1.0);
    });
    after(1.65, [](SmileDirector& d) {
        // Interaction has been on since 0.80, so a reaction may have changed the mouth by now. It
        // is reset only if the entrance's grin is still there.
        if (d.mouthShape == Mouth::grin()) d.setMouth(Mouth::neutral(), 0.4, 0.8);
    });
}

void SmileDirector::queueGentleEntrance()
{
    after(0.65, [](SmileDirector& d) {
        d.fade.retarget(1.0, 0.5, 1.0);
        d.glow.retarget(1.0, 0.6, 1.0);
        d.wash.retarget(0.8, 0.8, 1.0);
    });
    after(1.85, [](SmileDirector& d) { d.blink({0, 1}, 0.16); });
    after(1.95, [](SmileDirector& d) {
        d.comeAlive(3.0);
        d.gazeWeight.retarget(1.0, 0.9, 1.0);
    });
}

void SmileDirector::release(SmileFace::Zone zone, int clicks)
{
    squeezing = false;
    forced = false;
    // The flag is saved before it is cleared, because the choice of handler below depends on it.
    const bool spent = forceSpent;
    forceSpent = false;
    forceLevel = 0;
    pressLevel = 0;
    push.retarget(0, 0.3, 0.5);
    // A spent force press answers nothing: not even the click.
    Action handler = spent ? Action([](SmileDirector&) {}) : std::move(onRelease);
    heldSince.reset();
    holdLevel = 0;
    // The handler is taken out and the field emptied before the call, so it runs once and may
    // install a new onRelease without destroying itself. This also discards the stored handler
    // after a spent press.
    onRelease = nullptr;
    // The seam hears of the click only when no handler was set; the empty action above counts as
    // one.
    if (handler) handler(*this);
    else seam_->respondToClick(*this, zone, clicks);
}

} // namespace tarvik
