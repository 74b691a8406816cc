/*
 * Turns how hard the mascot's face is being pressed into its reactions. pressureChanged takes each
 * reading: at stage 1 it moves pressLevel up and down, and from stage 2 it starts a forced hold
 * through forcePress, whose pose depends on the zone. The pose stores its ending in onRelease, and
 * pressureChanged runs that when the stage drops again. The three functions at the end only read
 * the Dir and tell the caller which eye, mouth and head offsets go with the current press, based
 * on heldZone and pressLevel.
 */
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"

#include <algorithm>
#include <cmath>

namespace tarvik::SmileMoves {

namespace {

// Press levels 1…5 are reached above these and left 0.05 below them.
constexpr double kPressAt[] = {0.06, 0.2, 0.38, 0.58, 0.8};
// The gap stops the level from flickering when the pressure hovers at a limit. Level 2 starts
// above 0.2 and holds until the reading is under 0.15, so 0.17 keeps level 2 but does not start
// it.
constexpr double kPressBack = 0.05;

// Gives 1 for side 0 and -1 otherwise. anchorOf puts side 0 at negative x, so an x offset times
// this sign moves the head away from the press.
double sideSign(int i) { return i == 0 ? 1.0 : -1.0; }

// Gives the point of a zone relative to the face, where y grows from the chin at -215 to the crown
// at 235. side matters only for eye and cheek.
SmileVec2 anchorOf(Zone z)
{
    const double s = z.side == 0 ? -1.0 : 1.0;
    switch (z.where) {
    case Zone::Case::eye: return {135 * s, 110};
    case Zone::Case::cheek: return {190 * s, -30};
    case Zone::Case::nose: return {0, 50};
    case Zone::Case::mouth: return {0, -110};
    case Zone::Case::crown: return {0, 235};
    case Zone::Case::chin: return {0, -215};
    }
    return {};
}

SmileVec2 pressFacePoint(const Dir& d) { return {d.x.value, d.y.value}; }

// Spawns one dot prop. The fields are in the order SmileProp declares them, which designated
// initialisers require, so they differ from the order of the parameters.
void pressDot(Dir& d, SmileVec2 at, SmileVec2 velocity, double drag, double gravity, double scale, double life)
{
    SmileBehaviour::spawn(d, {.kind = SmileProp::Kind::dot, .position = at, .velocity = velocity, .drag = drag,
                              .scale = scale, .liftFrom = 0.3, .life = life, .gravity = gravity});
}

void springKick(Dir::Spring& s, double t, double r, double dm, double v)
{
    to(s, t, r, dm);
    kick(s, v);
}

// Plays once for each level passed on the way up, with a kick to z that grows from -250 at level 1
// to -610 at level 5. Level 2 has no extra of its own here; its look comes from the two override
// functions below.
void pressLevelReached(Dir& d, int k)
{
    if (d.lively) kick(d.z, -(90.0 * k + 160));
    switch (k) {
    case 1: blinkBoth(d, 0.05); break;
    case 3: pressDot(d, {-215, 130}, {-200, 240}, 2, 1500, 0.45, 0.6); break;
    case 4:
        for (const double s : {-1.0, 1.0}) pressDot(d, {215 * s, 130}, {220 * s, 260}, 2, 1500, 0.45, 0.6);
        break;
    case 5:
        SmileBehaviour::addExclaim(d, 0.6);
        SmileBehaviour::addSparks(d, 2, pressFacePoint(d) + anchorOf(d.heldZone), M_PI / 2, M_PI, 250, 500);
        break;
    default: break;
    }
}

// First stage: a pained pose per zone, and what plays when the force lets go.

void eyeForceRelease(Dir& d, int i, double s)
{
    beginMove(d, "eyeForceRelease", 2.2, 0.3);
    // A hard press on the eye raises annoyance to at least 1 but keeps a 2 left by a longer hold.
    if (d.annoyance < 2) d.annoyance = 1;
    d.annoyedAt = d.time;
    SmileBehaviour::addAnger(d, 1.2);
    eye(d, i, Eye::squint, 0.2, 0.7);
    eye(d, 1 - i, Eye::angry, 0.16, 0.5);
    mouth(d, Mouth::frown(), 0.25, 0.6);
    // Only the pressed eye blinks. i is copied into each cue, since this function has returned by
    // the time they run.
    for (const double t : {0.3, 0.55, 0.8}) cue(d, t, [i](Dir& dd) { dd.blink({i}, 0.09); });
    cue(d, 1.5, [s](Dir& dd) {
        eyes(dd, Eye::squint, 0.25, 0.7);
        mouth(dd, Mouth::flat(10 * s), 0.3, 0.75);
    });
}

void cheekForceRelease(Dir& d, double s)
{
    beginMove(d, "cheekForceRelease", 1.7, 1);
    eyes(d, Eye::wince, 0.1, 0.5);
    mouth(d, Mouth::zigzag(), 0.2, 0.6);
    if (d.lively) {
        to(d.x, 0, 0.5, 0.2);
        to(d.roll, 0, 0.5, 0.2);
        to(d.yaw, 0, 0.45, 0.3);
    }
    cue(d, 0.9, [s](Dir& dd) {
        blinkBoth(dd, 0.075);
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::flat(-10 * s), 0.3, 0.75);
    });
}

void noseForceRelease(Dir& d)
{
    beginMove(d, "noseForceRelease", 1.7, 1);
    springKick(d.nosePop, 1, 0.45, 0.12, 16);
    SmileBehaviour::spawn(d, {.kind = SmileProp::Kind::plus, .position = {95, 55}, .velocity = {180, 140},
                              .drag = 4, .scale = 0.6, .liftFrom = 0.3, .spin = 4, .life = 0.55});
    mouth(d, Mouth::oh(), 0.15, 0.55);
    if (d.lively) springKick(d.pitch, 0, 0.26, 0.24, 2.2);
    cue(d, 0.6, [](Dir& dd) {
        to(dd.cross, 0, 0.35, 0.7);
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::smirk(), 0.3, 0.6);
        springKick(dd.noseRoll, 0, 0.18, 0.2, 8);
    });
}

