/*
 * Plays the mascot's quieter moves: falling asleep, waking, small fidgets, and reactions such as
 * being spun or tickled. Each move sets a first pose on the shared Dir and queues its later poses
 * as cues, timed lambdas that are handed the Dir again when they run. Head movement is mostly
 * skipped unless lively is set, while eyes, mouth and glow change either way. doze and stopIdling
 * clear the cue queue themselves; the other moves go through beginMove, which is given a name, a
 * duration and a gaze value.
 */
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"

#include <cmath>

namespace tarvik::SmileMoves {

void doze(Dir& d)
{
    d.seam().report(d, "doze");
    d.dozing = true;
    d.stirred = 0;
    d.nextZed = d.time + 1.6;
    // Cues left from an earlier move would otherwise fire during the doze, for instance one that
    // opens the eyes. Clearing has to come before the cue below is queued.
    d.cues.clear();
    eyes(d, Eye::squint, 0.4, 0.8);
    mouth(d, Mouth::oh(), 0.5, 0.7);
    if (d.lively) to(d.pitch, -0.15, 0.9, 0.8);
    to(d.gazeWeight, 0, 1.0, 1.0);
    // Sleep comes in two steps: dozing is set at once, asleep only at 1.2 when the eyes close. The
    // first nextZed time, 1.6 after the start, therefore falls after asleep is set.
    cue(d, 1.2, [](Dir& dd) {
        dd.asleep = true;
        eyes(dd, Eye::closed, 0.4, 1.0);
        mouth(dd, Mouth::sleep(84), 0.5, 0.8);
        to(dd.glow, 0.42, 1.2, 1.0);
        to(dd.wash, 0.35, 1.4, 1.0);
        if (dd.lively) {
            to(dd.breath, 7, 1.5, 1.0);
            to(dd.pitch, 0.12, 1.3, 1.0);
            to(dd.roll, 0.07, 1.6, 1.0);
        }
    });
}

// Both flags set by doze are dropped before the move begins, and breath goes back from 7 to 3. A
// startled wake keeps uneven eyes until 0.7, when the face calms; the plain one squints and opens
// the eyes at 0.5.
void wake(Dir& d, bool startled)
{
    d.dozing = false;
    d.asleep = false;
    d.stillFor = 0;
    beginMove(d, startled ? "wakeStartled" : "wake", 1.4, 1);
    if (startled) SmileBehaviour::addExclaim(d, 0.9);
    if (d.lively) to(d.breath, 3, 1.2, 1.0);
    to(d.wash, 0.8, 0.5, 1.0);
    if (startled) {
        eye(d, 0, Eye::tall, 0.22, 0.55);
        eye(d, 1, Eye::dot, 0.22, 0.55);
        mouth(d, Mouth::zigzag(), 0.25, 0.6);
        if (d.lively) {
            to(d.y, 0, 0.42, 0.5);
            kick(d.y, 1300);
            to(d.squash, 0, 0.32, 0.4);
            kick(d.squash, -2.4);
        }
        toR(d.glow, 1, 0.05);
        cue(d, 0.08, [](Dir& dd) { to(dd.glow, 0.5, 0.03, 1.0); });
        cue(d, 0.14, [](Dir& dd) { to(dd.glow, 1, 0.06, 1.0); });
        cue(d, 0.7, [](Dir& dd) {
            blinkBoth(dd, 0.075);
            eyes(dd, Eye::open, 0.25, 0.7);
            mouth(dd, Mouth::flat(0), 0.3, 0.8);
        });
    } else {
        eyes(d, Eye::squint, 0.3, 0.8);
        mouth(d, Mouth::flat(0), 0.3, 0.8);
        toR(d.glow, 1, 0.5);
        cue(d, 0.5, [](Dir& dd) {
            eyes(dd, Eye::open, 0.3, 0.7);
            blinkBoth(dd, 0.075);
        });
    }
}

// Picks one of six small moves by chance. Cases 0 to 4 are named and default takes what is left,
// so a new case also needs a larger argument to randomInt.
void fidget(Dir& d)
{
    switch (d.random().randomInt(6)) {
    case 0:
        beginMove(d, "yawn", 2.2, 0.3);
        eyes(d, Eye::squint, 0.4, 0.8);
        mouth(d, Mouth::oh(), 0.5, 0.7);
        if (d.lively) {
            to(d.pitch, -0.2, 0.9, 0.8);
            to(d.squash, -0.07, 0.9, 0.8);
        }
        cue(d, 1.3, [](Dir& dd) {
            eyes(dd, Eye::closed, 0.2, 1.0);
            mouth(dd, Mouth::flat(0), 0.3, 0.8);
            if (dd.lively) {
                to(dd.pitch, 0.05, 0.5, 0.7);
                to(dd.squash, 0, 0.5, 0.6);
            }
        });
        cue(d, 1.8, [](Dir& dd) { eyes(dd, Eye::open, 0.3, 0.7); });
        break;
    case 1:
        beginMove(d, "glanceAside", 2.9, 0);
        if (d.lively) {
            to(d.yaw, -0.45, 0.6, 0.85);
            to(d.pitch, 0.05, 0.6, 0.85);
            to(d.roll, 0.03, 0.6, 0.85);
        }
        // Gaze is passed as 0 for this move and the look is steered by hand: lookX goes to -14,
        // then to 14 at 1.0, and lookAway takes over at 1.9.
        to(d.lookX, -14, 0.3, 0.85);
        to(d.lookY, 2, 0.3, 0.85);
        cue(d, 1.0, [](Dir& dd) {
            if (dd.lively) {
                to(dd.yaw, 0.45, 0.7, 0.85);
                to(dd.pitch, -0.1, 0.7, 0.85);
                to(dd.roll, -0.03, 0.7, 0.85);
            }
            to(dd.lookX, 14, 0.3, 0.85);
            to(dd.lookY, -4, 0.3, 0.85);
        });
        cue(d, 1.9, [](Dir& dd) { lookAway(dd, 0.5); });
        break;
    case 2:
        beginMove(d, "hum", 2.6, 1);
        SmileBehaviour::addNotes(d);
        mouth(d, Mouth::sleep(46), 0.3, 0.6);
        eyes(d, Eye::caret, 0.25, 0.7);
        // Four sways at 0, 0.6, 1.2 and 1.8, with roll at 0.1, -0.1, 0.1 and -0.1. k is captured
        // by value because the loop is over when the cues run.
        for (int k = 0; k < 4; ++k) {
            cue(d, 0.6 * k, [k](Dir& dd) {
                if (dd.lively) to(dd.roll, k % 2 == 0 ? 0.1 : -0.1, 0.6, 0.7);
            });
        }
        break;
    case 3:
        beginMove(d, "crossEyed", 1.3, 1);
        eyes(d, Eye::squint, 0.2, 0.7);
        to(d.cross, 8, 0.25, 0.7);
        to(d.noseRoll, 0, 0.18, 0.2);
        kick(d.noseRoll, 5);
        cue(d, 0.4, [](Dir& dd) {
            to(dd.noseRoll, 0, 0.18, 0.2);
            kick(dd.noseRoll, 5);
        });
        cue(d, 0.9, [](Dir& dd) { to(dd.cross, 0, 0.3, 0.7); });
        break;
    case 4:
        beginMove(d, "longBlink", 1.7, 1);
        eyes(d, Eye::closed, 0.3, 1.0);
        mouth(d, Mouth::flat(0), 0.3, 0.8);
        if (d.lively) to(d.squash, -0.16, 0.7, 0.7);
        cue(d, 0.9, [](Dir& dd) {
            if (dd.lively) {
                to(dd.squash, 0, 0.32, 0.4);
                kick(dd.squash, 1.6);
            }
            eyes(dd, Eye::wide, 0.16, 0.5);
        });
        cue(d, 1.3, [](Dir& dd) { eyes(dd, Eye::open, 0.25, 0.7); });
        break;
    default: {
        const int j = d.random().randomInt(2);
        beginMove(d, "wink", 1.2, 1);
        mouth(d, Mouth::smirk(), 0.25, 0.6);
        eye(d, j, Eye::caret, 0.14, 0.6);
        if (d.lively) to(d.roll, j == 0 ? 0.1 : -0.1, 0.4, 0.6);
        break;
    }
    }
}

// Brings the face back to rest from whatever idle pose it was in. The queue is emptied first so
// that no pending cue can undo the poses set here. dozing and asleep are left as they are.
void stopIdling(Dir& d)
{
    d.cues.clear();
    SmileBehaviour::shortenProps(d);
    settle(d);
    eyes(d, Eye::open, 0.5, 0.9);
    mouth(d, Mouth::neutral(), 0.7, 0.9);
    if (d.lively) {
        // The list holds pointers so that the springs inside d are changed; a list of Spring
        // values would only change copies.
        for (Dir::Spring* s : {&d.yaw, &d.pitch, &d.roll}) to(*s, 0, 1.0, 0.95);
    }
    to(d.lookX, 0, 0.6, 0.85);
    to(d.lookY, 0, 0.6, 0.85);
    for (Dir::Spring* s : {&d.x, &d.y, &d.z}) to(*s, 0, 0.9, 0.9);
    to(d.squash, 0, 0.7, 0.9);
    to(d.glow, 1, 0.8, 1.0);
    to(d.gazeWeight, 1, 1.1, 1.0);
    d.nextFidget = d.time + U(d, 6, 12);
}

void whirl(Dir& d, double v)
{
    beginMove(d, "whirl", 4.8, 0);
    eyes(d, Eye::wide, 0.12, 0.5);
    mouth(d, Mouth::oh(), 0.15, 0.55);
    flash(d, 1.3, 0.3);
    if (d.lively) {
        // A v of 1 gives -6π, three full turns, and the sign of v sets the direction. The line
        // below then asks for a yaw of 0.
        jolt(d.yaw, -6 * M_PI * v);
        to(d.yaw, 0, 1.5, 1.0);
        to(d.y, 0, 0.42, 0.5);
        kick(d.y, 800);
        to(d.squash, 0, 0.32, 0.4);
        kick(d.squash, -1.8);
    }
    cue(d, 1.0, [](Dir& dd) {
        dizzy(dd, 2.8);
        to(dd.glow, 0.8, 0.6, 1.0);
    });
    static constexpr std::pair<double, double> kWhirlSway[] = {{1.9, -0.13}, {2.7, 0.1}, {3.4, -0.06}};
    for (const auto& [at, amount] : kWhirlSway) {
        cue(d, at, [amount](Dir& dd) {
            if (!dd.lively) return;
            to(dd.roll, amount, 0.9, 0.35);
            // x sways against roll: a roll of -0.13 goes with an x of 20.8, and 0.1 with -16.
            to(dd.x, -160 * amount, 0.9, 0.5);
        });
    }
    cue(d, 3.8, [](Dir& dd) {
        to(dd.glow, 1, 0.4, 1.0);
        if (dd.lively) to(dd.x, 0, 0.5, 0.6);
    });
}

void wobble(Dir& d)
{
    beginMove(d, "wobble", 1.7, 0.5);
    eyes(d, Eye::squint, 0.2, 0.7);
    mouth(d, Mouth::flat(0), 0.25, 0.75);
    yawKick(d, 9);
    cue(d, 0.5, [](Dir& dd) { yawKick(dd, -6); });
    cue(d, 1.1, [](Dir& dd) {
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::smirk(), 0.3, 0.6);
        blinkBoth(dd, 0.075);
    });
}

