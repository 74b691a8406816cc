/*
 * Lets two-finger gestures stretch, squeeze and twist the whole face, or just its nose or mouth.
 * beginFingers opens the gesture and fixes what is held; pinchChanged and twistChanged then move
 * the springs with the raw amounts and reduce them to levels, and a change of level redraws the
 * expression. endFingers picks a release move from the last levels. The gesture lives in Dir as
 * fingering, fingerPart, pinchLevel and twistLevel. Any beginMove clears fingering, so a new move
 * ends the gesture and later updates are ignored until beginFingers succeeds again.
 */
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"

#include <algorithm>
#include <cmath>

namespace tarvik::SmileMoves {

namespace {

constexpr int kNosePart = 3;
constexpr int kMouthPart = 2;

// Pinch levels 1…3 (spread) and −1…−3 (squeezed): entered past the first, left back past
// the second, so a scale resting on a threshold does not flicker.
constexpr double kSpreadEnter[] = {1.12, 1.35, 1.65};
constexpr double kSpreadLeave[] = {1.06, 1.29, 1.59};
constexpr double kSqueezeEnter[] = {0.88, 0.68, 0.45};
constexpr double kSqueezeLeave[] = {0.93, 0.73, 0.5};
constexpr double kTwistEnter[] = {0.15, 0.6, 1.3, 2.4};
// Twist levels use one margin instead of a second table: entered past 0.15, 0.6, 1.3 and 2.4, they
// are left below 0.07, 0.52, 1.22 and 2.32.
constexpr double kTwistBack = 0.08;

// Walks from the old level, so one large change can cross several. From 0, x = 1.4 passes 1.12 and
// 1.35 and gives 2. Falling to 1.30 keeps 2, since 1.30 isn't below 1.29, and 1.28 gives 1. On the
// other side, 0.6 passes 0.88 and 0.68 and gives -2.
int nextPinchLevel(int old, double x)
{
    int L = 0;
    if (x >= 1) {
        // Drops a level left over from the other direction, so a jump from squeezed to spread
        // starts again at 0. It also keeps the table index from going negative; the squeeze branch
        // does the same with min.
        L = std::max(old, 0);
        while (L < 3 && x > kSpreadEnter[L]) ++L;
        while (L > 0 && x < kSpreadLeave[L - 1]) --L;
    } else {
        L = std::min(old, 0);
        while (L > -3 && x < kSqueezeEnter[-L]) --L;
        while (L < 0 && x > kSqueezeLeave[-L - 1]) ++L;
    }
    return L;
}

int nextTwistLevel(int old, double x)
{
    const double a = std::abs(x);
    int L = old;
    while (L < 4 && a > kTwistEnter[L]) ++L;
    while (L > 0 && a < kTwistEnter[L - 1] - kTwistBack) --L;
    return L;
}

// A finger face sets only the extras it needs, so those of the previous level have to be cleared
// first. Without this, the trembling of a full stretch would carry on after easing back to level
// 2.
void resetFingerFace(Dir& d)
{
    to(d.tremble, 0, 0.2, 1.0);
    to(d.dizzy, 0, 0.3, 1.0);
    to(d.cross, 0, 0.3, 0.7);
    to(d.glow, 1, 0.3, 1.0);
    to(d.lookX, 0, 0.25, 0.85);
    to(d.lookY, 0, 0.25, 0.85);
}

void squashPulse(Dir& d, double v)
{
    if (!d.lively) return;
    to(d.squash, 0, 0.32, 0.4);
    kick(d.squash, v);
}

// Reads where the springs are now, not where they are heading, so props burst from the face's
// present position even in mid-movement.
SmileVec2 facePointOf(const Dir& d) { return {d.x.value, d.y.value}; }

// Takes back what a nose or mouth gesture drives: partZoom, partTwist, tremble, cross, glow and
// the roll added by a nose twist. Eyes and mouth are left to the caller. Because it calls
// beginMove, the caller's cues must come after it.
void partReleaseStart(Dir& d, const char* name, double duration, double gaze, double damping)
{
    beginMove(d, name, duration, gaze);
    to(d.partZoom, 1, 0.32, damping);
    to(d.partTwist, 0, 0.45, damping);
    to(d.tremble, 0, 0.2, 1.0);
    to(d.cross, 0, 0.3, 0.7);
    to(d.glow, 1, 0.3, 1.0);
    if (d.lively) to(d.roll, 0, 0.45, 0.8);
}

void noseSpin(Dir& d, double v)
{
    to(d.noseRoll, 0, 0.18, 0.2);
    kick(d.noseRoll, v);
}

// The order of the tests decides mixed gestures. A hard squeeze wins, then a twist of 2 or more,
// even over a spread; after that, p up to 1 gets the mild release and only spreads of 2 and 3
// reach the last branch.
void noseFingerRelease(Dir& d, int p, int t)
{
    if (p <= -2) {
        partReleaseStart(d, "noseFingerRelease", 0.1, 0.6, 0.8);
        sneeze(d);
    } else if (t >= 2) {
        partReleaseStart(d, "noseFingerRelease", 2, 0.6, 0.8);
        eyes(d, Eye::wince, 0.14, 0.6);
        mouth(d, Mouth::zigzag(), 0.16, 0.6);
        cue(d, 0.8, [](Dir& dd) {
            noseSpin(dd, 4);
            eyes(dd, Eye::squint, 0.2, 0.7);
            mouth(dd, Mouth::flat(0), 0.25, 0.8);
        });
        cue(d, 1.5, [](Dir& dd) { eyes(dd, Eye::open, 0.25, 0.7); });
    } else if (p <= 1) {
        partReleaseStart(d, "noseFingerRelease", 0.9, 0.6, 0.8);
        eyes(d, Eye::open, 0.2, 0.7);
        mouth(d, Mouth::neutral(), 0.25, 0.8);
        cue(d, 0.2, [](Dir& dd) { noseSpin(dd, 3); });
    } else {
        partReleaseStart(d, "noseFingerRelease", 1.7, 0.3, 0.8);
        eyes(d, Eye::wide, 0.14, 0.5);
        mouth(d, Mouth::oh(), 0.16, 0.55);
        // Overrides the 0 that partReleaseStart has just set, so the eyes stay crossed on the nose
        // until the cue at 1.1.
        to(d.cross, 26, 0.25, 0.6);
        cue(d, 0.7, [](Dir& dd) {
            noseSpin(dd, 5);
            eyes(dd, Eye::open, 0.2, 0.7);
        });
        cue(d, 1.1, [](Dir& dd) {
            to(dd.cross, 0, 0.3, 0.7);
            mouth(dd, Mouth::neutral(), 0.3, 0.8);
            blinkBoth(dd, 0.075);
        });
    }
}

// Here a strong pinch beats a twist in both directions, unlike on the nose, where a twist beats a
// spread. Only with p between -1 and 1 does t matter: up to 2 it gets the mild grin, and 3 or 4
// the tangled mouth.
void mouthFingerRelease(Dir& d, int p, int t)
{
    if (p <= -2) {
        partReleaseStart(d, "mouthFingerRelease", 1.8, 1, 0.8);
        eyes(d, Eye::caret, 0.16, 0.6);
        mouth(d, Mouth::oh(), 0.1, 0.5);
        SmileBehaviour::addHearts(d, p == -3 ? 3 : 1);
        cue(d, 0.5, [](Dir& dd) { mouth(dd, Mouth::grin(), 0.25, 0.6); });
        cue(d, 1.3, [](Dir& dd) { eyes(dd, Eye::open, 0.25, 0.7); });
    } else if (p >= 2) {
        partReleaseStart(d, "mouthFingerRelease", 2, 0.6, 0.8);
        eyes(d, Eye::wince, 0.14, 0.6);
        mouth(d, Mouth::flat(0), 0.14, 0.7);
        for (int k = 0; k < 4; ++k) {
            // Gives an open mouth at 0.45, flat to one side at 0.67, open at 0.89 and flat to the
            // other side at 1.11, like a jaw being worked loose.
            const Mouth m = k % 2 == 0 ? Mouth::oh() : Mouth::flat(k == 1 ? -14 : 14);
            cue(d, 0.45 + 0.22 * k, [m](Dir& dd) {
                mouth(dd, m, 0.14, 0.6);
                eyes(dd, Eye::squint, 0.2, 0.7);
            });
        }
        cue(d, 1.45, [](Dir& dd) {
            eyes(dd, Eye::open, 0.25, 0.7);
            mouth(dd, Mouth::neutral(), 0.3, 0.8);
        });
    } else if (t <= 2) {
        partReleaseStart(d, "mouthFingerRelease", 0.9, 0.6, 0.8);
        eyes(d, Eye::open, 0.2, 0.7);
        mouth(d, Mouth::grin(), 0.25, 0.6);
        cue(d, 0.3, [](Dir& dd) { blinkBoth(dd, 0.075); });
    } else {
        partReleaseStart(d, "mouthFingerRelease", 2.1, 0.3, 0.8);
        eyes(d, Eye::wide, 0.14, 0.5);
        cue(d, 0.9, [](Dir& dd) {
            mouth(dd, Mouth::zigzag(), 0.16, 0.6);
            eyes(dd, Eye::squint, 0.2, 0.7);
        });
        cue(d, 1.5, [](Dir& dd) {
            mouth(dd, Mouth::smirk(), 0.25, 0.7);
            eyes(dd, Eye::open, 0.25, 0.7);
        });
    }
}

// Pops like a balloon, then comes back puzzled.
void overstretch(Dir& d)
{
    beginMove(d, "overstretch", 2.7, 0);
    // Blocks clicks and new gestures while the face is gone and growing back, which starts at
    // 0.75.
    d.lockedUntil = d.time + 1.2;
    SmileBehaviour::addSparks(d, 16, facePointOf(d), M_PI / 2, 2 * M_PI, 700, 1500);
    flash(d, 2.4, 0.1);
    to(d.zoom, 0.02, 0.05, 1.0);
    to(d.twist, 0, 0.05, 1.0);
    // The uneven eyes are set while the face shrinks to almost nothing, so it already looks
    // puzzled when it returns.
    eye(d, 0, Eye::dot, 0.1, 1.0);
    eye(d, 1, Eye::tall, 0.1, 1.0);
    mouth(d, Mouth::oh(), 0.1, 1.0);
    cue(d, 0.75, [](Dir& dd) { to(dd.zoom, 1, 0.5, 0.75); });
    cue(d, 1.3, [](Dir& dd) {
        SmileBehaviour::addEllipsis(dd, 0.8);
        to(dd.lookX, 0, 0.3, 0.85);
        to(dd.lookY, -6, 0.3, 0.85);
    });
    cue(d, 2.1, [](Dir& dd) {
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::flat(0), 0.3, 0.8);
        blinkBoth(dd, 0.075);
    });
}

void twistRelease(Dir& d, bool big)
{
    beginMove(d, "twistRelease", big ? 3.4 : 2.6, 0);
    d.lockedUntil = d.time + 1;
    to(d.zoom, 1, 0.4, 0.5);
    to(d.tremble, 0, 0.2, 1.0);
    to(d.twist, 0, big ? 0.75 : 0.6, 0.8);
    eyes(d, Eye::wide, 0.12, 0.5);
    mouth(d, Mouth::oh(), 0.12, 0.5);
    // dizzy reopens the eyes 0.45 after its own t. That comes to 1.4 + 1.3 + 0.45 = 3.15 of 3.4
    // for a big twist and 0.9 + 1.0 + 0.45 = 2.35 of 2.6 otherwise, so both finish before settle.
    cue(d, big ? 1.4 : 0.9, [big](Dir& dd) { dizzy(dd, big ? 1.3 : 1.0); });
}

struct WobbleRow {
    double x, y, roll;
};
// Flight path of a face let go like a balloon. The last row is all zeros to bring it back to the
// centre before it grows to normal size. stretchSnapBack loops over exactly five rows, so another
// row also means changing that count and the timing of the cue that follows.
constexpr WobbleRow kWobble[] = {{-80, 20, 0.18}, {70, 40, -0.2}, {-50, -25, 0.22}, {40, 14, -0.14}, {0, 0, 0}};

void wobbleStep(Dir& d, int k, WobbleRow w)
{
    // Shrinks by 0.26 a step, from 1.54 through 1.28, 1.02 and 0.76 to 0.5. It ends below normal
    // size, and stretchSnapBack then restores 1.
    to(d.zoom, 1.8 - 0.26 * (k + 1), 0.3, 0.8);
    if (d.lively) {
        to(d.x, w.x, 0.24, 0.85);
        to(d.y, w.y, 0.24, 0.85);
        to(d.roll, w.roll, 0.24, 0.85);
    }
    const SmileVec2 v{U(d, -120, 120), U(d, -120, 120)};
    SmileBehaviour::spawn(d, {.kind = SmileProp::Kind::dot, .position = facePointOf(d), .velocity = v, .drag = 3,
                              .scale = U(d, 0.4, 0.6), .liftFrom = 0.3, .life = 0.5, .follows = false});
}

void stretchSnapBack(Dir& d)
{
    beginMove(d, "stretchSnapBack", 3.3, 0);
    d.lockedUntil = d.time + 1.5;
    eyes(d, Eye::wide, 0.12, 0.5);
    mouth(d, Mouth::oh(), 0.12, 0.5);
    to(d.twist, 0, 0.5, 0.5);
    for (int k = 0; k < 5; ++k) cue(d, 0.24 * k, [k](Dir& dd) { wobbleStep(dd, k, kWobble[k]); });
    cue(d, 1.25, [](Dir& dd) {
        to(dd.zoom, 1, 0.45, 0.8);
        dizzy(dd, 1.2);
    });
}

// Each puff is smaller than the last: 0.5, 0.44, 0.38 and 0.32 for k from 0 to 3.
void sighDot(Dir& d, int k)
{
    SmileBehaviour::spawn(d, {.kind = SmileProp::Kind::dot, .position = {40, -120}, .velocity = {260, U(d, -60, 60)},
                              .drag = 2.5, .scale = 0.5 - 0.06 * k, .liftFrom = 0.3, .life = 0.55});
}

void stretchSigh(Dir& d)
{
    to(d.zoom, 1, 1.1, 0.9);
    eyes(d, Eye::closed, 0.2, 1.0);
    mouth(d, Mouth::oh(), 0.2, 0.6);
    for (int k = 0; k < 4; ++k) cue(d, 0.16 * k, [k](Dir& dd) { sighDot(dd, k); });
}

// Leaves zoom alone at first, so the face stays stretched and content for 0.4. stretchSigh then
// lets it down slowly while four puffs escape, the last at 0.88.
void stretchRelease(Dir& d)
{
    beginMove(d, "stretchRelease", 1.9, 0.6);
    to(d.twist, 0, 0.45, 0.5);
    eyes(d, Eye::caret, 0.2, 0.6);
    mouth(d, Mouth::grin(), 0.2, 0.6);
    cue(d, 0.4, stretchSigh);
    cue(d, 1.35, [](Dir& dd) {
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::neutral(), 0.3, 0.8);
        blinkBoth(dd, 0.075);
    });
}