void mouthForceRelease(Dir& d)
{
    beginMove(d, "mouthForceRelease", 1.6, 1);
    mouth(d, Mouth::oh(), 0.08, 0.5);
    eyes(d, Eye::squint, 0.15, 0.7);
    pressDot(d, {30, -120}, {260, 220}, 1, 1500, 0.45, 0.6);
    if (d.lively) {
        springKick(d.pitch, 0, 0.26, 0.24, 2.6);
        springKick(d.squash, 0, 0.32, 0.4, 1.2);
    }
    cue(d, 0.4, [](Dir& dd) {
        mouth(dd, Mouth::flat(0), 0.25, 0.75);
        if (dd.lively) springKick(dd.yaw, 0, 0.24, 0.22, 5);
    });
    cue(d, 1.0, [](Dir& dd) {
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::smirk(), 0.3, 0.6);
    });
}

void crownForceRelease(Dir& d)
{
    beginMove(d, "crownForceRelease", 1.8, 0);
    SmileBehaviour::addExclaim(d, 0.9);
    eyes(d, Eye::wide, 0.1, 0.5);
    mouth(d, Mouth::oh(), 0.12, 0.55);
    to(d.lookX, 0, 0.3, 0.85);
    to(d.lookY, 0, 0.3, 0.85);
    if (d.lively) {
        to(d.pitch, 0, 0.4, 0.5);
        springKick(d.squash, 0, 0.32, 0.4, -2.6);
        springKick(d.y, 0, 0.42, 0.5, 2100);
    }
    cue(d, 0.6, [](Dir& dd) {
        if (dd.lively) springKick(dd.squash, 0, 0.32, 0.4, 1.8);
        eyes(dd, Eye::caret, 0.16, 0.6);
        mouth(dd, Mouth::grin(), 0.25, 0.55);
    });
    cue(d, 1.3, [](Dir& dd) { eyes(dd, Eye::open, 0.25, 0.7); });
}

