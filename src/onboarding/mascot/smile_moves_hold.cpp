/*
 * Escalates the mascot face's reactions while a press is held or the pointer lingers on a zone.
 * escalateHoldAndDwell compares the elapsed time with the tables below and raises a level in Dir,
 * then reactToHold or reactToDwell picks what to play. Hold poses start through holdOpening with
 * no end time and store an onRelease handler, which plays a finite move once the press ends. Moves
 * are built from spring targets, kicks and cues timed from the start of the move. The state lives
 * in Dir, and spring changes to the body are mostly made only when lively is set.
 */
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"

#include <cmath>

namespace tarvik::SmileMoves {

namespace {

// Indexed by the current holdLevel, so entry 0 is the wait before level 1 and entry 3 is when a
// hold already at level 3 may end in spinAway or faint. Both tables must stay in ascending order.
constexpr double kHoldAt[] = {0.35, 1.5, 3.0, 4.8};
// Indexed by dwellLevel and compared with dwellFor, which pauses during short absences, unlike the
// hold time, which is taken straight from the clock.
constexpr double kDwellAt[] = {2.6, 5.5, 9.0, 12.5};

// move (∞, g); relaxFace; lively: z → −60 (0.3, 0.7)
void holdOpening(Dir& d, const char* name, double gaze)
{
    // An infinite length means the pose does not run out by itself. Callers set onRelease after
    // this call, and that handler is the way out of the pose when the press ends.
    beginMove(d, name, INFINITY, gaze);
    relaxFace(d);
    if (d.lively) to(d.z, -60, 0.3, 0.7);
}

void holdDot(Dir& d, SmileVec2 at, SmileVec2 velocity, double drag, double gravity, double scale, double life)
{
    SmileBehaviour::spawn(d, {.kind = SmileProp::Kind::dot, .position = at, .velocity = velocity, .drag = drag,
                              .scale = scale, .liftFrom = 0.3, .life = life, .gravity = gravity});
}

// Plays after a light press on an eye. The caller passes s as the sign for side i, so the mouth
// offset of 10 * s mirrors between the two sides.
void eyePressRelease(Dir& d, int i, double s)
{
    beginMove(d, "eyePressRelease", 1.3, 1);
    eye(d, i, Eye::open, 0.2, 0.7);
    blinkEye(d, i, 0.08);
    // The index is captured by value because the cue runs after this function has returned.
    cue(d, 0.2, [i](Dir& dd) { blinkEye(dd, i, 0.08); });
    yawKick(d, 7);
    mouth(d, Mouth::flat(10 * s), 0.3, 0.75);
}

void mouthPop(Dir& d)
{
    beginMove(d, "mouthPop", 1.3, 1);
    mouth(d, Mouth::oh(), 0.12, 0.55);
    if (d.lively) {
        // The target stays 0 while the kick supplies the movement, so the squash is a passing
        // bounce and not a new resting shape.
        to(d.squash, 0, 0.32, 0.4);
        kick(d.squash, 1.6);
    }
    // lively is read again when the cue runs, not captured at the start, so the second bounce
    // follows the setting at that moment.
    cue(d, 0.35, [](Dir& dd) {
        if (!dd.lively) return;
        to(dd.squash, 0, 0.32, 0.4);
        kick(dd.squash, 1.1);
    });
    cue(d, 0.7, [](Dir& dd) { mouth(dd, Mouth::smirk(), 0.3, 0.6); });
}

void crownSpringUp(Dir& d)
{
    beginMove(d, "crownSpringUp", 1.2, 1);
    if (d.lively) {
        to(d.squash, 0, 0.32, 0.4);
        kick(d.squash, -2);
        // The light crown press sent pitch to 0.12 and y to -45. Both return to 0 here, and the
        // positive kick on y pushes the same way as that return.
        to(d.pitch, 0, 0.4, 0.5);
        to(d.y, 0, 0.42, 0.5);
        kick(d.y, 900);
    }
    eyes(d, Eye::wide, 0.12, 0.5);
    cue(d, 0.5, [](Dir& dd) {
        mouth(dd, Mouth::grin(), 0.25, 0.55);
        openEyes(dd);
    });
}

// The stronger counterpart of crownSpringUp, played after a deep press that sent y to -85. It
// doubles the kick on y from 900 to 1800 and adds a wince at 0.6 before the grin.
void crownLaunch(Dir& d)
{
    beginMove(d, "crownLaunch", 1.9, 0);
    eyes(d, Eye::wide, 0.12, 0.5);
    if (d.lively) {
        to(d.pitch, 0, 0.4, 0.5);
        to(d.squash, 0, 0.32, 0.4);
        kick(d.squash, -2.5);
        to(d.y, 0, 0.42, 0.5);
        kick(d.y, 1800);
    }
    cue(d, 0.6, [](Dir& dd) {
        eyes(dd, Eye::wince, 0.1, 0.5);
        mouth(dd, Mouth::zigzag(), 0.2, 0.6);
        yawKick(dd, 9);
    });
    cue(d, 1.3, [](Dir& dd) { blinkToMouth(dd, Mouth::grin(), 0.25, 0.55); });
}

void chinDrop(Dir& d)
{
    beginMove(d, "chinDrop", 1.6, 1);
    eyes(d, Eye::wide, 0.12, 0.5);
    // The deep chin press moves the look springs without checking lively, so they are brought back
    // without that check too.
    to(d.lookX, 0, 0.3, 0.85);
    to(d.lookY, 0, 0.3, 0.85);
    if (d.lively) {
        to(d.y, 0, 0.45, 0.32);
        to(d.squash, 0, 0.4, 0.5);
    }
    // This is the landing. It is timed by the clock and not by where y has got to, so a change to
    // the fall's spring settings above means retiming the 0.24.
    cue(d, 0.24, [](Dir& dd) {
        if (dd.lively) {
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 2.6);
        }
        eyes(dd, Eye::wince, 0.07, 0.5);
        mouth(dd, Mouth::zigzag(), 0.15, 0.6);
    });
    cue(d, 0.9, [](Dir& dd) { blinkToMouth(dd, Mouth::flat(0), 0.3, 0.8); });
}

void noseBoop(Dir& d)
{
    beginMove(d, "noseBoop", 1.2, 1);
    SmileBehaviour::spawn(d, {.kind = SmileProp::Kind::plus, .position = {95, 55}, .velocity = {160, 120}, .drag = 4,
                              .scale = 0.6, .liftFrom = 0.3, .spin = 4, .life = 0.55});
    kick(d.nosePop, 14);
    mouth(d, Mouth::smirk(), 0.3, 0.6);
    eyes(d, Eye::open, 0.25, 0.7);
    to(d.noseRoll, 0, 0.18, 0.2);
    kick(d.noseRoll, 6);
}

void braceRelease(Dir& d)
{
    beginMove(d, "braceRelease", 1.4, 1);
    mouth(d, Mouth::oh(), 0.12, 0.55);
    eyes(d, Eye::wide, 0.14, 0.5);
    if (d.lively) {
        to(d.squash, 0, 0.32, 0.4);
        kick(d.squash, 2.2);
    }
    // With k at -1, 0 and 1 the dots start at x = -40, 0 and 40 with sideways speeds of -160, 0
    // and 160, so they fan outwards from the middle.
    for (int k = -1; k <= 1; ++k) holdDot(d, {40.0 * k, -150}, {160.0 * k, -420}, 3, 0, 0.5, 0.6);
    cue(d, 0.4, [](Dir& dd) {
        if (!dd.lively) return;
        to(dd.squash, 0, 0.32, 0.4);
        kick(dd.squash, 1.2);
    });
    cue(d, 0.75, [](Dir& dd) {
        mouth(dd, Mouth::smirk(), 0.3, 0.6);
        openEyes(dd);
    });
}

// One of the level 1 hold poses, not tied to the pressed zone. The positive squash kick in
// braceRelease answers the -0.09 squash held here.
void braceShut(Dir& d)
{
    holdOpening(d, "braceShut", 0.3);
    eyes(d, Eye::closed, 0.15, 0.8);
    mouth(d, Mouth::sleep(46), 0.2, 0.7);
    to(d.glow, 0.85, 0.4, 1.0);
    if (d.lively) {
        to(d.squash, -0.09, 0.5, 0.7);
        to(d.tremble, 1.5, 1.2, 1.0);
    }
    d.onRelease = braceRelease;
}

void flickerRelease(Dir& d)
{
    beginMove(d, "flickerRelease", 1.5, 1);
    // The origin uses the springs' current values, not their targets, so the sparks start from
    // where the face is at this moment, even in mid-movement.
    SmileBehaviour::addSparks(d, 6, {d.x.value, d.y.value + 60}, M_PI / 2, M_PI, 500, 1100);
    flash(d, 1.5, 0.12);
    eye(d, 0, Eye::tall, 0.2, 0.55);
    eye(d, 1, Eye::dot, 0.2, 0.55);
    mouth(d, Mouth::zigzag(), 0.2, 0.6);
    yawKick(d, 9);
    cue(d, 0.9, [](Dir& dd) { blinkToMouth(dd, Mouth::flat(0), 0.3, 0.8); });
}

void flickerWince(Dir& d)
{
    holdOpening(d, "flickerWince", 0.3);
    if (d.lively) to(d.tremble, 6, 0.3, 1.0);
    eyes(d, Eye::wince, 0.12, 0.5);
    mouth(d, Mouth::zigzag(), 0.2, 0.6);
    // Queues 60 glow steps 0.08 apart, the last at 59 * 0.08 = 4.72. Even steps go to 1.5 and odd
    // ones to a random level from 0.3 up to 0.8, drawn when the cue runs. Step 59 is odd, so a
    // long hold is left at a dim level.
    for (int k = 0; k < 60; ++k) {
        cue(d, 0.08 * k, [k](Dir& dd) {
            to(dd.glow, k % 2 == 0 ? 1.5 : dd.random().uniformHalfOpen(0.3, 0.8), 0.04, 1.0);
        });
    }
    d.onRelease = flickerRelease;
}

void dimRelease(Dir& d)
{
    beginMove(d, "dimRelease", 1.8, 1);
    // The glow stutters before it catches: 0.9 at once, 0.1 at 0.07, then 1.5 at 0.16.
    for (const auto& [at, level] : {std::pair{0.0, 0.9}, std::pair{0.07, 0.1}, std::pair{0.16, 1.5}}) {
        cue(d, at, [level](Dir& dd) { to(dd.glow, level, 0.04, 1.0); });
    }
    // Shares its time with the brightest glow step, so the startled face appears together with the
    // flare. Keep the two 0.16 values equal.
    cue(d, 0.16, [](Dir& dd) {
        SmileBehaviour::addExclaim(dd, 0.9);
        to(dd.wash, 1, 0.2, 1.0);
        eyes(dd, Eye::wide, 0.1, 0.5);
        mouth(dd, Mouth::oh(), 0.12, 0.55);
        if (dd.lively) {
            to(dd.y, 0, 0.42, 0.5);
            kick(dd.y, 1100);
        }
    });
    cue(d, 0.9, [](Dir& dd) {
        // The flare left the glow target at 1.5, so it is brought down to 1 here.
        to(dd.glow, 1, 0.4, 1.0);
        yawKick(dd, 7);
        blinkBoth(dd, 0.075);
    });
}

void dimDown(Dir& d)
{
    holdOpening(d, "dimDown", 0);
    eyes(d, Eye::closed, 0.3, 0.8);
    mouth(d, Mouth::flat(0), 0.3, 0.8);
    to(d.glow, 0.28, 1.0, 1.0);
    to(d.wash, 0.15, 1.0, 1.0);
    if (d.lively) {
        to(d.pitch, 0.2, 0.9, 0.8);
        to(d.roll, 0.09, 1.1, 0.8);
    }
    d.onRelease = dimRelease;
}

// Two stages: the face first goes to y = -30 with closed eyes and a slight pitch, then at 0.9 both
// springs return to 0 as the grin appears.
void sweatRelease(Dir& d)
{
    beginMove(d, "sweatRelease", 1.7, 0.4);
    eyes(d, Eye::closed, 0.2, 0.8);
    mouth(d, Mouth::oh(), 0.2, 0.6);
    if (d.lively) {
        to(d.y, -30, 0.6, 0.8);
        to(d.pitch, 0.12, 0.6, 0.8);
    }
    cue(d, 0.9, [](Dir& dd) {
        mouth(dd, Mouth::grin(), 0.3, 0.6);
        eyes(dd, Eye::caret, 0.2, 0.7);
        if (dd.lively) {
            to(dd.y, 0, 0.4, 0.45);
            to(dd.pitch, 0, 0.4, 0.6);
        }
    });
}

void sweatPanic(Dir& d)
{
    holdOpening(d, "sweatPanic", 0.3);
    if (d.lively) to(d.tremble, 2.5, 0.4, 1.0);
    eyes(d, Eye::wide, 0.15, 0.5);
    mouth(d, Mouth::zigzag(), 0.2, 0.6);
    // Dots alternate sides, with k = 0 at x = 215 and k = 1 at x = -215, each moving further out
    // on its own side. The last is due at 23 * 0.28 = 6.44, so a longer hold keeps the pose
    // without new dots.
    for (int k = 0; k < 24; ++k) {
        const double sigma = k % 2 == 0 ? 1.0 : -1.0;
        cue(d, 0.28 * k, [sigma](Dir& dd) { holdDot(dd, {215 * sigma, 130}, {220 * sigma, 260}, 2, 1500, 0.45, 0.6); });
    }
    d.onRelease = sweatRelease;
}

// L is the hold level, 1 to 3, and scales the pose. Level 1 gives y = -32, tremble 5.5 and glow
// 1.4, while level 3 gives y = -60, tremble 12.5 and glow 2.0. Sparks and the wince appear at
// level 3 alone.
void strain(Dir& d, int L)
{
    holdOpening(d, "strain", 0);
    if (d.lively) {
        to(d.y, -14.0 * L - 18, 0.6, 1.0);
        to(d.pitch, 0.1, 0.8, 1.0);
        to(d.tremble, 3.5 * L + 2, 0.5, 1.0);
    }
    to(d.glow, 0.3 * L + 1.1, 0.5, 1.0);
    to(d.wash, 1.0, 0.8, 1.0);
    eyes(d, L == 3 ? Eye::wince : Eye::squint, 0.3, 0.8);
    mouth(d, Mouth::flat(0), 0.3, 0.8);
    if (L == 3) {
        for (int k = 0; k < 10; ++k) {
            cue(d, 0.4 * k, [](Dir& dd) {
                const double u = U(dd, -150, 150);
                SmileBehaviour::addSparks(dd, 1, {dd.x.value + u, dd.y.value + 120}, M_PI / 2, M_PI, 300, 600);
            });
        }
    }
    // Dividing by 3.0 keeps the fraction, so levels 1, 2 and 3 pass about 0.33, 0.67 and 1 to
    // strainRelease. Integer division would turn the first two into 0.
    d.onRelease = [k = L / 3.0](Dir& dd) { strainRelease(dd, k); };
}

} // namespace