void squashSnapBack(Dir& d)
{
    beginMove(d, "squashSnapBack", 2.3, 0.5);
    to(d.twist, 0, 0.4, 0.5);
    to(d.tremble, 0, 0.2, 1.0);
    to(d.zoom, 1, 0.34, 0.75);
    to(d.glow, 1, 0.2, 1.0);
    eyes(d, Eye::wide, 0.12, 0.5);
    mouth(d, Mouth::oh(), 0.12, 0.5);
    // Three squash pulses 0.38 apart, with the mouth shut, open and shut again, follow the jump
    // back to full size like hiccups. The dot comes only with the first.
    cue(d, 0.5, [](Dir& dd) {
        squashPulse(dd, 0.5);
        mouth(dd, Mouth::sleep(60), 0.14, 0.6);
        fingerDot(dd, {1, 0});
    });
    cue(d, 0.88, [](Dir& dd) {
        squashPulse(dd, 0.5);
        mouth(dd, Mouth::oh(), 0.14, 0.6);
    });
    cue(d, 1.26, [](Dir& dd) {
        squashPulse(dd, 0.5);
        mouth(dd, Mouth::sleep(60), 0.14, 0.6);
    });
    cue(d, 1.7, [](Dir& dd) {
        eyes(dd, Eye::squint, 0.2, 0.7);
        mouth(dd, Mouth::flat(0), 0.25, 0.8);
    });
}