void chinForceRelease(Dir& d)
{
    beginMove(d, "chinForceRelease", 2.3, 1);
    if (d.lively) {
        to(d.y, 0, 0.45, 0.4);
        to(d.pitch, 0, 0.5, 0.35);
    }
    dizzy(d, 1.1);
}

// Sets the pose for the first hard press and leaves the matching ending in onRelease. side is
// turned into 0 or 1, so o is a valid index for the other eye. Endings that need the side get it
// through a lambda; the others fit onRelease as plain functions.
void forceFirstStage(Dir& d, Zone z)
{
    const int i = z.side == 0 ? 0 : 1;
    const int o = 1 - i;
    const double s = sideSign(i);
    switch (z.where) {
    case Zone::Case::eye:
        SmileBehaviour::addExclaim(d, 0.9);
        eye(d, i, Eye::wince, 0.06, 0.5);
        eye(d, o, Eye::closed, 0.08, 1.0);
        mouth(d, Mouth::zigzag(), 0.12, 0.6);
        if (d.lively) {
            to(d.yaw, 0.45 * s, 0.22, 0.5);
            to(d.pitch, -0.2, 0.22, 0.5);
            to(d.roll, -0.2 * s, 0.22, 0.5);
            to(d.x, 60 * s, 0.2, 0.5);
            to(d.tremble, 2.5, 0.3, 1.0);
        }
        d.onRelease = [i, s](Dir& dd) { eyeForceRelease(dd, i, s); };
        return;
    case Zone::Case::cheek:
        eye(d, i, Eye::closed, 0.08, 1.0);
        eye(d, o, Eye::wide, 0.1, 0.5);
        mouth(d, Mouth::flat(22 * s), 0.12, 0.6);
        if (d.lively) {
            to(d.x, 130 * s, 0.2, 0.55);
            to(d.yaw, 0.5 * s, 0.22, 0.55);
            to(d.roll, -0.25 * s, 0.22, 0.5);
        }
        d.onRelease = [s](Dir& dd) { cheekForceRelease(dd, s); };
        return;
    case Zone::Case::nose:
        eyes(d, Eye::wide, 0.1, 0.5);
        mouth(d, Mouth::sleep(46), 0.12, 0.6);
        if (d.lively) to(d.pitch, -0.14, 0.2, 0.5);
        to(d.nosePop, 0.22, 0.08, 0.5);
        to(d.cross, 22, 0.1, 0.55);
        to(d.glow, 1.25, 0.2, 1.0);
        d.onRelease = noseForceRelease;
        return;
    case Zone::Case::mouth:
        eyes(d, Eye::angry, 0.1, 0.5);
        mouth(d, Mouth::zigzag(), 0.08, 0.5);
        if (d.lively) {
            to(d.pitch, 0.1, 0.2, 0.5);
            to(d.tremble, 2, 0.3, 1.0);
        }
        d.onRelease = mouthForceRelease;
        return;
    case Zone::Case::crown:
        eyes(d, Eye::wince, 0.08, 0.5);
        mouth(d, Mouth::flat(0), 0.15, 0.7);
        if (d.lively) {
            to(d.y, -130, 0.2, 0.55);
            to(d.pitch, 0.2, 0.22, 0.55);
            to(d.tremble, 2, 0.3, 1.0);
        }
        cue(d, 0.5, [](Dir& dd) {
            eyes(dd, Eye::squint, 0.2, 0.7);
            to(dd.lookX, 0, 0.3, 0.85);
            to(dd.lookY, -9, 0.3, 0.85);
        });
        d.onRelease = crownForceRelease;
        return;
    case Zone::Case::chin:
        eyes(d, Eye::wince, 0.06, 0.5);
        mouth(d, Mouth::sleep(46), 0.06, 0.6);
        if (d.lively) {
            to(d.pitch, -0.55, 0.14, 0.45);
            to(d.y, 70, 0.16, 0.5);
        }
        d.onRelease = chinForceRelease;
        return;
    }
}

