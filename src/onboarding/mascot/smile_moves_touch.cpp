/*
 * Handles touches on the mascot: pressing, rubbing, and picking it up to drag it. poke records the
 * press in the shared Dir, and releasePress or cancelPress undoes it; rub counts repeats in the
 * same zone and picks a different answer as they add up. Dragging runs as grab, then drag for each
 * new offset, then letGo, with grabbed guarding the last two. If drag carries the face past the
 * ceiling the power flickers, and letGo then has to play a way back down.
 */
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"

#include <cmath>

namespace tarvik::SmileMoves {

namespace {

// Drops the press and the forced hold, including the pending onRelease, so its ending will not
// play. pressed, heldZone and grabbed are not touched.
void clearPressState(Dir& d)
{
    d.heldSince.reset();
    d.holdLevel = 0;
    d.onRelease = nullptr;
    d.squeezing = d.forced = d.forceSpent = false;
    d.forceLevel = d.pressLevel = 0;
    to(d.push, 0, 0.3, 0.5);
}

void touchRubStart(Dir& d, const char* name, double duration, double gaze)
{
    beginMove(d, name, duration, gaze);
    d.rubbing = true;
    // The rub is tied to the zone that is hovered as it begins; rubEyeAgain does not set tether.
    d.tether = d.hoverZone;
}

void rubEye(Dir& d, int i)
{
    const double s = sideOf(i);
    touchRubStart(d, "rubEye", 1.1, 0.4);
    eye(d, i, Eye::closed, 0.1, 1.0);
    eye(d, 1 - i, Eye::squint, 0.2, 0.7);
    mouth(d, Mouth::flat(10 * s), 0.25, 0.75);
    if (d.lively) {
        to(d.yaw, 0.2 * s, 0.35, 0.6);
        to(d.pitch, -0.06, 0.35, 0.6);
        to(d.roll, -0.1 * s, 0.35, 0.6);
        to(d.x, 26 * s, 0.35, 0.6);
    }
}

void rubEyeAgain(Dir& d)
{
    beginMove(d, "rubEyeAgain", 1.4, 0.4);
    d.rubbing = true;
    SmileBehaviour::addAnger(d, 1.1);
    eyes(d, Eye::wince, 0.12, 0.5);
    mouth(d, Mouth::zigzag(), 0.2, 0.6);
    yawKick(d, 8);
    cue(d, 0.45, [](Dir& dd) { yawKick(dd, -6); });
    cue(d, 0.9, [](Dir& dd) {
        eyes(dd, Eye::angry, 0.2, 0.6);
        mouth(dd, Mouth::frown(), 0.25, 0.6);
    });
}

void rubNose(Dir& d)
{
    touchRubStart(d, "rubNose", 1.1, 1);
    to(d.cross, 12, 0.2, 0.6);
    eyes(d, Eye::squint, 0.2, 0.7);
    mouth(d, Mouth::flat(0), 0.25, 0.75);
    to(d.noseRoll, 0, 0.18, 0.2);
    kick(d.noseRoll, 7);
    for (const auto& [at, v] : {std::pair{0.25, -6.0}, std::pair{0.5, 6.0}}) {
        cue(d, at, [v](Dir& dd) {
            to(dd.noseRoll, 0, 0.18, 0.2);
            kick(dd.noseRoll, v);
        });
    }
    cue(d, 0.75, [](Dir& dd) {
        to(dd.cross, 0, 0.3, 0.7);
        eyes(dd, Eye::open, 0.25, 0.7);
    });
}

void rubMouth(Dir& d)
{
    touchRubStart(d, "rubMouth", 1.1, 1);
    eyes(d, Eye::wide, 0.15, 0.5);
    to(d.tremble, 3, 0.15, 1.0);
    for (int k = 0; k < 6; ++k) {
        cue(d, 0.11 * k, [k](Dir& dd) { mouth(dd, k % 2 == 0 ? Mouth::zigzag() : Mouth::oh(), 0.09, 0.55); });
    }
    cue(d, 0.7, [](Dir& dd) {
        to(dd.tremble, 0, 0.15, 1.0);
        mouth(dd, Mouth::smirk(), 0.25, 0.6);
        eyes(dd, Eye::open, 0.25, 0.7);
    });
}

void rubCrown(Dir& d)
{
    touchRubStart(d, "rubCrown", 1.3, 1);
    SmileBehaviour::addHearts(d, 1);
    eyes(d, Eye::caret, 0.2, 0.7);
    mouth(d, Mouth::grin(), 0.3, 0.6);
    to(d.glow, 1.2, 0.4, 1.0);
    if (d.lively) to(d.roll, 0.07, 0.4, 0.6);
    cue(d, 0.5, [](Dir& dd) {
        if (dd.lively) to(dd.roll, -0.07, 0.5, 0.6);
    });
}

void rubCrownLong(Dir& d)
{
    touchRubStart(d, "rubCrownLong", 2.3, 0.2);
    SmileBehaviour::addHearts(d, 3);
    eyes(d, Eye::closed, 0.25, 0.8);
    mouth(d, Mouth::grin(), 0.3, 0.6);
    to(d.glow, 1.35, 0.6, 1.0);
    to(d.wash, 1, 0.6, 1.0);
    if (d.lively) {
        to(d.y, -55, 0.7, 0.75);
        to(d.pitch, 0.14, 0.7, 0.8);
        to(d.roll, 0.1, 0.9, 0.6);
    }
    cue(d, 1.0, [](Dir& dd) {
        if (dd.lively) to(dd.roll, -0.1, 0.9, 0.6);
    });
    cue(d, 1.8, [](Dir& dd) {
        if (dd.lively) {
            to(dd.y, 0, 0.45, 0.45);
            to(dd.pitch, 0, 0.4, 0.6);
            to(dd.roll, 0, 0.4, 0.6);
        }
        eyes(dd, Eye::caret, 0.2, 0.7);
    });
}

void rubChin(Dir& d, bool pleased)
{
    touchRubStart(d, pleased ? "rubChinPleased" : "rubChin", 1.5, 0.2);
    if (pleased) SmileBehaviour::addNotes(d);
    eyes(d, Eye::closed, 0.18, 0.8);
    mouth(d, Mouth::grin(), 0.3, 0.6);
    if (d.lively) to(d.pitch, -0.3, 0.3, 0.6);
    // Seven small hops 0.12 apart, the last at 0.72, so they are over before the chin tilt ends at
    // 1.1.
    for (int k = 0; k < 7; ++k) {
        cue(d, 0.12 * k, [](Dir& dd) {
            if (!dd.lively) return;
            to(dd.y, 0, 0.42, 0.5);
            kick(dd.y, 380);
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 0.7);
        });
    }
    cue(d, 1.1, [](Dir& dd) {
        if (dd.lively) to(dd.pitch, 0, 0.4, 0.6);
        eyes(dd, Eye::caret, 0.2, 0.7);
    });
}

// Flickers the power and queues itself again for as long as dark is set. Clearing dark is the way
// to stop it: the next run returns without queuing another. An r under 0.18 picks the brighter
// range, 0.7 to 0.95.
void powerFlicker(Dir& d)
{
    if (!d.dark) return;
    const double r = U(d, 0, 1);
    to(d.power, r < 0.18 ? U(d, 0.7, 0.95) : U(d, 0.14, 0.36), 0.045, 1.0);
    cue(d, U(d, 0.07, 0.28), powerFlicker);
}

// Called from drag, inside the running grab move, so it reports its name without a new beginMove.
// lively is not checked because grab refuses a face that is not lively.
void goUnder(Dir& d)
{
    d.seam().report(d, "goUnder");
    eyes(d, Eye::wince, 0.06, 0.5);
    mouth(d, Mouth::zigzag(), 0.12, 0.6);
    kick(d.squash, 2.4);
    // Must come first: powerFlicker does nothing while dark is false.
    d.dark = true;
    powerFlicker(d);
    SmileBehaviour::addSparks(d, 4, {d.x.value, d.ceiling}, -M_PI / 2, 1.2, 300, 650);
    cue(d, 0.4, [](Dir& dd) {
        // The face may have been let go or pulled back down in the meantime.
        if (!dd.grabbed || !dd.under) return;
        eyes(dd, Eye::wide, 0.15, 0.5);
        to(dd.lookX, 0, 0.25, 0.85);
        to(dd.lookY, -11, 0.25, 0.85);
        to(dd.tremble, 2, 0.4, 1.0);
    });
}

void returnFromUnder(Dir& d)
{
    // Where the face was let go, read before the new move starts. The tugs below are measured from
    // sy, and the sparks at 2.0 start at sx.
    const double sx = d.x.value;
    const double sy = d.y.value;
    beginMove(d, "returnFromUnder", 3.9, 0);
    d.dark = true;
    powerFlicker(d);
    to(d.y, sy, 0.1, 1.0);
    to(d.x, sx, 0.1, 1.0);
    to(d.roll, 0, 0.3, 0.6);
    to(d.squash, 0, 0.3, 0.5);
    eyes(d, Eye::wide, 0.15, 0.5);
    mouth(d, Mouth::flat(0), 0.25, 0.8);
    to(d.lookX, 0, 0.25, 0.85);
    to(d.lookY, -11, 0.25, 0.85);
    cue(d, 0.5, [](Dir& dd) {
        eyes(dd, Eye::wince, 0.1, 0.5);
        mouth(dd, Mouth::zigzag(), 0.15, 0.6);
        to(dd.tremble, 3, 0.3, 1.0);
    });
    // Three tugs downward at 0.75, 1.25 and 1.75, to 34, 44 and 54 below sy, with roll changing
    // sides each time. The first two go back up to sy; the third does not, since the face breaks
    // free at 2.0.
    for (int k = 0; k < 3; ++k) {
        const double sigma = k % 2 == 0 ? 1.0 : -1.0;
        cue(d, 0.75 + 0.5 * k, [sy, k, sigma](Dir& dd) {
            to(dd.y, (sy - 34) - 10 * k, 0.2, 0.6);
            to(dd.roll, 0.13 * sigma, 0.2, 0.6);
            SmileBehaviour::spawn(dd, {.kind = SmileProp::Kind::dot, .position = {215 * sigma, 110},
                                       .velocity = {220 * sigma, 200}, .drag = 2, .scale = 0.45, .liftFrom = 0.3,
                                       .life = 0.55, .gravity = 1500});
        });
        if (k < 2) {
            cue(d, 1.0 + 0.5 * k, [sy](Dir& dd) {
                to(dd.y, sy, 0.12, 0.45);
                kick(dd.squash, 1.2);
            });
        }
    }
    cue(d, 2.0, [sx](Dir& dd) {
        SmileBehaviour::addSparks(dd, 5, {sx, dd.ceiling}, -M_PI / 2, 1.3, 350, 750);
        // Ends the flicker, so the power set on the next line stays.
        dd.dark = false;
        to(dd.power, 1, 0.05, 1.0);
        flash(dd, 1.4, 0.12);
        to(dd.tremble, 0, 0.1, 1.0);
        eyes(dd, Eye::wide, 0.1, 0.5);
        mouth(dd, Mouth::oh(), 0.12, 0.55);
        to(dd.lookX, 0, 0.3, 0.85);
        to(dd.lookY, 0, 0.3, 0.85);
        to(dd.y, 0, 0.5, 0.3);
        to(dd.x, 0, 0.5, 0.45);
        to(dd.roll, 0, 0.5, 0.35);
    });
    cue(d, 2.26, [](Dir& dd) {
        if (dd.lively) {
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 2.4);
        }
        eyes(dd, Eye::wince, 0.07, 0.5);
    });
    cue(d, 2.8, [](Dir& dd) {
        SmileBehaviour::addAnger(dd, 0.8);
        eyes(dd, Eye::angry, 0.16, 0.5);
        mouth(dd, Mouth::frown(), 0.25, 0.6);
        to(dd.lookX, 0, 0.25, 0.85);
        to(dd.lookY, -11, 0.25, 0.85);
        if (dd.lively) to(dd.pitch, -0.16, 0.35, 0.7);
    });
}

} // namespace