void squashRelease(Dir& d)
{
    beginMove(d, "squashRelease", 2, 0.6);
    to(d.twist, 0, 0.45, 0.5);
    eyes(d, Eye::squint, 0.2, 0.7);
    // Refills the face in three breaths instead of one jump: the zoom goes to 0.82 at 0.1, 0.93 at
    // 0.55 and 1.0 at 1.0. Each time the mouth closes 0.28 later, before the next breath opens it.
    constexpr double steps[] = {0.82, 0.93, 1.0};
    for (int k = 0; k < 3; ++k) {
        cue(d, 0.45 * k + 0.1, [z = steps[k]](Dir& dd) {
            to(dd.zoom, z, 0.3, 0.8);
            mouth(dd, Mouth::oh(), 0.14, 0.55);
            if (dd.lively) to(dd.pitch, -0.05, 0.25, 0.8);
        });
        cue(d, 0.45 * k + 0.38, [](Dir& dd) {
            mouth(dd, Mouth::sleep(50), 0.14, 0.7);
            if (dd.lively) to(dd.pitch, 0.02, 0.25, 0.8);
        });
    }
    cue(d, 1.5, [](Dir& dd) {
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::grin(), 0.3, 0.6);
        if (dd.lively) to(dd.pitch, 0, 0.3, 0.7);
    });
}

} // namespace