// Second stage: pressed hard for long.

void forceEyeHeldRelease(Dir& d, double s)
{
    beginMove(d, "forceEyeHeldRelease", 2.6, 0.2);
    d.annoyance = 2;
    d.annoyedAt = d.time;
    eyes(d, Eye::squint, 0.25, 0.7);
    mouth(d, Mouth::frown(), 0.25, 0.6);
    springKick(d.noseRoll, 0, 0.18, 0.2, 6);
    cue(d, 0.4, [](Dir& dd) { springKick(dd.noseRoll, 0, 0.18, 0.2, -5); });
    cue(d, 0.8, [](Dir& dd) {
        blinkBoth(dd, 0.14);
        springKick(dd.noseRoll, 0, 0.18, 0.2, 5);
    });
    cue(d, 1.3, [s](Dir& dd) {
        eyes(dd, Eye::closed, 0.2, 0.8);
        mouth(dd, Mouth::flat(12 * s), 0.3, 0.75);
        if (dd.lively) {
            to(dd.yaw, 0.6 * s, 0.5, 0.65);
            to(dd.pitch, -0.1, 0.5, 0.65);
            to(dd.roll, 0.05 * s, 0.5, 0.65);
        }
    });
}

void forceCheekHeldRelease(Dir& d)
{
    beginMove(d, "forceCheekHeldRelease", 2.2, 0.8);
    SmileBehaviour::addAnger(d, 1.5);
    eyes(d, Eye::angry, 0.12, 0.5);
    mouth(d, Mouth::frown(), 0.2, 0.6);
    if (d.lively) {
        to(d.x, 0, 0.4, 0.4);
        to(d.yaw, 0, 0.35, 0.35);
        to(d.roll, 0, 0.4, 0.5);
        to(d.z, 80, 0.35, 0.6);
    }
    cue(d, 1.6, [](Dir& dd) {
        if (dd.lively) to(dd.z, 0, 0.4, 0.6);
        eyes(dd, Eye::squint, 0.25, 0.7);
    });
}

void forceNoseHeldRelease(Dir& d)
{
    beginMove(d, "forceNoseHeldRelease", 2.2, 0.3);
    to(d.tremble, 0, 0.1, 1.0);
    SmileBehaviour::addSparks(d, 7, pressFacePoint(d) + SmileVec2{0, -60}, -M_PI / 2, 0.8, 500, 1100);
    flash(d, 1.6, 0.12);
    springKick(d.nosePop, 1, 0.4, 0.2, 18);
    eyes(d, Eye::closed, 0.06, 0.8);
    mouth(d, Mouth::oh(), 0.08, 0.5);
    if (d.lively) {
        springKick(d.squash, 0, 0.32, 0.4, 2.6);
        to(d.z, -160, 0.18, 0.6);
        springKick(d.pitch, 0, 0.26, 0.24, 3);
    }
    // Four puffs at 0.5, 0.8, 1.1 and 1.4, with the mouth and the squash kick alternating. The cue
    // at 1.8 comes after the last of them and opens the eyes.
    for (int k = 0; k < 4; ++k) {
        cue(d, 0.5 + 0.3 * k, [k](Dir& dd) {
            if (dd.lively) to(dd.z, 0, 0.5, 0.7);
            eyes(dd, Eye::squint, 0.2, 0.7);
            mouth(dd, k % 2 == 0 ? Mouth::oh() : Mouth::sleep(46), 0.22, 0.7);
            if (dd.lively) springKick(dd.squash, 0, 0.32, 0.4, k % 2 == 0 ? -0.7 : 0.7);
        });
    }
    cue(d, 1.8, [](Dir& dd) {
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::flat(0), 0.3, 0.8);
    });
}