// clearPressState runs even if the poke is then refused, so an older press cannot leave a hold
// behind. After that there are two kinds of refusal: a locked, dozing or non-interactive face
// ignores the poke, while a busy one records it and dims its glow but keeps its current
// expression.
void poke(Dir& d, Zone zone)
{
    clearPressState(d);
    if (!d.interactive || d.dozing || d.time < d.lockedUntil) return;
    d.heldSince = d.time;
    d.heldZone = zone;
    d.pressed = true;
    d.squeezing = true;
    to(d.glow, 0.82, 0.1, 1.0);
    if (d.lively) to(d.z, -90, 0.16, 0.7);
    if (d.time < d.busyUntil) return;
    d.seam().report(d, "poke");
    // Used as an eye index and as 1 - i, so side must be 0 or 1.
    const int i = zone.side;
    const double s = sideOf(i);
    switch (zone.where) {
    case Zone::Case::eye:
        eye(d, i, Eye::closed, 0.08, 1.0);
        eye(d, 1 - i, Eye::wide, 0.12, 0.5);
        if (d.lively) to(d.yaw, 0.14 * s, 0.2, 0.6);
        break;
    case Zone::Case::cheek:
        eye(d, i, Eye::squint, 0.1, 0.7);
        mouth(d, Mouth::flat(12 * s), 0.15, 0.7);
        if (d.lively) {
            to(d.x, 38 * s, 0.16, 0.55);
            to(d.roll, -0.1 * s, 0.18, 0.55);
        }
        break;
    case Zone::Case::nose:
        to(d.nosePop, 0.7, 0.12, 0.55);
        to(d.cross, 13, 0.14, 0.6);
        break;
    case Zone::Case::mouth:
        mouth(d, Mouth::sleep(46), 0.12, 0.6);
        eyes(d, Eye::wide, 0.12, 0.5);
        to(d.lookX, 0, 0.25, 0.85);
        to(d.lookY, 8, 0.25, 0.85);
        break;
    case Zone::Case::crown:
        eyes(d, Eye::squint, 0.12, 0.7);
        if (d.lively) {
            to(d.y, -30, 0.16, 0.55);
            to(d.pitch, 0.1, 0.2, 0.6);
        }
        break;
    case Zone::Case::chin:
        eyes(d, Eye::wide, 0.12, 0.5);
        if (d.lively) {
            to(d.pitch, -0.16, 0.18, 0.55);
            to(d.y, 22, 0.16, 0.55);
        }
        break;
    }
}