void rollOver(Dir& d, bool clockwise)
{
    beginMove(d, "rollOver", 2.9, 0);
    eyes(d, Eye::wide, 0.15, 0.5);
    mouth(d, Mouth::oh(), 0.18, 0.55);
    if (d.lively) {
        jolt(d.roll, clockwise ? 2 * M_PI : -2 * M_PI);
        to(d.roll, 0, 1.0, 0.75);
        to(d.y, 0, 0.42, 0.5);
        kick(d.y, 900);
    }
    cue(d, 0.9, [](Dir& dd) { dizzy(dd, 1.2); });
}

void tickled(Dir& d)
{
    beginMove(d, "tickled", 1.6, 0.5);
    SmileBehaviour::addPlusPair(d);
    eyes(d, Eye::caret, 0.18, 0.6);
    mouth(d, Mouth::grin(), 0.25, 0.55);
    to(d.glow, 1.15, 0.3, 1.0);
    if (d.lively) {
        to(d.pitch, 0, 0.26, 0.24);
        kick(d.pitch, 6.5);
    }
    // A second, weaker shake: 4.5 after the first 6.5. lively is read when the cue runs, so a
    // change in between counts.
    cue(d, 0.5, [](Dir& dd) {
        if (!dd.lively) return;
        to(dd.pitch, 0, 0.26, 0.24);
        kick(dd.pitch, 4.5);
    });
    cue(d, 1.15, [](Dir& dd) { eyes(dd, Eye::open, 0.25, 0.7); });
}

void puzzled(Dir& d)
{
    beginMove(d, "puzzled", 2, 1);
    SmileBehaviour::addQuestion(d);
    eyes(d, Eye::squint, 0.3, 0.8);
    mouth(d, Mouth::flat(14), 0.3, 0.75);
    if (d.lively) {
        to(d.z, 70, 0.6, 0.6);
        to(d.roll, 0.09, 0.6, 0.7);
        to(d.pitch, 0.08, 0.6, 0.8);
    }
    to(d.glow, 0.85, 0.5, 1.0);
    cue(d, 1.0, [](Dir& dd) {
        eye(dd, 0, Eye::angry, 0.2, 0.6);
        if (dd.lively) to(dd.roll, -0.06, 0.5, 0.7);
        lookAway(dd, 0.35);
    });
    cue(d, 1.6, [](Dir& dd) {
        eyes(dd, Eye::open, 0.25, 0.7);
        blinkBoth(dd, 0.075);
    });
}

} // namespace tarvik::SmileMoves