// Callers pass 1 or -1 as direction.x to choose the side. With -1 the dot starts at x -200 and
// moves further out at the same rate.
void fingerDot(Dir& d, SmileVec2 direction)
{
    SmileBehaviour::spawn(d, {.kind = SmileProp::Kind::dot, .position = {200 * direction.x, 130},
                              .velocity = {200 * direction.x, 240}, .drag = 1, .scale = 0.45, .liftFrom = 0.3,
                              .life = 0.6, .gravity = 1500});
}

// Pinch and twist can both be active, and the first match wins. Pinch levels 2 and 3 either way
// come first, then twists from 2 up, then the slight pinches, and a twist of 1 last. So p = 1 with
// t = 2 shows the twist, while p = 2 with t = 4 shows the stretch.
void fingerFace(Dir& d)
{
    resetFingerFace(d);
    const int p = d.pinchLevel;
    const int t = d.twistLevel;
    if (p == 2) {
        eyes(d, Eye::caret, 0.2, 0.6);
        mouth(d, Mouth::grin(), 0.2, 0.6);
        to(d.glow, 1.25, 0.3, 1.0);
    } else if (p == 3) {
        eyes(d, Eye::wince, 0.14, 0.6);
        mouth(d, Mouth::zigzag(), 0.16, 0.6);
        to(d.tremble, 7, 0.2, 1.0);
        to(d.glow, 1.5, 0.3, 1.0);
    } else if (p == -3) {
        eyes(d, Eye::dot, 0.14, 0.6);
        mouth(d, Mouth::frown(), 0.18, 0.7);
        to(d.tremble, 5, 0.2, 1.0);
        to(d.glow, 0.7, 0.3, 1.0);
    } else if (p == -2) {
        eyes(d, Eye::wince, 0.16, 0.6);
        mouth(d, Mouth::sleep(40), 0.18, 0.7);
        to(d.cross, 8, 0.3, 0.6);
    } else if (t == 2) {
        eyes(d, Eye::wide, 0.16, 0.5);
        mouth(d, Mouth::oh(), 0.2, 0.55);
        // The minus sign turns the eyes against the twist. twistChanged therefore updates twistWay
        // before it redraws the face.
        to(d.lookX, -8 * d.twistWay, 0.2, 0.85);
        to(d.lookY, -3, 0.2, 0.85);
    } else if (t == 3) {
        eyes(d, Eye::wide, 0.18, 0.55);
        mouth(d, Mouth::zigzag(), 0.22, 0.6);
        to(d.dizzy, 5, 0.4, 1.0);
    } else if (t == 4) {
        eye(d, 0, Eye::tall, 0.2, 0.55);
        eye(d, 1, Eye::dot, 0.2, 0.55);
        mouth(d, Mouth::zigzag(), 0.2, 0.6);
        to(d.dizzy, 11, 0.3, 1.0);
        to(d.tremble, 3, 0.2, 1.0);
    } else if (p == -1) {
        eyes(d, Eye::squint, 0.18, 0.7);
        mouth(d, Mouth::flat(0), 0.2, 0.8);
    } else if (p == 1) {
        eyes(d, Eye::wide, 0.16, 0.5);
        mouth(d, Mouth::oh(), 0.2, 0.55);
    } else if (t == 1) {
        eyes(d, Eye::open, 0.2, 0.7);
        mouth(d, Mouth::smirk(), 0.22, 0.7);
        to(d.lookX, -7 * d.twistWay, 0.2, 0.85);
        to(d.lookY, 0, 0.2, 0.85);
    } else {
        eyes(d, Eye::open, 0.2, 0.7);
        mouth(d, Mouth::neutral(), 0.25, 0.8);
    }
}