// Meant to be called repeatedly, with dt as the time since the last call. A call raises the hold
// by at most one level, so a hold first seen at 3.2 climbs through levels 1, 2 and 3 on successive
// calls. While a press is held, the dwell state is left untouched.
void escalateHoldAndDwell(Dir& d, double dt)
{
    if (d.heldSince) {
        // Grabbing stops the escalation but leaves heldSince alone, so the time spent grabbed
        // still counts towards the next level.
        if (d.grabbed) return;
        // A force press drives its own levels; the hold levels wait for it.
        if (d.forced) {
            if (d.forceLevel == 1 && d.time - d.forceSince >= 1.4) {
                d.forceLevel = 2;
                forcePress(d, d.heldZone, true);
            }
            return;
        }
        const double held = d.time - *d.heldSince;
        if (d.holdLevel < 3 && held >= kHoldAt[d.holdLevel]) {
            d.holdLevel += 1;
            reactToHold(d, d.heldZone, d.holdLevel);
        } else if (d.holdLevel == 3 && held >= kHoldAt[3]) {
            // Level 4 is set before the draw and whatever its result. Neither branch matches level
            // 4, so the 30 percent chance is taken once per hold and not on each later call.
            d.holdLevel = 4;
            if (d.random().uniformHalfOpen(0, 1) < 0.3) {
                if (d.random().coin()) spinAway(d);
                else faint(d);
                // An empty handler, so that letting go partway through spinAway or faint does not
                // start the release move of the level 3 pose.
                d.onRelease = [](Dir&) {};
            }
        }
        return;
    }

    std::optional<Zone> seen;
    // seen stays empty unless all these conditions hold, so dozing, being grabbed or losing lively
    // counts as the pointer having left.
    if (d.lively && d.interactive && !d.dozing && !d.grabbed) seen = d.hoverZone;
    const auto startDwell = [&d](Zone z) {
        d.dwellZone = z;
        d.dwellFor = 0;
        d.dwellAway = 0;
        d.dwellLevel = 0;
    };
    if (!seen) {
        if (!d.dwellZone) {
            d.dwellAway = 0;
            return;
        }
        // An absence of up to 0.3 is forgiven: dwellFor neither grows nor resets, and the dwell
        // resumes if the pointer returns to the same zone.
        d.dwellAway += dt;
        if (d.dwellAway > 0.3) {
            d.dwellZone.reset();
            d.dwellFor = d.dwellAway = 0;
            d.dwellLevel = 0;
        }
        return;
    }
    if (!d.dwellZone) {
        startDwell(*seen);
    } else if (*seen == *d.dwellZone) {
        d.dwellAway = 0;
    } else {
        // Time over another zone adds to the same counter as time off the face. For example, 0.2
        // off the face and then 0.15 over a new zone makes 0.35, which passes 0.3 and moves the
        // dwell to that zone.
        d.dwellAway += dt;
        if (d.dwellAway <= 0.3) return;
        startDwell(*seen);
    }
    // Time keeps adding up while another move is busy, so a level that falls due meanwhile plays
    // on the first call after busyUntil.
    d.dwellFor += dt;
    if (d.time < d.busyUntil) return;

    // A copy, so the tether and the tests below use the zone that triggered the reaction even if
    // reactToDwell changes dwellZone.
    const Zone z = *d.dwellZone;
    if (d.dwellLevel < 3 && d.dwellFor >= kDwellAt[d.dwellLevel]) {
        const bool coin = d.random().coin();
        const int level = d.dwellLevel + 1;
        // dwellFor and the new level are written back after reactToDwell, so the dwell carries on
        // from here whatever that call does to those fields.
        const double dwelt = d.dwellFor;
        reactToDwell(d, z, level, coin);
        d.dwellFor = dwelt;
        d.dwellLevel = level;
        d.tether = z;
        // At level 3 the tether is dropped for the mouth in either case, and for the nose, crown
        // and chin only when the coin passed to reactToDwell was true. Cheeks and eyes keep it.
        if (level == 3) {
            if (z.where == Zone::Case::mouth) d.tether.reset();
            else if (coin && (z.where == Zone::Case::nose || z.where == Zone::Case::crown
                              || z.where == Zone::Case::chin))
                d.tether.reset();
        }
        d.fidgeting = true;
    } else if (d.dwellLevel >= 3 && d.dwellFor >= kDwellAt[3]) {
        if (d.random().uniformHalfOpen(0, 1) < 0.3) {
            if (d.random().coin()) dozeOff(d);
            else hideAndPeek(d);
        }
        // The round restarts whether or not a move was played. Starting at -3 adds a rest, so the
        // next level 1 reaction needs 3 + 2.6 = 5.6 more of dwelling.
        d.dwellFor = -3;
        d.dwellLevel = 0;
    }
}