// Sends the springs that poke moved back to their resting values; eye and mouth shapes are not
// reset here. The pressed check makes a second call do nothing.
void releasePress(Dir& d)
{
    if (!d.pressed) return;
    d.pressed = false;
    to(d.glow, 1, 0.2, 1.0);
    to(d.nosePop, 1, 0.3, 0.3);
    to(d.cross, 0, 0.3, 0.7);
    to(d.lookX, 0, 0.3, 0.85);
    to(d.lookY, 0, 0.3, 0.85);
    if (d.lively) {
        to(d.z, 0, 0.35, 0.4);
        to(d.x, 0, 0.4, 0.5);
        to(d.y, 0, 0.4, 0.5);
        to(d.squash, 0, 0.35, 0.45);
        for (Dir::Spring* s : {&d.yaw, &d.pitch, &d.roll}) to(*s, 0, 0.4, 0.6);
    }
}

void cancelPress(Dir& d)
{
    // Read first, because clearPressState empties heldSince.
    const bool holding = d.heldSince.has_value() || d.grabbed;
    clearPressState(d);
    releasePress(d);
    if (d.grabbed) {
        d.grabbed = false;
        d.under = false;
        d.dark = false;
        to(d.power, 1, 0.2, 1.0);
    }
    // A hold or grab move has no end of its own: without its release it would keep the
    // face busy for good.
    if (holding && !std::isfinite(d.busyUntil)) {
        d.cues.clear();
        settle(d);
    }
}

