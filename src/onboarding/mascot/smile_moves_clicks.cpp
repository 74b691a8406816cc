/*
 * Plays the mascot's reactions to clicks as timed changes to spring targets. Each move goes
 * through beginMove, sets its opening pose at once and queues later poses with cue. Expressions
 * change in every case, while turns, shifts and squashes of the head need lively, which queued
 * steps look at again when they run. Those steps run later, so they capture values by copy and use
 * the director passed to them. A target of 0 followed by a kick is a swing that dies out by
 * itself.
 */
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"

#include <cmath>

namespace tarvik::SmileMoves {

namespace {

// The kick drives the nose past 1, and the spring brings it back there. roll tilts only the note,
// not the head.
void clickNoteBoop(Dir& d, double roll)
{
    to(d.nosePop, 1, 0.3, 0.3);
    kick(d.nosePop, 11);
    flash(d, 1.35, 0.1);
    if (d.lively) {
        to(d.squash, 0, 0.32, 0.4);
        kick(d.squash, 0.9);
    }
    SmileBehaviour::spawn(d, {.kind = SmileProp::Kind::note, .position = {150, 120}, .velocity = {90, 190}, .drag = 1,
                              .scale = 0.65, .liftFrom = 0.3, .roll = roll, .life = 1.0});
}

} // namespace

// Gets crosser with each poke: the first hurts, the second angers, and the third makes it sulk and
// sets the count back to 0, so a fourth starts over.
void pokeEye(Dir& d, int i)
{
    const double s = sideOf(i);
    d.annoyance += 1;
    d.annoyedAt = d.time;
    if (d.annoyance == 1) {
        beginMove(d, "pokeEye", 1.5, 0.3);
        eye(d, i, Eye::wince, 0.1, 0.5);
        eye(d, 1 - i, Eye::wide, 0.14, 0.5);
        mouth(d, Mouth::zigzag(), 0.2, 0.6);
        if (d.lively) {
            // The sign mirrors the move for the two sides: eye 0 gives a yaw of 0.3 and a roll of
            // -0.16, eye 1 the opposite.
            to(d.yaw, 0.3 * s, 0.3, 0.5);
            to(d.pitch, -0.12, 0.3, 0.5);
            to(d.roll, -0.16 * s, 0.3, 0.5);
            to(d.squash, 0, 0.32, 0.4);
            kick(d.squash, 1.4);
            to(d.y, 0, 0.42, 0.5);
            kick(d.y, 500);
        }
        cue(d, 0.75, [i, s](Dir& dd) {
            eye(dd, i, Eye::squint, 0.2, 0.7);
            eye(dd, 1 - i, Eye::open, 0.25, 0.7);
            mouth(dd, Mouth::flat(10 * s), 0.3, 0.75);
            if (dd.lively) {
                to(dd.yaw, 0.1 * s, 0.5, 0.8);
                to(dd.pitch, 0, 0.5, 0.8);
                to(dd.roll, -0.05 * s, 0.5, 0.8);
            }
        });
        cue(d, 1.15, [i](Dir& dd) {
            eye(dd, i, Eye::open, 0.25, 0.7);
            blinkEye(dd, i, 0.1);
        });
    } else if (d.annoyance == 2) {
        beginMove(d, "pokeEyeAngry", 1.9, 1);
        SmileBehaviour::addAnger(d, 1.5);
        eyes(d, Eye::angry, 0.16, 0.5);
        mouth(d, Mouth::frown(), 0.25, 0.6);
        if (d.lively) {
            to(d.pitch, 0.1, 0.4, 0.7);
            to(d.yaw, 0, 0.24, 0.22);
            kick(d.yaw, 7);
        }
        to(d.glow, 1.2, 0.2, 1.0);
        cue(d, 1.4, [](Dir& dd) {
            eyes(dd, Eye::squint, 0.25, 0.7);
            mouth(dd, Mouth::flat(0), 0.3, 0.8);
        });
    } else {
        d.annoyance = 0;
        beginMove(d, "pokeEyeSulk", 3.4, 0);
        SmileBehaviour::addAnger(d, 0.9);
        cue(d, 0.9, [](Dir& dd) { SmileBehaviour::addEllipsis(dd, 1.5); });
        eyes(d, Eye::closed, 0.15, 0.8);
        mouth(d, Mouth::frown(), 0.25, 0.6);
        if (d.lively) {
            // Turns well to the side, 0.95 radians or about 54 degrees, and is brought back in
            // steps by the cues: 0.6 at 1.7, then 0 at 2.5.
            to(d.yaw, 0.95 * s, 0.45, 0.6);
            to(d.pitch, -0.14, 0.45, 0.6);
            to(d.roll, 0.06 * s, 0.45, 0.6);
            to(d.y, 0, 0.42, 0.5);
            kick(d.y, 700);
        }
        to(d.glow, 0.7, 0.4, 1.0);
        to(d.wash, 0.55, 0.5, 1.0);
        cue(d, 1.7, [i, s](Dir& dd) {
            eye(dd, i, Eye::squint, 0.25, 0.7);
            if (dd.lively) to(dd.yaw, 0.6 * s, 0.5, 0.8);
            // The look takes the opposite sign to the turn, a glance back while the head is still
            // averted.
            to(dd.lookX, -12 * s, 0.3, 0.85);
            to(dd.lookY, 0, 0.3, 0.85);
        });
        cue(d, 2.5, [](Dir& dd) {
            eyes(dd, Eye::open, 0.25, 0.7);
            mouth(dd, Mouth::smirk(), 0.3, 0.6);
            if (dd.lively) {
                for (Dir::Spring* sp : {&dd.yaw, &dd.pitch, &dd.roll}) to(*sp, 0, 0.6, 0.7);
            }
            to(dd.lookX, 0, 0.3, 0.85);
            to(dd.lookY, 0, 0.3, 0.85);
            to(dd.glow, 1, 0.4, 1.0);
            to(dd.wash, 0.8, 0.5, 1.0);
        });
    }
}

// The head springs aim at 0 with damping of only 0.18 to 0.25, so one kick keeps the head wobbling
// for several swings. The roll and x kicks take the sign of the cheek's side; the squash is
// symmetric and does not.
void cheekBounce(Dir& d, int i)
{
    const double s = sideOf(i);
    beginMove(d, "cheekBounce", 1.4, 1);
    eyes(d, Eye::tall, 0.2, 0.55);
    mouth(d, Mouth::smirk(), 0.25, 0.6);
    if (d.lively) {
        to(d.roll, 0, 0.5, 0.18);
        kick(d.roll, 5 * s);
        to(d.squash, 0, 0.4, 0.2);
        kick(d.squash, 2.5);
        to(d.x, 0, 0.4, 0.25);
        kick(d.x, 700 * s);
    }
    cue(d, 0.9, [](Dir& dd) { eyes(dd, Eye::open, 0.25, 0.7); });
}

// The kick throws the head to one side, and the cue at 0.6 turns it through the front to the
// other, from 0.22 to -0.2 for cheek 0, with the look going along.
void cheekPoke(Dir& d, int i)
{
    const double s = sideOf(i);
    beginMove(d, "cheekPoke", 1.5, 0.5);
    eye(d, i, Eye::wince, 0.08, 0.5);
    eye(d, 1 - i, Eye::wide, 0.14, 0.5);
    mouth(d, Mouth::flat(14 * s), 0.2, 0.7);
    if (d.lively) {
        to(d.yaw, 0.22 * s, 0.4, 0.4);
        kick(d.yaw, 6 * s);
        to(d.x, 0, 0.4, 0.4);
        kick(d.x, 520 * s);
        to(d.roll, 0, 0.45, 0.35);
        kick(d.roll, -2.5 * s);
    }
    cue(d, 0.6, [i, s](Dir& dd) {
        if (dd.lively) to(dd.yaw, -0.2 * s, 0.4, 0.7);
        to(dd.lookX, -13 * s, 0.25, 0.85);
        to(dd.lookY, 0, 0.25, 0.85);
        eye(dd, i, Eye::squint, 0.2, 0.7);
        eye(dd, 1 - i, Eye::open, 0.25, 0.7);
    });
    cue(d, 1.1, [i](Dir& dd) {
        eye(dd, i, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::smirk(), 0.3, 0.6);
    });
}

void cheekSpin(Dir& d, int i)
{
    const double s = sideOf(i);
    beginMove(d, "cheekSpin", 2.7, 0);
    eyes(d, Eye::wide, 0.15, 0.5);
    mouth(d, Mouth::oh(), 0.18, 0.55);
    if (d.lively) {
        // Shifting the value by 4 pi leaves the face looking the same, since that is two whole
        // turns; the spring then unwinds them to 0. Damping of 1.0 keeps it from swinging past the
        // front.
        jolt(d.yaw, -4 * M_PI * s);
        to(d.yaw, 0, 1.1, 1.0);
    }
    cue(d, 1.0, [](Dir& dd) { dizzy(dd, 0.9); });
}

void boopPop(Dir& d)
{
    beginMove(d, "boopPop", 1.3, 1);
    SmileBehaviour::spawn(d, {.kind = SmileProp::Kind::plus, .position = {95, 55}, .velocity = {160, 120}, .drag = 4,
                              .scale = 0.6, .liftFrom = 0.3, .spin = 4, .life = 0.55});
    to(d.nosePop, 1, 0.3, 0.3);
    kick(d.nosePop, 9);
    to(d.cross, 16, 0.18, 0.6);
    eyes(d, Eye::wide, 0.15, 0.5);
    mouth(d, Mouth::oh(), 0.18, 0.55);
    if (d.lively) {
        to(d.pitch, 0, 0.26, 0.24);
        kick(d.pitch, -2.4);
    }
    flash(d, 1.25, 0.15);
    cue(d, 0.55, [](Dir& dd) {
        to(dd.cross, 0, 0.35, 0.7);
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::smirk(), 0.3, 0.6);
        to(dd.noseRoll, 0, 0.18, 0.2);
        kick(dd.noseRoll, 5);
    });
}