void forceCrownHeldRelease(Dir& d)
{
    beginMove(d, "forceCrownHeldRelease", 2.6, 0.2);
    eyes(d, Eye::wide, 0.15, 0.5);
    // y goes from the hold's -300 to -210 and stays low while the eyes look to both sides; the
    // return to 0 comes at 1.3.
    if (d.lively) to(d.y, -210, 0.6, 0.8);
    to(d.lookX, -13, 0.2, 0.85);
    to(d.lookY, -6, 0.2, 0.85);
    cue(d, 0.45, [](Dir& dd) {
        to(dd.lookX, 13, 0.2, 0.85);
        to(dd.lookY, -6, 0.2, 0.85);
    });
    cue(d, 0.9, [](Dir& dd) {
        to(dd.lookX, 0, 0.2, 0.85);
        to(dd.lookY, -10, 0.2, 0.85);
    });
    cue(d, 1.3, [](Dir& dd) {
        to(dd.lookX, 0, 0.3, 0.85);
        to(dd.lookY, 0, 0.3, 0.85);
        if (dd.lively) {
            springKick(dd.y, 0, 0.42, 0.5, 1500);
            springKick(dd.squash, 0, 0.32, 0.4, -1.6);
        }
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::oh(), 0.2, 0.6);
    });
    cue(d, 1.9, [](Dir& dd) {
        blinkBoth(dd, 0.075);
        mouth(dd, Mouth::smirk(), 0.3, 0.6);
    });
}

void forceChinHeldRelease(Dir& d)
{
    beginMove(d, "forceChinHeldRelease", 1.9, 1);
    to(d.lookX, 0, 0.3, 0.85);
    to(d.lookY, 0, 0.3, 0.85);
    if (d.lively) {
        to(d.y, 0, 0.45, 0.32);
        to(d.pitch, 0, 0.4, 0.5);
    }
    cue(d, 0.24, [](Dir& dd) {
        if (dd.lively) springKick(dd.squash, 0, 0.32, 0.4, 2.8);
        eyes(dd, Eye::wince, 0.07, 0.5);
    });
    cue(d, 0.8, [](Dir& dd) {
        eyes(dd, Eye::closed, 0.2, 0.8);
        mouth(dd, Mouth::oh(), 0.2, 0.6);
        if (dd.lively) springKick(dd.squash, 0, 0.32, 0.4, -0.8);
    });
    cue(d, 1.4, [](Dir& dd) {
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::smirk(), 0.3, 0.6);
    });
}