void rub(Dir& d, Zone zone)
{
    int streak = 1;
    // A repeat counts when the zone is the same and less than 2.6 has passed since the last rub.
    // Eye rubs at 0, 2 and 4 give streaks of 1, 2 and 3; with a gap of 3 the count starts again at
    // 1.
    if (d.rubZone && *d.rubZone == zone) streak = d.time - d.rubbedAt < 2.6 ? d.rubStreak + 1 : 1;
    d.rubStreak = streak;
    d.rubZone = zone;
    d.rubbedAt = d.time;
    const int i = zone.side;
    switch (zone.where) {
    case Zone::Case::eye:
        if (streak == 1) {
            rubEye(d, i);
        } else if (streak == 2) {
            rubEyeAgain(d);
        } else {
            // Back to 0, so the next rub counts as 1 and the series starts over. Cheek, crown and
            // chin have no such reset and stay at their stronger answer while the rubbing goes on.
            d.rubStreak = 0;
            d.annoyance = 2;
            pokeEye(d, i);
        }
        break;
    case Zone::Case::cheek:
        rubCheek(d, i, streak >= 3);
        break;
    case Zone::Case::nose:
        if (streak == 1) {
            rubNose(d);
        } else {
            d.rubStreak = 0;
            sneeze(d);
        }
        break;
    case Zone::Case::mouth:
        if (streak == 1) {
            rubMouth(d);
        } else {
            d.rubStreak = 0;
            mouthChomp(d);
        }
        break;
    case Zone::Case::crown:
        if (streak >= 3) rubCrownLong(d);
        else rubCrown(d);
        break;
    case Zone::Case::chin:
        rubChin(d, streak >= 2);
        break;
    }
}