void boopTune(Dir& d)
{
    beginMove(d, "boopTune", 1.6, 1);
    eyes(d, Eye::caret, 0.18, 0.6);
    mouth(d, Mouth::grin(), 0.25, 0.55);
    cue(d, 0.1, [](Dir& dd) { clickNoteBoop(dd, -0.2); });
    cue(d, 0.5, [](Dir& dd) { clickNoteBoop(dd, 0.15); });
}

// Builds up by tilting the head ever further one way, pitch -0.2 and then -0.38, so that the burst
// at 0.95 can snap it to 0.5. From 1.25 the head returns, and the face stays dazed until the blink
// at 2.1.
void sneeze(Dir& d)
{
    beginMove(d, "sneeze", 2.6, 0.2);
    eyes(d, Eye::squint, 0.2, 0.7);
    mouth(d, Mouth::oh(), 0.25, 0.6);
    to(d.noseRoll, 0, 0.18, 0.2);
    kick(d.noseRoll, 5);
    if (d.lively) {
        to(d.pitch, -0.2, 0.35, 0.7);
        to(d.squash, -0.06, 0.35, 0.7);
    }
    cue(d, 0.45, [](Dir& dd) {
        eyes(dd, Eye::closed, 0.12, 1.0);
        if (dd.lively) {
            to(dd.pitch, -0.38, 0.3, 0.7);
            to(dd.squash, -0.12, 0.3, 0.7);
            to(dd.tremble, 4, 0.3, 1.0);
        }
    });
    cue(d, 0.95, [](Dir& dd) {
        // Reads the position when the cue runs, so the sparks start from where the head is then
        // and not from where it was at the click.
        SmileBehaviour::addSparks(dd, 6, {dd.x.value, dd.y.value - 40}, -M_PI / 2, 0.9, 500, 1100);
    });
    cue(d, 0.95, [](Dir& dd) {
        // Kept outside the lively check, so a tremble begun earlier ends even if lively was
        // switched off in between.
        to(dd.tremble, 0, 0.05, 1.0);
        if (dd.lively) {
            to(dd.pitch, 0.5, 0.16, 0.55);
            to(dd.z, 170, 0.14, 0.6);
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 3.5);
        }
        eyes(dd, Eye::wince, 0.07, 0.5);
        mouth(dd, Mouth::flat(0), 0.08, 0.6);
        kick(dd.nosePop, 12);
        flash(dd, 1.8, 0.12);
    });
    cue(d, 1.25, [](Dir& dd) {
        if (dd.lively) {
            to(dd.pitch, 0, 0.6, 0.45);
            to(dd.z, 0, 0.5, 0.7);
        }
    });
    cue(d, 1.6, [](Dir& dd) {
        eye(dd, 0, Eye::tall, 0.22, 0.55);
        eye(dd, 1, Eye::dot, 0.22, 0.55);
        mouth(dd, Mouth::zigzag(), 0.25, 0.6);
        to(dd.noseRoll, 0, 0.18, 0.2);
        kick(dd.noseRoll, 6);
    });
    cue(d, 2.1, [](Dir& dd) {
        blinkBoth(dd, 0.075);
        eyes(dd, Eye::open, 0.25, 0.7);
    });
}