// Levels 1 and 2 choose by coin between a pose for the pressed zone and a general one, while level
// 3 has general poses only. Each level draws afresh, so one hold can mix both kinds. Level is
// tested before the coin, so level 3 makes no draw there.
void reactToHold(Dir& d, Zone zone, int level)
{
    if (level <= 2 && d.random().coin()) {
        pressPose(d, zone, level == 2);
        return;
    }
    const int b = d.random().randomInt(2);
    if (level == 1) {
        if (b == 0) braceShut(d);
        else strain(d, 1);
    } else if (level == 2) {
        if (b == 0) flickerWince(d);
        else strain(d, 2);
    } else if (b == 0) {
        dimDown(d);
    } else if (d.random().coin()) {
        sweatPanic(d);
    } else {
        strain(d, 3);
    }
}

// Poses the face for the pressed zone, with deep set at hold level 2. Each branch must end by
// setting its own onRelease, because the pose has no end time. The side matters only for cheeks
// and eyes, where s mirrors the signed targets.
void pressPose(Dir& d, Zone zone, bool deep)
{
    holdOpening(d, deep ? "pressPoseDeep" : "pressPose", 0.3);
    const int i = zone.side;
    const double s = sideOf(i);
    switch (zone.where) {
    case Zone::Case::cheek:
        if (!deep) {
            eye(d, i, Eye::squint, 0.1, 0.7);
            mouth(d, Mouth::flat(16 * s), 0.2, 0.7);
            if (d.lively) {
                to(d.x, 70 * s, 0.3, 0.6);
                to(d.roll, -0.16 * s, 0.3, 0.6);
            }
            d.onRelease = [i](Dir& dd) { cheekBounce(dd, i); };
        } else {
            eyes(d, Eye::wide, 0.14, 0.5);
            mouth(d, Mouth::oh(), 0.18, 0.55);
            if (d.lively) {
                to(d.x, 95 * s, 0.4, 0.6);
                to(d.yaw, 0.9 * s, 0.5, 0.6);
            }
            // The spin gets the index of the opposite side, whereas the light press above hands
            // cheekBounce the pressed side itself.
            d.onRelease = [i](Dir& dd) { cheekSpin(dd, 1 - i); };
        }
        break;
    case Zone::Case::eye: {
        // Indices are 0 and 1, so 1 - i is the eye that is not being pressed.
        const int o = 1 - i;
        eye(d, i, Eye::wince, 0.1, 0.5);
        if (!deep) {
            eye(d, o, Eye::angry, 0.16, 0.5);
            mouth(d, Mouth::frown(), 0.25, 0.6);
            if (d.lively) {
                to(d.yaw, 0.2 * s, 0.3, 0.6);
                to(d.pitch, 0, 0.3, 0.6);
                to(d.roll, -0.08 * s, 0.3, 0.6);
            }
            d.onRelease = [i, s](Dir& dd) { eyePressRelease(dd, i, s); };
        } else {
            SmileBehaviour::addAnger(d, 2.6);
            eye(d, o, Eye::closed, 0.12, 1.0);
            mouth(d, Mouth::zigzag(), 0.2, 0.6);
            if (d.lively) {
                to(d.yaw, 0.5 * s, 0.4, 0.6);
                to(d.pitch, -0.08, 0.4, 0.6);
                to(d.roll, -0.12 * s, 0.4, 0.6);
                to(d.tremble, 3.0, 0.4, 1.0);
            }
            d.onRelease = [i](Dir& dd) {
                // Set before the call so that annoyance is already 1 when pokeEye runs.
                dd.annoyance = 1;
                pokeEye(dd, i);
            };
        }
        break;
    }
    case Zone::Case::mouth:
        if (!deep) {
            eyes(d, Eye::wide, 0.14, 0.5);
            mouth(d, Mouth::sleep(46), 0.15, 0.7);
            to(d.lookX, 0, 0.3, 0.85);
            to(d.lookY, 8, 0.3, 0.85);
            d.onRelease = mouthPop;
        } else {
            eyes(d, Eye::angry, 0.16, 0.5);
            if (d.lively) to(d.tremble, 2.0, 0.3, 1.0);
            // No mouth shape is set before the loop, so the cue at time 0 provides the first one.
            // Even steps are zigzag and odd ones flat, with the last, k = 39, at 4.68.
            for (int k = 0; k < 40; ++k) {
                cue(d, 0.12 * k, [k](Dir& dd) { mouth(dd, k % 2 == 0 ? Mouth::zigzag() : Mouth::flat(0), 0.1, 0.55); });
            }
            d.onRelease = mouthChomp;
        }
        break;
    case Zone::Case::crown:
        mouth(d, Mouth::flat(0), 0.3, 0.8);
        if (!deep) {
            eyes(d, Eye::squint, 0.15, 0.7);
            if (d.lively) {
                // The offsets here and in the deep branch are what crownSpringUp and crownLaunch
                // undo, so retune each pair together.
                to(d.y, -45, 0.4, 0.7);
                to(d.pitch, 0.12, 0.4, 0.7);
            }
            d.onRelease = crownSpringUp;
        } else {
            eyes(d, Eye::closed, 0.15, 0.8);
            if (d.lively) {
                to(d.y, -85, 0.5, 0.75);
                to(d.pitch, 0.22, 0.5, 0.75);
                to(d.tremble, 3.0, 0.5, 1.0);
            }
            d.onRelease = crownLaunch;
        }
        break;
    case Zone::Case::chin:
        if (!deep) {
            eyes(d, Eye::closed, 0.15, 0.8);
            mouth(d, Mouth::smirk(), 0.25, 0.6);
            if (d.lively) {
                to(d.pitch, -0.3, 0.3, 0.6);
                to(d.y, 30, 0.3, 0.6);
            }
            d.onRelease = chinNod;
        } else {
            eyes(d, Eye::wide, 0.14, 0.5);
            mouth(d, Mouth::oh(), 0.18, 0.55);
            to(d.lookX, 0, 0.3, 0.85);
            to(d.lookY, 10, 0.3, 0.85);
            if (d.lively) {
                to(d.y, 95, 0.5, 0.6);
                to(d.squash, -0.15, 0.5, 0.6);
                to(d.tremble, 2.0, 0.5, 1.0);
            }
            d.onRelease = chinDrop;
        }
        break;
    case Zone::Case::nose:
        eyes(d, Eye::wide, 0.14, 0.5);
        to(d.cross, 16, 0.16, 0.6);
        if (!deep) {
            to(d.nosePop, 0.55, 0.15, 0.6);
            mouth(d, Mouth::oh(), 0.18, 0.55);
            to(d.glow, 1.25, 0.2, 1.0);
            d.onRelease = noseBoop;
        } else {
            to(d.nosePop, 0.45, 0.15, 0.6);
            // Must come after the shared wide eyes above, as the deep press ends on angry eyes.
            eyes(d, Eye::angry, 0.2, 0.5);
            if (d.lively) to(d.tremble, 2.5, 0.6, 1.0);
            // Steps alternate between an open mouth with a -0.5 squash kick and a sleep mouth with
            // a +0.5 kick, 0.34 apart. The last falls at 39 * 0.34 = 13.26.
            for (int k = 0; k < 40; ++k) {
                cue(d, 0.34 * k, [k](Dir& dd) {
                    mouth(dd, k % 2 == 0 ? Mouth::oh() : Mouth::sleep(46), 0.3, 0.7);
                    if (dd.lively) {
                        to(dd.squash, 0, 0.32, 0.4);
                        kick(dd.squash, k % 2 == 0 ? -0.5 : 0.5);
                    }
                });
            }
            d.onRelease = sneeze;
        }
        break;
    }
}