void rubCheek(Dir& d, int i, bool pleased)
{
    // Points towards the rubbed cheek, at negative x for side 0. The face leans into the rub, to
    // -34, where a hard press moves it away.
    const double e = i == 0 ? -1.0 : 1.0;
    touchRubStart(d, pleased ? "rubCheekPleased" : "rubCheek", 1.5, 0.3);
    if (pleased) {
        SmileBehaviour::addHearts(d, 2);
        eyes(d, Eye::caret, 0.2, 0.7);
        mouth(d, Mouth::grin(), 0.3, 0.6);
        to(d.glow, 1.25, 0.4, 1.0);
    } else {
        eye(d, i, Eye::caret, 0.18, 0.7);
        mouth(d, Mouth::smirk(), 0.3, 0.6);
    }
    if (d.lively) {
        to(d.x, 34 * e, 0.4, 0.6);
        to(d.roll, -0.2 * e, 0.4, 0.55);
    }
    cue(d, 0.5, [e](Dir& dd) {
        if (dd.lively) to(dd.roll, -0.12 * e, 0.3, 0.5);
    });
    cue(d, 0.8, [e](Dir& dd) {
        if (dd.lively) to(dd.roll, -0.2 * e, 0.3, 0.5);
    });
}

// Returns false and changes nothing when the face may not be picked up. The move has no end of its
// own, so a true result must be followed by letGo or cancelPress.
bool grab(Dir& d)
{
    if (!d.lively || !d.interactive || d.dozing || d.time < d.lockedUntil) return false;
    beginMove(d, "grab", INFINITY, 0.3);
    d.squeezing = d.forced = d.forceSpent = false;
    d.forceLevel = d.pressLevel = 0;
    to(d.push, 0, 0.3, 0.5);
    d.heldSince.reset();
    d.grabbed = true;
    d.under = false;
    d.shaken = 0;
    to(d.tremble, 0, 0.1, 1.0);
    to(d.squash, -0.1, 0.3, 0.6);
    to(d.pitch, 0, 0.3, 0.7);
    eyes(d, Eye::wide, 0.15, 0.5);
    mouth(d, Mouth::oh(), 0.2, 0.55);
    to(d.glow, 1.15, 0.2, 1.0);
    to(d.wash, 0.8, 0.4, 1.0);
    return true;
}