// Opens the mouth and leans back, then at 0.28 lunges and shuts it. The mouth closes with a
// response of 0.06 against 0.12 for the lunge, so the bite is quicker than the head.
void mouthChomp(Dir& d)
{
    beginMove(d, "mouthChomp", 1.6, 1);
    mouth(d, Mouth::oh(), 0.12, 0.5);
    eyes(d, Eye::angry, 0.14, 0.5);
    if (d.lively) to(d.pitch, -0.15, 0.2, 0.7);
    cue(d, 0.28, [](Dir& dd) {
        if (dd.lively) {
            to(dd.z, 200, 0.12, 0.6);
            to(dd.pitch, 0.25, 0.12, 0.6);
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 2);
        }
        mouth(dd, Mouth::flat(0), 0.06, 0.6);
    });
    cue(d, 0.6, [](Dir& dd) {
        if (dd.lively) {
            to(dd.z, 0, 0.4, 0.6);
            to(dd.pitch, 0, 0.4, 0.6);
        }
        mouth(dd, Mouth::smirk(), 0.25, 0.6);
        eyes(dd, Eye::open, 0.25, 0.7);
    });
    cue(d, 1.0, [](Dir& dd) { eye(dd, 1, Eye::caret, 0.14, 0.6); });
}

void mouthChatter(Dir& d)
{
    beginMove(d, "mouthChatter", 1.5, 1);
    eyes(d, Eye::wince, 0.1, 0.5);
    to(d.tremble, 2.5, 0.12, 1.0);
    if (d.lively) {
        to(d.pitch, 0, 0.26, 0.24);
        kick(d.pitch, -2.2);
    }
    // Runs at 0, 0.1, 0.2 and 0.3, giving zigzag, oh, zigzag, oh. The cue at 0.45 has to come
    // after the last of these, or the loop would overwrite its mouth.
    for (int k = 0; k < 4; ++k) {
        cue(d, 0.1 * k, [k](Dir& dd) { mouth(dd, k % 2 == 0 ? Mouth::zigzag() : Mouth::oh(), 0.09, 0.55); });
    }
    cue(d, 0.45, [](Dir& dd) {
        to(dd.tremble, 0, 0.15, 1.0);
        eyes(dd, Eye::squint, 0.2, 0.7);
        mouth(dd, Mouth::flat(-26), 0.2, 0.6);
    });
    cue(d, 0.8, [](Dir& dd) { mouth(dd, Mouth::flat(26), 0.2, 0.6); });
    cue(d, 1.15, [](Dir& dd) {
        mouth(dd, Mouth::smirk(), 0.25, 0.6);
        eyes(dd, Eye::open, 0.25, 0.7);
    });
}