void spinAway(Dir& d)
{
    beginMove(d, "spinAway", 3.6, 0);
    relaxFace(d);
    // The lock ends at 3, together with the last cue, though the move itself runs to 3.6. faint
    // uses the same arrangement.
    d.lockedUntil = d.time + 3;
    eyes(d, Eye::wide, 0.12, 0.5);
    mouth(d, Mouth::oh(), 0.15, 0.55);
    to(d.glow, 0.7, 0.8, 1.0);
    if (d.lively) {
        to(d.z, -3400, 1.2, 1.0);
        // Six times pi is three whole turns, so an offset of that size leaves the face looking as
        // it does at yaw 0, and the next line brings yaw back to 0.
        jolt(d.yaw, -6 * M_PI);
        to(d.yaw, 0, 1.4, 1.0);
        to(d.roll, 0.3, 1.0, 0.8);
    }
    cue(d, 1.9, [](Dir& dd) {
        if (dd.lively) {
            to(dd.z, 0, 0.5, 0.42);
            to(dd.roll, 0, 0.5, 0.5);
        }
        eyes(dd, Eye::caret, 0.14, 0.6);
        mouth(dd, Mouth::grin(), 0.2, 0.55);
    });
    // Timed 0.35 after z starts back towards 0, so the flash and squash read as the arrival. Shift
    // both cues together.
    cue(d, 2.25, [](Dir& dd) {
        flash(dd, 1.7, 0.2);
        SmileBehaviour::addPlusPair(dd);
        if (dd.lively) {
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 2.6);
        }
    });
    cue(d, 3.0, openEyes);
}