// Any pinch level other than 0 hides the twist, whatever its size; the twist faces show only at p
// = 0. That is simpler than fingerFace, where a stronger twist beats a slight pinch.
void partFingerFace(Dir& d)
{
    if (!d.fingerPart) return;
    resetFingerFace(d);
    const bool nose = *d.fingerPart == kNosePart;
    const int p = d.pinchLevel;
    const int t = d.twistLevel;
    if (nose) {
        switch (p) {
        case 3:
            eyes(d, Eye::wide, 0.14, 0.5);
            mouth(d, Mouth::oh(), 0.16, 0.55);
            to(d.cross, 30, 0.25, 0.6);
            to(d.tremble, 3, 0.2, 1.0);
            return;
        case 2:
            eyes(d, Eye::tall, 0.16, 0.55);
            mouth(d, Mouth::oh(), 0.2, 0.55);
            to(d.cross, 22, 0.3, 0.6);
            return;
        case 1:
            eyes(d, Eye::open, 0.2, 0.7);
            mouth(d, Mouth::neutral(), 0.25, 0.8);
            to(d.cross, 12, 0.3, 0.6);
            return;
        case -1:
            eyes(d, Eye::squint, 0.18, 0.7);
            mouth(d, Mouth::flat(0), 0.2, 0.8);
            return;
        case -2:
            eyes(d, Eye::wince, 0.16, 0.6);
            mouth(d, Mouth::oh(), 0.16, 0.55);
            return;
        case -3:
            eyes(d, Eye::wince, 0.14, 0.6);
            mouth(d, Mouth::oh(), 0.14, 0.5);
            to(d.tremble, 6, 0.2, 1.0);
            to(d.glow, 0.75, 0.4, 1.0);
            return;
        default:
            break;
        }
        if (t >= 3) {
            eyes(d, Eye::wince, 0.14, 0.6);
            mouth(d, Mouth::zigzag(), 0.16, 0.6);
            to(d.tremble, 4, 0.2, 1.0);
        } else if (t == 2) {
            eyes(d, Eye::wince, 0.16, 0.6);
            mouth(d, Mouth::frown(), 0.2, 0.7);
        } else if (t == 1) {
            eyes(d, Eye::wary, 0.18, 0.7);
            mouth(d, Mouth::flat(0), 0.2, 0.8);
        } else {
            eyes(d, Eye::open, 0.2, 0.7);
            mouth(d, Mouth::neutral(), 0.25, 0.8);
        }
        return;
    }
    switch (p) {
    case 3:
        eyes(d, Eye::caret, 0.16, 0.6);
        mouth(d, Mouth::grin(), 0.16, 0.6);
        to(d.tremble, 3, 0.2, 1.0);
        to(d.glow, 1.3, 0.3, 1.0);
        return;
    case 2:
        eyes(d, Eye::wide, 0.16, 0.5);
        mouth(d, Mouth::grin(), 0.18, 0.6);
        return;
    case 1:
        eyes(d, Eye::open, 0.2, 0.7);
        mouth(d, Mouth::grin(), 0.2, 0.6);
        return;
    case -1:
        eyes(d, Eye::wary, 0.18, 0.7);
        mouth(d, Mouth::oh(), 0.2, 0.6);
        return;
    case -2:
        eyes(d, Eye::squint, 0.18, 0.7);
        mouth(d, Mouth::oh(), 0.16, 0.6);
        return;
    case -3:
        eyes(d, Eye::closed, 0.16, 0.7);
        mouth(d, Mouth::oh(), 0.14, 0.6);
        return;
    default:
        break;
    }
    if (t >= 3) {
        eye(d, 0, Eye::tall, 0.2, 0.55);
        eye(d, 1, Eye::dot, 0.2, 0.55);
        mouth(d, Mouth::neutral(), 0.2, 0.7);
    } else if (t == 2) {
        eyes(d, Eye::wide, 0.16, 0.5);
        mouth(d, Mouth::neutral(), 0.2, 0.7);
    } else if (t == 1) {
        eyes(d, Eye::open, 0.2, 0.7);
        mouth(d, Mouth::smirk(), 0.22, 0.7);
    } else {
        eyes(d, Eye::open, 0.2, 0.7);
        mouth(d, Mouth::neutral(), 0.25, 0.8);
    }
}