void drag(Dir& d, SmileVec2 o)
{
    if (!d.grabbed || !o.isFinite()) return;
    const double L = o.length();
    // The face follows the offset with growing resistance and stays within 300. An offset of 150
    // moves it by about 72. The L check avoids dividing by zero.
    const SmileVec2 disp = L > 0 ? o * (300 * std::tanh(((1 - std::exp(-L / 150)) * 45 + 0.3 * L) / 300) / L)
                                 : SmileVec2{};
    // Adds the distance from the current target on both axes, so a step of 30 and 40 adds 70. It
    // must run before x and y get their new values below; letGo compares the sum with 2600.
    d.shaken += std::abs(disp.y - d.y.target) + std::abs(disp.x - d.x.target);
    to(d.x, disp.x, 0.07, 1.0);
    to(d.y, disp.y, 0.07, 1.0);
    // No ceiling known (or none that is a number): nothing to go under.
    const double ceiling = std::isnan(d.ceiling) ? INFINITY : d.ceiling;
    // Going under starts above 0 and ends below -30, which stops flutter at the edge. With a
    // ceiling of 400, that is a disp.y over 222 to enter and under 192 to leave.
    const double e = disp.y + 178 - ceiling;
    if (e > 0 && !d.under) {
        d.under = true;
        goUnder(d);
        return;
    }
    if (e < -30 && d.under) {
        d.under = false;
        d.dark = false;
        to(d.power, 1, 0.06, 1.0);
        cue(d, 0.07, [](Dir& dd) { to(dd.power, 0.45, 0.04, 1.0); });
        cue(d, 0.14, [](Dir& dd) { to(dd.power, 1, 0.1, 1.0); });
        to(d.tremble, 0, 0.15, 1.0);
        to(d.lookX, 0, 0.3, 0.85);
        to(d.lookY, 0, 0.3, 0.85);
        eyes(d, Eye::wide, 0.15, 0.5);
        mouth(d, Mouth::oh(), 0.2, 0.55);
    }
}

void letGo(Dir& d)
{
    if (!d.grabbed) return;
    d.grabbed = false;
    // under is checked before the shake, so a face let go past the ceiling takes the long way back
    // however much it was shaken.
    if (d.under) {
        d.under = false;
        returnFromUnder(d);
        return;
    }
    const bool shook = d.shaken > 2600;
    beginMove(d, shook ? "letGoDizzy" : "letGo", shook ? 2.4 : 1.4, 1);
    to(d.x, 0, 0.55, 0.32);
    to(d.y, 0, 0.55, 0.32);
    to(d.roll, 0, 0.6, 0.4);
    to(d.squash, 0, 0.4, 0.4);
    if (shook) {
        dizzy(d, 1.3);
    } else {
        eyes(d, Eye::open, 0.25, 0.7);
        mouth(d, Mouth::flat(0), 0.3, 0.8);
        cue(d, 0.5, [](Dir& dd) {
            blinkBoth(dd, 0.075);
            mouth(dd, Mouth::grin(), 0.3, 0.6);
        });
    }
}

} // namespace tarvik::SmileMoves