void faint(Dir& d)
{
    beginMove(d, "faint", 4.0, 0.2);
    relaxFace(d);
    d.lockedUntil = d.time + 3;
    to(d.fade, 0.42, 0.7, 1.0);
    to(d.wash, 0.4, 0.7, 1.0);
    eyes(d, Eye::dot, 0.3, 0.7);
    mouth(d, Mouth::oh(), 0.3, 0.6);
    if (d.lively) to(d.y, 80, 1.4, 0.8);
    // One number drives both lean and drift: a = 0.14 gives roll 0.14 and x = 44.8, and a = -0.14
    // mirrors them. The third sway is smaller, with x = 32.
    for (const auto& [at, a] : {std::pair{0.0, 0.14}, std::pair{0.8, -0.14}, std::pair{1.6, 0.1}}) {
        cue(d, at, [a](Dir& dd) {
            if (!dd.lively) return;
            to(dd.roll, a, 0.9, 0.7);
            to(dd.x, 320 * a, 0.9, 0.7);
        });
    }
    // Waking is abrupt: fade returns with 0.06 where fading out used 0.7. The sway and the drop in
    // y are undone here, while the jump to z = 260 is undone by the next cue.
    cue(d, 2.4, [](Dir& dd) {
        to(dd.fade, 1, 0.06, 1.0);
        SmileBehaviour::addExclaim(dd, 0.9);
        flash(dd, 1.8, 0.15);
        eyes(dd, Eye::wide, 0.08, 0.5);
        mouth(dd, Mouth::zigzag(), 0.1, 0.6);
        if (dd.lively) {
            to(dd.z, 260, 0.14, 0.6);
            to(dd.x, 0, 0.2, 0.6);
            to(dd.y, 0, 0.2, 0.6);
            to(dd.roll, 0, 0.2, 0.6);
        }
    });
    cue(d, 3.0, [](Dir& dd) {
        if (dd.lively) to(dd.z, 0, 0.45, 0.6);
        eyes(dd, Eye::caret, 0.16, 0.6);
        mouth(dd, Mouth::grin(), 0.25, 0.55);
    });
}