// Returns whether a gesture is running, so a repeated call is harmless but its zone is ignored:
// the part is fixed by the call that started it. It refuses while the face is locked, dozing or
// not yet interactive.
bool beginFingers(Dir& d, std::optional<Zone> zone)
{
    if (d.fingering) return true;
    if (!d.interactive || d.dozing || d.time < d.lockedUntil) return false;
    beginMove(d, "fingers", INFINITY, 0.3);
    d.fingerPart.reset();
    // Only mouth and nose can be held by themselves. Any other zone, or none, leaves fingerPart
    // empty, which means the whole face.
    if (zone && zone->where == Zone::Case::mouth) d.fingerPart = kMouthPart;
    if (zone && zone->where == Zone::Case::nose) d.fingerPart = kNosePart;
    to(d.partZoom, 1, 0.2, 1.0);
    to(d.partTwist, 0, 0.2, 1.0);
    // Ends any press still in progress, so that its level and push don't mix with the gesture.
    d.squeezing = d.forced = d.forceSpent = false;
    d.forceLevel = d.pressLevel = 0;
    to(d.push, 0, 0.3, 0.5);
    d.heldSince.reset();
    // Has to follow beginMove, which clears this flag. The levels are zeroed before the face is
    // drawn because partFingerFace reads them.
    d.fingering = true;
    d.pinchLevel = d.twistLevel = 0;
    if (d.fingerPart) {
        partFingerFace(d);
    } else {
        eyes(d, Eye::wide, 0.15, 0.5);
        mouth(d, Mouth::oh(), 0.2, 0.55);
    }
    return true;
}