// Replaces the first pose and its onRelease with those for a long press. The repeated effects are
// fixed rows of cues queued up front, so each stops after its last cue even if the hold goes on.
void forceSecondStage(Dir& d, Zone z)
{
    const int i = z.side == 0 ? 0 : 1;
    const int o = 1 - i;
    const double s = sideSign(i);
    switch (z.where) {
    case Zone::Case::eye:
        eyes(d, Eye::closed, 0.1, 0.8);
        mouth(d, Mouth::frown(), 0.2, 0.6);
        to(d.glow, 0.8, 0.5, 1.0);
        if (d.lively) {
            to(d.yaw, 0.3 * s, 0.5, 0.7);
            to(d.pitch, 0.16, 0.5, 0.7);
            to(d.roll, -0.12 * s, 0.5, 0.7);
            to(d.tremble, 3.5, 0.4, 1.0);
        }
        for (int k = 0; k < 40; ++k) {
            // One drop in three comes from the other eye: k of 0, 3, 6 and so on. The 40 drops run
            // from 0 to 7.8, 14 from the other eye and 26 from the pressed one.
            const int e = k % 3 == 0 ? o : i;
            cue(d, 0.2 * k, [e](Dir& dd) {
                pressDot(dd, {e == 0 ? -135.0 : 135.0, 60}, {U(dd, -40, 40), -80}, 1, 1300, 0.42, 0.6);
            });
        }
        d.onRelease = [s](Dir& dd) { forceEyeHeldRelease(dd, s); };
        return;
    case Zone::Case::cheek:
        eye(d, i, Eye::closed, 0.1, 1.0);
        eye(d, o, Eye::angry, 0.16, 0.5);
        mouth(d, Mouth::frown(), 0.2, 0.6);
        if (d.lively) {
            to(d.yaw, 1.2 * s, 0.5, 0.65);
            to(d.roll, -0.2 * s, 0.4, 0.6);
            to(d.tremble, 3, 0.4, 1.0);
        }
        for (int k = 0; k < 30; ++k) {
            // x is worked out here and stored in the lambda. For side 0 it swaps between 150 and
            // 100, for side 1 between -150 and -100, and the last cue is at 8.7.
            cue(d, 0.3 * k, [x = (k % 2 == 0 ? 150 : 100) * s](Dir& dd) {
                if (dd.lively) to(dd.x, x, 0.3, 0.6);
            });
        }
        d.onRelease = forceCheekHeldRelease;
        return;
    case Zone::Case::nose:
        to(d.nosePop, 0.2, 0.2, 0.6);
        to(d.cross, 14, 0.3, 0.6);
        eyes(d, Eye::wince, 0.15, 0.5);
        mouth(d, Mouth::sleep(40), 0.15, 0.7);
        to(d.glow, 1.7, 2.4, 1.0);
        to(d.wash, 1, 1.5, 1.0);
        if (d.lively) {
            to(d.pitch, -0.1, 0.4, 0.6);
            to(d.tremble, 5.5, 2.2, 1.0);
        }
        d.onRelease = forceNoseHeldRelease;
        return;
    case Zone::Case::mouth:
        eyes(d, Eye::wince, 0.12, 0.5);
        mouth(d, Mouth::zigzag(), 0.1, 0.5);
        SmileBehaviour::addAnger(d, 2);
        if (d.lively) to(d.tremble, 3, 0.3, 1.0);
        for (int k = 0; k < 40; ++k) {
            cue(d, 0.2 * k, [t = k % 2 == 0 ? 1.0 : -1.0](Dir& dd) {
                if (!dd.lively) return;
                to(dd.yaw, 0.28 * t, 0.16, 0.55);
                to(dd.roll, -0.09 * t, 0.18, 0.55);
            });
        }
        d.onRelease = mouthChomp;
        return;
    case Zone::Case::crown:
        eyes(d, Eye::open, 0.2, 0.7);
        mouth(d, Mouth::sleep(46), 0.2, 0.7);
        to(d.lookX, 0, 0.3, 0.85);
        to(d.lookY, -12, 0.3, 0.85);
        to(d.glow, 0.8, 0.5, 1.0);
        if (d.lively) {
            to(d.y, -300, 0.7, 0.8);
            to(d.pitch, 0.06, 0.6, 0.8);
        }
        d.onRelease = forceCrownHeldRelease;
        return;
    case Zone::Case::chin:
        eyes(d, Eye::wide, 0.14, 0.5);
        mouth(d, Mouth::zigzag(), 0.2, 0.6);
        to(d.lookX, 0, 0.3, 0.85);
        to(d.lookY, 12, 0.3, 0.85);
        if (d.lively) {
            to(d.y, 150, 0.5, 0.6);
            to(d.pitch, -0.35, 0.4, 0.6);
            to(d.tremble, 3, 0.5, 1.0);
        }
        d.onRelease = forceChinHeldRelease;
        return;
    }
}

} // namespace

// Starts a hold, or deepens it when escalated is set. Sparks and the first squash belong to the
// first stage only. The zone's pose comes last, over what relaxFace leaves.
void forcePress(Dir& d, Zone zone, bool escalated)
{
    // INFINITY means the move has no end of its own: it lasts until pressureChanged runs onRelease
    // or cancelPress drops it.
    beginMove(d, escalated ? "forcePressHeld" : "forcePress", INFINITY, 0.2);
    relaxFace(d);
    if (d.lively) to(d.z, -60, 0.3, 0.7);
    if (!escalated) {
        SmileBehaviour::addSparks(d, 4, pressFacePoint(d) + anchorOf(zone), M_PI / 2, M_PI, 350, 750);
        if (d.lively) springKick(d.squash, 0, 0.32, 0.4, 1.2);
        forceFirstStage(d, zone);
    } else {
        forceSecondStage(d, zone);
    }
}