void dozeOff(Dir& d)
{
    beginMove(d, "dozeOff", 4.2, 0);
    eyes(d, Eye::squint, 0.7, 0.9);
    mouth(d, Mouth::flat(0), 0.4, 0.8);
    to(d.glow, 0.6, 1.4, 1.0);
    to(d.wash, 0.5, 1.4, 1.0);
    if (d.lively) {
        to(d.pitch, 0.12, 0.8, 0.9);
        to(d.roll, 0.05, 1.2, 0.9);
    }
    cue(d, 0.8, [](Dir& dd) {
        eyes(dd, Eye::closed, 0.3, 1.0);
        mouth(dd, Mouth::sleep(84), 0.5, 0.8);
        if (dd.lively) {
            to(dd.pitch, 0.34, 1.5, 0.9);
            to(dd.roll, 0.11, 1.6, 0.9);
            to(dd.y, -34, 1.5, 0.9);
        }
    });
    cue(d, 1.7, [](Dir& dd) { dd.seam().addZed(dd); });
    cue(d, 3.0, [](Dir& dd) {
        // Runs before addExclaim so that it acts on the props already present and not on the new
        // exclamation mark.
        SmileBehaviour::shortenProps(dd);
        SmileBehaviour::addExclaim(dd, 0.9);
        eye(dd, 0, Eye::tall, 0.1, 0.5);
        eye(dd, 1, Eye::dot, 0.1, 0.5);
        mouth(dd, Mouth::zigzag(), 0.12, 0.6);
        if (dd.lively) {
            for (Dir::Spring* s : {&dd.yaw, &dd.pitch, &dd.roll}) to(*s, 0, 0.3, 0.5);
            to(dd.y, 0, 0.42, 0.5);
            kick(dd.y, 1200);
        }
        flash(dd, 1.3, 0.12);
    });
    cue(d, 3.5, [](Dir& dd) {
        yawKick(dd, 8);
        blinkBoth(dd, 0.075);
        openEyes(dd);
        mouth(dd, Mouth::smirk(), 0.3, 0.6);
    });
}