// Sways with roll going 0.08, -0.08, 0.05, and holds y at -26 until the cue at 1.2 lets it return
// to 0.
void crownPat(Dir& d)
{
    beginMove(d, "crownPat", 2, 1);
    SmileBehaviour::addHearts(d, 3);
    eyes(d, Eye::caret, 0.2, 0.7);
    mouth(d, Mouth::grin(), 0.3, 0.6);
    to(d.glow, 1.25, 0.5, 1.0);
    to(d.wash, 1, 0.6, 1.0);
    if (d.lively) {
        to(d.y, -26, 0.35, 0.6);
        to(d.roll, 0.08, 0.5, 0.6);
    }
    cue(d, 0.6, [](Dir& dd) {
        if (dd.lively) to(dd.roll, -0.08, 0.6, 0.6);
    });
    cue(d, 1.2, [](Dir& dd) {
        if (dd.lively) {
            to(dd.roll, 0.05, 0.6, 0.6);
            to(dd.y, 0, 0.5, 0.45);
        }
    });
}

void chinNod(Dir& d)
{
    beginMove(d, "chinNod", 1.3, 1);
    mouth(d, Mouth::grin(), 0.25, 0.55);
    eyes(d, Eye::tall, 0.2, 0.55);
    if (d.lively) {
        // A single kick gives several nods, since damping of 0.24 lets the pitch ring around 0
        // before it rests.
        to(d.pitch, 0, 0.26, 0.24);
        kick(d.pitch, 5);
    }
    cue(d, 0.9, [](Dir& dd) { eyes(dd, Eye::open, 0.25, 0.7); });
}