// Takes one reading. Stage 2 and above enters or keeps a forced hold; a lower stage ends the hold
// if there was one, and stage 1 tracks pressLevel otherwise. Nothing happens unless squeezing is
// set, as poke does, or while the face is grabbed.
void pressureChanged(Dir& d, int stage, double pressure)
{
    if (!d.squeezing || d.grabbed) return;
    // A reading that is not a number counts as no pressure, so it cannot stick in `push`.
    const double p = std::isfinite(pressure) ? std::clamp(pressure, 0.0, 1.0) : 0.0;
    if (stage >= 2) {
        // push runs from 0.6 to 1 here and from 0 to 0.6 in the lighter stages, so the two ranges
        // meet at 0.6. A p of 0.5 gives 0.8.
        to(d.push, 0.6 + 0.4 * p, 0.14, 0.55);
        d.lastPressure = {p, d.time};
        if (d.forced || !d.interactive || d.dozing || d.time < d.lockedUntil) return;
        d.forced = true;
        d.forceSpent = false;
        d.forceSince = d.time;
        d.forceLevel = 1;
        if (!d.heldSince) d.heldSince = d.time;
        forcePress(d, d.heldZone, false);
        return;
    }
    // The power of 0.6 makes light presses show early: a p of 0.2 gives about 0.23, where a
    // straight line would give 0.12.
    to(d.push, 0.6 * std::pow(p, 0.6), 0.14, 0.55);
    // Skipped while forced is still set, so the reading that ends a hold does not also count
    // towards a new level.
    if (stage == 1 && !d.forced) {
        const int old = d.pressLevel;
        int L = old;
        while (L < 5 && p > kPressAt[L]) ++L;
        const bool wasEmpty = L == 0;
        while (L > 0 && p < kPressAt[L - 1] - kPressBack) --L;
        const bool emptied = wasEmpty || L == 0;
        if (old < L) {
            // A jump plays each level it passes: from 0, a p of 0.45 gives level 3 and runs 1, 2
            // and 3.
            for (int k = old + 1; k <= L; ++k) pressLevelReached(d, k);
        } else if (emptied && old >= 3) {
            // Runs only when a single reading falls from level 3 or more to 0, which takes a p
            // under about 0.01. Stopping at level 1 or 2 first skips it.
            blinkBoth(d, 0.12);
            for (const double s : {-1.0, 1.0}) pressDot(d, {30 * s, -150}, {140 * s, -320}, 3, 0, 0.4, 0.5);
        }
        d.pressLevel = L;
        const double elapsed = d.time - d.lastPressure.at;
        // The floor of 0.004 stops two readings at the same time from dividing by zero. Going from
        // 0.1 to 0.4 in 0.05 gives a rate of 6, which counts as a spike; another must wait more
        // than 0.6.
        const double rate = (p - d.lastPressure.value) / (elapsed <= 0.004 ? 0.004 : elapsed);
        if (rate > 5 && p > 0.3 && d.time - d.spikedAt > 0.6) {
            d.spikedAt = d.time;
            blinkBoth(d, 0.1);
            if (d.lively) kick(d.squash, 1.1);
        }
    }
    d.lastPressure = {p, d.time};
    if (d.forced) {
        d.forced = false;
        d.forceSpent = true;
        d.heldSince.reset();
        d.holdLevel = 0;
        // The action is moved out and the field cleared before it runs, so it cannot play twice
        // and a new onRelease set by it would survive. A moved-from object is not certain to be
        // empty, hence the nullptr.
        Dir::Action run = std::move(d.onRelease);
        d.onRelease = nullptr;
        if (run) run(d);
    }
}

// Feeds the leaning value that widens the eyes in pressEyeOverride. A missing zone, or an amount
// that is 0, negative or not a number, falls through to 0, as does a state in which the face may
// not react.
void lean(Dir& d, std::optional<Zone> zone, double amount)
{
    if (zone && amount > 0 && d.interactive && !d.dozing && !d.grabbed && !d.fingering && d.time >= d.lockedUntil) {
        // A press under way keeps its own zone; only an unpressed face takes the zone from here.
        if (!d.pressed) d.heldZone = *zone;
        to(d.leaning, std::min(amount, 1.0), 0.16, 0.85);
        return;
    }
    to(d.leaning, 0, 0.3, 0.85);
}