void pinchChanged(Dir& d, double x)
{
    if (!d.fingering || !std::isfinite(x)) return;
    const bool whole = !d.fingerPart;
    bool free = !whole && d.lively;
    if (whole && d.lively) {
        // A lively whole face pops at once past 1.9, or on a later update once level 3 has lasted
        // more than 1.3. overstretch begins a new move, so the return is needed to keep the rest
        // from acting on a finished gesture.
        if (x > 1.9 || (d.pinchLevel == 3 && d.time - d.strainedAt > 1.3)) {
            overstretch(d);
            return;
        }
        free = true;
    }
    // Resistance grows at the extremes: beyond 2 only half the excess counts, so 3 gives 2.5, and
    // below 0.3 less than a third, so 0.1 gives 0.24. A part stops at 2.6, reached at x = 3.2. A
    // face that isn't lively stays within 0.9 to 1.12.
    double c = x > 2 ? 2 + (x - 2) * 0.5 : x;
    if (c < 0.3) c = 0.3 - (0.3 - c) * 0.3;
    double target = free ? std::max(0.2, c) : std::clamp(c, 0.9, 1.12);
    if (!whole) target = std::min(target, 2.6);
    to(whole ? d.zoom : d.partZoom, target, 0.45, 0.9);

    const int old = d.pinchLevel;
    // Uses the raw x, not the limited target, so a face that isn't lively still goes through all
    // its expressions while it hardly changes size.
    const int L = nextPinchLevel(old, x);
    if (L == old) return;
    d.pinchLevel = L;
    if (L == 3) d.strainedAt = d.time;
    // Pulses and dots mark only a move away from 0; easing back changes the expression quietly.
    const bool deeper = std::abs(L) > std::abs(old);
    if (whole) {
        if (deeper) {
            squashPulse(d, L >= 1 ? -0.5 : 0.5);
            if (std::abs(L) == 3) {
                fingerDot(d, {1, 0});
                fingerDot(d, {-1, 0});
            }
        }
        fingerFace(d);
    } else {
        if (deeper && std::abs(L) == 3) fingerDot(d, {1, 0});
        partFingerFace(d);
    }
}