void chinHop(Dir& d)
{
    beginMove(d, "chinHop", 1.3, 1);
    mouth(d, Mouth::grin(), 0.2, 0.5);
    eyes(d, Eye::caret, 0.14, 0.6);
    if (d.lively) {
        to(d.y, 0, 0.42, 0.5);
        kick(d.y, 1500);
        to(d.squash, 0, 0.32, 0.4);
        kick(d.squash, -2);
    }
    cue(d, 0.45, [](Dir& dd) {
        if (dd.lively) {
            to(dd.y, 0, 0.42, 0.5);
            // The second hop is smaller, 900 after 1500, and adds to whatever speed the first has
            // left.
            kick(dd.y, 900);
        }
    });
    cue(d, 0.95, [](Dir& dd) { eyes(dd, Eye::open, 0.25, 0.7); });
}

void happyHops(Dir& d)
{
    beginMove(d, "happyHops", 1.9, 1);
    mouth(d, Mouth::grin(), 0.2, 0.5);
    eyes(d, Eye::caret, 0.14, 0.6);
    to(d.glow, 1.2, 0.2, 1.0);
    // Five hops 0.16 apart, the last at 0.64. The y spring's response of 0.42 is longer than that
    // gap, so each kick arrives before the previous swing has settled.
    for (int k = 0; k < 5; ++k) {
        cue(d, 0.16 * k, [k](Dir& dd) {
            if (!dd.lively) return;
            to(dd.y, 0, 0.42, 0.5);
            kick(dd.y, 800);
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, -1);
            to(dd.roll, k % 2 == 0 ? 0.09 : -0.09, 0.16, 0.6);
        });
    }
    cue(d, 1.0, [](Dir& dd) {
        // The fifth hop has k = 4 and leaves the roll at 0.09, so it has to be levelled here.
        if (dd.lively) to(dd.roll, 0, 0.4, 0.6);
        eyes(dd, Eye::open, 0.25, 0.7);
    });
    cue(d, 1.3, [](Dir& dd) { blinkBoth(dd, 0.075); });
}

void backflip(Dir& d)
{
    beginMove(d, "backflip", 1.8, 0);
    eyes(d, Eye::wide, 0.12, 0.5);
    mouth(d, Mouth::oh(), 0.15, 0.55);
    if (d.lively) {
        to(d.y, 0, 0.75, 0.5);
        kick(d.y, 2900);
        to(d.squash, 0, 0.3, 0.4);
        kick(d.squash, -3);
        // Adds one whole turn, which looks the same as before, and then unwinds it without
        // overshoot. The jump's response of 0.75 is close to the turn's 0.8, so leap and flip run
        // together.
        jolt(d.pitch, 2 * M_PI);
        to(d.pitch, 0, 0.8, 1.0);
    }
    cue(d, 0.85, [](Dir& dd) { SmileBehaviour::addPlusPair(dd); });
    cue(d, 0.85, [](Dir& dd) {
        if (dd.lively) {
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 2.5);
        }
        mouth(dd, Mouth::grin(), 0.25, 0.55);
        eye(dd, 0, Eye::open, 0.2, 0.7);
        eye(dd, 1, Eye::caret, 0.14, 0.6);
        flash(dd, 1.25, 0.2);
    });
    cue(d, 1.4, [](Dir& dd) { eye(dd, 1, Eye::open, 0.22, 0.6); });
}