void hideAndPeek(Dir& d)
{
    beginMove(d, "hideAndPeek", 4, 0);
    eyes(d, Eye::wide, 0.12, 0.5);
    mouth(d, Mouth::oh(), 0.15, 0.55);
    // The y moves here skip the lively check. The dwell path that leads here needs lively to be
    // set, since otherwise no zone counts as seen.
    to(d.y, -640, 0.55, 0.85);
    // The face comes back only partway, from -640 to -300, and looks to one side. The next cue
    // looks to the other side, and the one at 2.6 brings y and the gaze back to 0.
    cue(d, 1.2, [](Dir& dd) {
        to(dd.y, -300, 0.7, 0.8);
        to(dd.lookX, -13, 0.3, 0.85);
        to(dd.lookY, -4, 0.3, 0.85);
    });
    cue(d, 1.9, [](Dir& dd) {
        to(dd.lookX, 13, 0.3, 0.85);
        to(dd.lookY, -4, 0.3, 0.85);
    });
    cue(d, 2.6, [](Dir& dd) {
        to(dd.y, 0, 0.5, 0.42);
        to(dd.lookX, 0, 0.3, 0.85);
        to(dd.lookY, 0, 0.3, 0.85);
        mouth(dd, Mouth::grin(), 0.25, 0.55);
        eyes(dd, Eye::caret, 0.16, 0.6);
    });
    cue(d, 2.95, [](Dir& dd) {
        SmileBehaviour::addPlusPair(dd);
        flash(dd, 1.3, 0.15);
        if (dd.lively) {
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 1.8);
        }
    });
    cue(d, 3.5, openEyes);
}

} // namespace tarvik::SmileMoves