void twistChanged(Dir& d, double x)
{
    if (!d.fingering || !std::isfinite(x)) return;
    // A face that isn't lively turns by at most 0.2 either way, but the level below still follows
    // the full x.
    const double b = d.lively ? x : std::clamp(x, -0.2, 0.2);
    if (!d.fingerPart) {
        to(d.twist, b, 0.45, 0.9);
    } else {
        to(d.partTwist, b, 0.45, 0.9);
        // Twisting the nose drags the head along by 0.3 of the amount, up to 0.5: x = 1 tilts it
        // by 0.3, and x = 2 would give 0.6 but stops at 0.5.
        if (*d.fingerPart == kNosePart && d.lively) to(d.roll, std::clamp(0.3 * x, -0.5, 0.5), 0.18, 0.8);
    }
    const int old = d.twistLevel;
    const int L = nextTwistLevel(old, x);
    d.twistWay = x < 0 ? -1.0 : 1.0;
    if (L == old) return;
    if (L > old && L > 2) fingerDot(d, {d.twistWay, 0});
    d.twistLevel = L;
    if (d.fingerPart) partFingerFace(d);
    else fingerFace(d);
}

// Does nothing if the gesture has already ended, for example because overstretch took over. For
// the whole face a twist of 3 or 4 outranks any pinch, then pinches of 2 and 3 outrank a twist of
// 2. What is left is a light touch, answered with a grin and a blink.
void endFingers(Dir& d)
{
    if (!d.fingering) return;
    const int p = d.pinchLevel;
    const int t = d.twistLevel;
    if (d.fingerPart) {
        if (*d.fingerPart == kNosePart) noseFingerRelease(d, p, t);
        else mouthFingerRelease(d, p, t);
        return;
    }
    if (t > 2) return twistRelease(d, t == 4);
    if (p == 2) return stretchRelease(d);
    if (p == 3) return stretchSnapBack(d);
    if (p == -3) return squashSnapBack(d);
    if (p == -2) return squashRelease(d);
    if (t == 2) {
        beginMove(d, "wringRelease", 1.3, 0.6);
        to(d.zoom, 1, 0.4, 0.8);
        to(d.twist, 0, 0.45, 0.8);
        eyes(d, Eye::squint, 0.2, 0.7);
        mouth(d, Mouth::flat(0), 0.25, 0.8);
        cue(d, 0.55, [](Dir& dd) {
            eyes(dd, Eye::open, 0.25, 0.7);
            blinkBoth(dd, 0.075);
        });
        return;
    }
    beginMove(d, "touchRelease", 0.9, 1);
    to(d.zoom, 1, 0.38, 0.8);
    to(d.twist, 0, 0.4, 0.8);
    eyes(d, Eye::open, 0.2, 0.7);
    mouth(d, Mouth::grin(), 0.25, 0.6);
    cue(d, 0.3, [](Dir& dd) { blinkBoth(dd, 0.075); });
}

} // namespace tarvik::SmileMoves