// Says which eye to show in place of the current one; nullopt keeps it. A closed eye stays closed,
// and a forced hold has its own pose, so both are left alone. Without a squeeze only an open eye
// changes, once leaning passes 0.55.
std::optional<Eye> pressEyeOverride(const Dir& d, int n)
{
    const Eye cur = d.eyeShape[std::size_t(n == 1 ? 1 : 0)];
    if (!d.squeezing) {
        if (d.leaning.value > 0.55 && cur == Eye::open) return Eye::wide;
        return std::nullopt;
    }
    if (d.forced || d.pressLevel < 1 || cur == Eye::closed) return std::nullopt;
    switch (d.pressLevel) {
    case 1: return cur == Eye::open ? std::optional(Eye::wide) : std::nullopt;
    case 2:
        if (cur == Eye::open || cur == Eye::wide || cur == Eye::squint) return Eye::squint;
        return std::nullopt;
    case 3: {
        const bool sided = d.heldZone.where == Zone::Case::eye || d.heldZone.where == Zone::Case::cheek;
        // Zones in the middle of the face have no pressed side, so eye 0 takes the wince there.
        const int pressedEye = sided ? (d.heldZone.side == 0 ? 0 : 1) : 0;
        return n == pressedEye ? Eye::wince : Eye::squint;
    }
    case 4: return Eye::wince;
    default: return Eye::closed;
    }
}

// From level 4 the zigzag replaces whatever mouth is set. At levels 2 and 3 only a neutral mouth
// gives way, so an expression set by a move stays.
std::optional<Mouth> pressMouthOverride(const Dir& d)
{
    if (!d.squeezing || d.forced || d.pressLevel < 2) return std::nullopt;
    if (d.pressLevel >= 4) return Mouth::zigzag();
    if (!(d.mouthShape == Mouth::neutral())) return std::nullopt;
    return d.pressLevel == 2 ? Mouth::sleep(58) : Mouth::flat(0);
}

PressDeformation pressDeformation(const Dir& d, double depth)
{
    PressDeformation D;
    // Infinity or NaN would spread into the offsets worked out below, so the default is returned.
    if (!std::isfinite(depth)) return D;
    const double b = std::min(depth, 0.6) / 0.6 + std::max(depth - 0.6, 0.0) * 0.75;
    const double c = std::min(depth / 0.12, 1.0);
    const double s = d.heldZone.side == 0 ? 1.0 : -1.0;
    switch (d.heldZone.where) {
    case Zone::Case::eye:
        D.x = 60 * b * s;
        D.yaw = 0.5 * b * s;
        D.roll = -0.16 * b * s;
        D.lookX = -9 * c * s;
        break;
    case Zone::Case::cheek:
        D.x = 110 * b * s;
        D.yaw = 0.25 * b * s;
        D.roll = -0.2 * b * s;
        D.lookX = -11 * c * s;
        break;
    case Zone::Case::nose:
        D.pitch = -0.14 * b;
        // The cap keeps the nose from shrinking below 0.4; without it a b of 1.3 would give 0.22.
        D.noseScale = 1 - 0.6 * std::min(b, 1.0);
        D.cross = 14 * b;
        break;
    case Zone::Case::mouth:
        D.y = -30 * b;
        D.pitch = 0.1 * b;
        D.lookY = 8 * c;
        break;
    case Zone::Case::crown:
        D.y = -120 * b;
        D.pitch = 0.16 * b;
        D.lookY = -9 * c;
        break;
    case Zone::Case::chin:
        D.y = 75 * b;
        D.pitch = -0.36 * b;
        D.lookY = 10 * c;
        break;
    }
    return D;
}

} // namespace tarvik::SmileMoves