// Overloads the mascot in stages: sparks and a flickering glow, a slump with closed eyes at 0.62,
// two weak flares from 2.4, a startled awakening at 2.95 and a calm face at 3.5.
void burstOfClicks(Dir& d)
{
    beginMove(d, "burstOfClicks", 4.3, 0);
    SmileBehaviour::addSparks(d, 5, {0, 60}, M_PI / 2, M_PI, 500, 1100);
    cue(d, 0.3, [](Dir& dd) { SmileBehaviour::addSparks(dd, 4, {0, 60}, M_PI / 2, M_PI, 500, 1100); });
    cue(d, 2.95, [](Dir& dd) { SmileBehaviour::addExclaim(dd, 0.9); });
    // Falls after the awakening at 2.95 but before the closing cue at 3.5 and the move's own 4.3.
    d.lockedUntil = d.time + 3.4;
    eye(d, 0, Eye::tall, 0.15, 0.5);
    eye(d, 1, Eye::dot, 0.15, 0.5);
    mouth(d, Mouth::zigzag(), 0.15, 0.5);
    to(d.tremble, 7, 0.1, 1.0);
    // Pairs of start time and glow level. Bright and dark alternate while fading, and the last
    // entry at 0.58 leaves the glow at 0.04 for the slump at 0.62, which sets no glow of its own.
    static constexpr std::pair<double, double> kBurstBlackout[] = {{0, 1.6},    {0.06, 0.3}, {0.12, 1.4}, {0.2, 0.2},
                                                                   {0.3, 1.2},  {0.38, 0.1}, {0.5, 0.9},  {0.58, 0.04}};
    for (const auto& [at, level] : kBurstBlackout) {
        cue(d, at, [level](Dir& dd) {
            to(dd.glow, level, 0.03, 1.0);
            // Wash follows at 60 percent: level 1.6 gives 0.96.
            to(dd.wash, 0.6 * level, 0.05, 1.0);
        });
    }
    cue(d, 0.62, [](Dir& dd) {
        to(dd.tremble, 0, 0.1, 1.0);
        eyes(dd, Eye::closed, 0.2, 1.0);
        mouth(dd, Mouth::flat(0), 0.3, 0.8);
        to(dd.wash, 0, 0.4, 1.0);
        if (dd.lively) {
            to(dd.pitch, 0.3, 1.0, 0.6);
            to(dd.roll, 0.12, 1.2, 0.7);
            to(dd.y, -40, 1.2, 0.8);
        }
    });
    // Each flare drops back at once, 0.5 to 0.05 and 0.8 to 0.1. Only the glow is touched, so wash
    // keeps its target of 0 until the awakening.
    static constexpr std::pair<double, double> kBurstSputter[] = {{2.4, 0.5}, {2.48, 0.05}, {2.7, 0.8}, {2.78, 0.1}};
    for (const auto& [at, level] : kBurstSputter) {
        cue(d, at, [level](Dir& dd) { to(dd.glow, level, 0.04, 1.0); });
    }
    cue(d, 2.95, [](Dir& dd) {
        to(dd.glow, 1.2, 0.08, 1.0);
        to(dd.wash, 0.9, 0.4, 1.0);
        eyes(dd, Eye::wide, 0.15, 0.5);
        mouth(dd, Mouth::oh(), 0.18, 0.55);
        if (dd.lively) {
            for (Dir::Spring* s : {&dd.yaw, &dd.pitch, &dd.roll}) to(*s, 0, 0.4, 0.5);
            to(dd.y, 0, 0.42, 0.5);
            kick(dd.y, 1300);
        }
    });
    cue(d, 3.5, [](Dir& dd) {
        yawKick(dd, 8);
        eyes(dd, Eye::open, 0.25, 0.7);
        mouth(dd, Mouth::flat(0), 0.3, 0.8);
        blinkBoth(dd, 0.075);
    });
}

} // namespace tarvik::SmileMoves
