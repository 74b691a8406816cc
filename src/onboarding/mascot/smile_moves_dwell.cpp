/*
 * Plays the face's answers to a dwell on one of its zones. reactToDwell picks a move from the
 * zone, the dwell level and a coin flip. The moves share one shape: beginMove with a duration and
 * a gaze weight, then the opening pose, then cues for the later beats. The settle queued by
 * beginMove ends them, so a beat has to fall inside that duration, and a pose that no cue undoes
 * is held until then. Moves that take an index use sideOf to mirror their pose.
 */
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"

#include <cmath>

namespace tarvik::SmileMoves {

namespace {

// Eyes and cheeks

void flutterEye(Dir& d, int i)
{
    beginMove(d, "flutterEye", 1.2, 1);
    mouth(d, Mouth::smirk(), 0.25, 0.6);
    to(d.roll, -0.07 * sideOf(i), 0.4, 0.6);
    for (const double at : {0.0, 0.17, 0.34}) cue(d, at, [i](Dir& dd) { blinkEye(dd, i, 0.07); });
}

// Multiplying by s mirrors the pose, so one set of numbers serves both eyes. The other eye is
// found as 1 - i, which relies on i being 0 or 1.
void squintEye(Dir& d, int i)
{
    const double s = sideOf(i);
    beginMove(d, "squintEye", 1.5, 0.4);
    eye(d, i, Eye::squint, 0.2, 0.7);
    eye(d, 1 - i, Eye::wide, 0.2, 0.55);
    mouth(d, Mouth::flat(10 * s), 0.3, 0.75);
    to(d.lookX, -12 * s, 0.3, 0.85);
    to(d.lookY, 0, 0.3, 0.85);
    if (d.lively) {
        to(d.yaw, 0.12 * s, 0.4, 0.7);
        to(d.pitch, 0, 0.4, 0.7);
        to(d.roll, -0.06 * s, 0.4, 0.7);
    }
}

void leanInStare(Dir& d)
{
    beginMove(d, "leanInStare", 2.4, 0.6);
    eyes(d, Eye::wide, 0.2, 0.55);
    mouth(d, Mouth::flat(0), 0.3, 0.8);
    if (d.lively) to(d.z, 90, 0.5, 0.6);
    cue(d, 0.9, [](Dir& dd) { to(dd.tremble, 3, 0.7, 1.0); });
    // Breaks the stare: the trembling that has built up since 0.9 is cut short first, so the blink
    // and the head shake read as a separate beat.
    cue(d, 1.7, [](Dir& dd) {
        to(dd.tremble, 0, 0.1, 1.0);
        blinkBoth(dd, 0.16);
        to(dd.z, 0, 0.4, 0.6);
        mouth(dd, Mouth::frown(), 0.25, 0.6);
        yawKick(dd, 7);
    });
}

void glareBack(Dir& d)
{
    beginMove(d, "glareBack", 2, 0.6);
    SmileBehaviour::addAnger(d, 1.6);
    eyes(d, Eye::angry, 0.16, 0.5);
    mouth(d, Mouth::frown(), 0.25, 0.6);
    if (d.lively) to(d.z, 80, 0.35, 0.6);
    cue(d, 0.5, [](Dir& dd) { yawKick(dd, 6); });
    // Calms down at 1.5, just before the 1.6 given to the anger mark runs out, so the look and the
    // mark fade at about the same time.
    cue(d, 1.5, [](Dir& dd) {
        to(dd.z, 0, 0.4, 0.6);
        eyes(dd, Eye::squint, 0.25, 0.7);
    });
}

// Only eye i reopens at 1.5, to a squint, as if peeking back. The other stays closed until settle
// opens both at 2.3. The gaze weight of 0 also lasts until settle, which returns it to 1.
void sulkAway(Dir& d, int i)
{
    const double s = sideOf(i);
    beginMove(d, "sulkAway", 2.3, 0);
    SmileBehaviour::addEllipsis(d, 1.7);
    eyes(d, Eye::closed, 0.15, 0.8);
    mouth(d, Mouth::flat(12 * s), 0.3, 0.75);
    if (d.lively) {
        to(d.yaw, 0.7 * s, 0.5, 0.65);
        to(d.pitch, -0.08, 0.5, 0.65);
        to(d.roll, 0.05 * s, 0.5, 0.65);
    }
    cue(d, 1.5, [i](Dir& dd) { eye(dd, i, Eye::squint, 0.25, 0.7); });
}

// Has no cues of its own, so the lean is simply held until settle at 1.5. glanceAtCheek,
// crownDuck, chinTuck, peerAt and lookDownAtChin work the same way with their own durations.
void leanToCheek(Dir& d, int i)
{
    const double s = sideOf(i);
    beginMove(d, "leanToCheek", 1.5, 0.5);
    eye(d, i, Eye::squint, 0.2, 0.7);
    mouth(d, Mouth::flat(12 * s), 0.3, 0.75);
    to(d.x, 34 * s, 0.45, 0.6);
    to(d.roll, -0.14 * s, 0.45, 0.6);
}

void glanceAtCheek(Dir& d, int i)
{
    const double s = sideOf(i);
    beginMove(d, "glanceAtCheek", 1.3, 0.5);
    to(d.lookX, -13 * s, 0.25, 0.85);
    to(d.lookY, 0, 0.25, 0.85);
    to(d.yaw, -0.15 * s, 0.4, 0.7);
    mouth(d, Mouth::flat(-14 * s), 0.3, 0.75);
}

void puffCheeks(Dir& d, int i)
{
    beginMove(d, "puffCheeks", 1.7, 1);
    eyes(d, Eye::wide, 0.2, 0.55);
    mouth(d, Mouth::sleep(46), 0.2, 0.7);
    to(d.x, -26 * sideOf(i), 0.5, 0.6);
    to(d.squash, -0.06, 0.5, 0.7);
    to(d.tremble, 1.5, 0.8, 1.0);
    // The held breath goes at 1.0: trembling stops, the mouth opens, the squash is kicked loose
    // and a dot shoots down from the mouth. These belong in one cue, since the puff only reads if
    // they happen together.
    cue(d, 1.0, [](Dir& dd) {
        to(dd.tremble, 0, 0.1, 1.0);
        mouth(dd, Mouth::oh(), 0.1, 0.55);
        if (dd.lively) {
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 1.8);
        }
        to(dd.x, 0, 0.4, 0.4);
        SmileBehaviour::spawn(dd, {.kind = SmileProp::Kind::dot, .position = {0, -150}, .velocity = {0, -380},
                                   .drag = 3, .scale = 0.5, .liftFrom = 0.3, .life = 0.5});
    });
}

// No cue lowers the raised glow and wash again. settle does it at 1.9, taking glow from 1.3 to 1
// and wash from 1.0 to 0.8.
void blush(Dir& d, int i)
{
    const double s = sideOf(i);
    beginMove(d, "blush", 1.9, 0.3);
    SmileBehaviour::addHearts(d, 1);
    to(d.glow, 1.3, 0.5, 1.0);
    to(d.wash, 1.0, 0.6, 1.0);
    eyes(d, Eye::caret, 0.2, 0.7);
    mouth(d, Mouth::smirk(), 0.3, 0.6);
    if (d.lively) {
        to(d.yaw, 0.28 * s, 0.5, 0.7);
        to(d.pitch, 0.1, 0.5, 0.7);
        to(d.roll, -0.05 * s, 0.5, 0.7);
    }
}

// The yaw has the opposite sign to sulkAway's for the same i, so this turns the face the other
// way. The return at 1.4 uses a response of 0.28 against 0.5 on the way out, which makes it snap
// back.
void turnToCheek(Dir& d, int i)
{
    const double s = sideOf(i);
    beginMove(d, "turnToCheek", 2.2, 0);
    eyes(d, Eye::wide, 0.2, 0.55);
    if (d.lively) {
        to(d.yaw, -0.85 * s, 0.5, 0.7);
        to(d.pitch, 0, 0.5, 0.7);
        to(d.roll, 0, 0.5, 0.7);
    }
    cue(d, 1.4, [](Dir& dd) {
        if (dd.lively) {
            for (Dir::Spring* sp : {&dd.yaw, &dd.pitch, &dd.roll}) to(*sp, 0, 0.28, 0.5);
        }
        blinkBoth(dd, 0.075);
        mouth(dd, Mouth::grin(), 0.25, 0.55);
    });
}

// Nose and mouth

void noseKick(Dir& d, double v)
{
    // The target stays at 0 and the damping is only 0.2, so the kick makes the nose swing and ring
    // out instead of moving it to a new angle. The sign of v sets which way it goes first. Since
    // the spring already aims at rest, no later cue has to undo it.
    to(d.noseRoll, 0, 0.18, 0.2);
    kick(d.noseRoll, v);
}

void noseWiggle(Dir& d)
{
    beginMove(d, "noseWiggle", 1.3, 1);
    eyes(d, Eye::squint, 0.2, 0.7);
    mouth(d, Mouth::smirk(), 0.25, 0.6);
    constexpr double kWiggle[] = {7, -7, 7, -5};
    // Kicks land at 0, 0.24, 0.48 and 0.72 with alternating signs. The init capture copies the
    // number into the cue, which runs after this function and its local array are gone.
    for (int k = 0; k < 4; ++k) cue(d, 0.24 * k, [v = kWiggle[k]](Dir& dd) { noseKick(dd, v); });
}

void noseFlinch(Dir& d)
{
    beginMove(d, "noseFlinch", 1.5, 1);
    eyes(d, Eye::closed, 0.1, 0.8);
    mouth(d, Mouth::flat(0), 0.25, 0.8);
    cue(d, 0.25, [](Dir& dd) { yawKick(dd, 6); });
    cue(d, 0.8, [](Dir& dd) { eyes(dd, Eye::wide, 0.16, 0.5); });
}

void sniff(Dir& d)
{
    beginMove(d, "sniff", 1.9, 0.4);
    eyes(d, Eye::squint, 0.2, 0.7);
    mouth(d, Mouth::sleep(46), 0.18, 0.6);
    if (d.lively) to(d.pitch, 0.1, 0.3, 0.7);
    // Three sniffs 0.36 apart, each squashing the face, kicking the nose and sending a dot upwards
    // from below it. The nose kicks change sign so that it twitches from side to side. v is
    // captured by copy because the cues outlive the loop; capturing a structured binding this way
    // needs C++20.
    for (const auto& [at, v] : {std::pair{0.2, 4.0}, std::pair{0.56, -4.0}, std::pair{0.92, 4.0}}) {
        cue(d, at, [v](Dir& dd) {
            if (dd.lively) {
                to(dd.squash, 0, 0.32, 0.4);
                kick(dd.squash, -0.9);
            }
            noseKick(dd, v);
            const double u = U(dd, -60, 60);
            SmileBehaviour::spawn(dd, {.kind = SmileProp::Kind::dot, .position = {0, -120}, .velocity = {u, 520},
                                       .drag = 3, .scale = 0.45, .liftFrom = 0.3, .life = 0.45});
        });
    }
    cue(d, 1.35, [](Dir& dd) {
        eyes(dd, Eye::wide, 0.16, 0.5);
        mouth(dd, Mouth::flat(0), 0.25, 0.8);
        if (dd.lively) to(dd.pitch, 0, 0.4, 0.7);
    });
}

void almostSneeze(Dir& d)
{
    beginMove(d, "almostSneeze", 2.3, 0.3);
    eyes(d, Eye::squint, 0.2, 0.7);
    mouth(d, Mouth::oh(), 0.25, 0.6);
    noseKick(d, 5);
    to(d.pitch, -0.22, 0.35, 0.7);
    to(d.squash, -0.07, 0.35, 0.7);
    cue(d, 0.5, [](Dir& dd) {
        eyes(dd, Eye::closed, 0.12, 1.0);
        to(dd.pitch, -0.36, 0.3, 0.7);
        to(dd.tremble, 4, 0.3, 1.0);
    });
    cue(d, 1.3, [](Dir& dd) {
        SmileBehaviour::addQuestion(dd);
        to(dd.tremble, 0, 0.2, 1.0);
        to(dd.pitch, 0, 0.6, 0.8);
        to(dd.squash, 0, 0.5, 0.7);
        eye(dd, 0, Eye::open, 0.25, 0.7);
        eye(dd, 1, Eye::squint, 0.25, 0.7);
        mouth(dd, Mouth::flat(0), 0.3, 0.8);
    });
    cue(d, 1.9, [](Dir& dd) { noseKick(dd, 4); });
}

void headShake(Dir& d)
{
    beginMove(d, "headShake", 2, 0.3);
    eyes(d, Eye::wince, 0.1, 0.5);
    mouth(d, Mouth::zigzag(), 0.2, 0.6);
    // The kicks alternate in sign and shrink from 12 to -10 to 8, 0.3 apart, so the shake dies
    // down by itself.
    yawKick(d, 12);
    cue(d, 0.3, [](Dir& dd) { yawKick(dd, -10); });
    cue(d, 0.6, [](Dir& dd) { yawKick(dd, 8); });
    cue(d, 1.1, [](Dir& dd) {
        eyes(dd, Eye::squint, 0.2, 0.7);
        mouth(dd, Mouth::frown(), 0.25, 0.6);
        noseKick(dd, 5);
    });
}

void smirkWink(Dir& d)
{
    beginMove(d, "smirkWink", 1.2, 1);
    mouth(d, Mouth::smirk(), 0.25, 0.6);
    eye(d, 1, Eye::caret, 0.14, 0.6);
    to(d.roll, -0.08, 0.4, 0.6);
}

void mouthShuffle(Dir& d)
{
    beginMove(d, "mouthShuffle", 1.4, 1);
    mouth(d, Mouth::flat(-28), 0.22, 0.6);
    cue(d, 0.35, [](Dir& dd) { mouth(dd, Mouth::flat(28), 0.22, 0.6); });
    cue(d, 0.75, [](Dir& dd) {
        mouth(dd, Mouth::smirk(), 0.25, 0.6);
        eyes(dd, Eye::caret, 0.18, 0.6);
    });
}

void tightLipped(Dir& d)
{
    beginMove(d, "tightLipped", 1.9, 0.4);
    eyes(d, Eye::squint, 0.18, 0.7);
    mouth(d, Mouth::sleep(40), 0.15, 0.7);
    if (d.lively) {
        to(d.pitch, -0.1, 0.3, 0.7);
        to(d.z, -70, 0.35, 0.6);
    }
    // Three shrinking kicks make a refusal, as in headShake. At 1.3 only eye 0 opens, to check
    // whether it is over, while eye 1 keeps its squint and the pitch its tilt until settle at 1.9.
    yawKick(d, 9);
    cue(d, 0.4, [](Dir& dd) { yawKick(dd, -7); });
    cue(d, 0.8, [](Dir& dd) { yawKick(dd, 5); });
    cue(d, 1.3, [](Dir& dd) {
        eye(dd, 0, Eye::open, 0.25, 0.7);
        to(dd.z, 0, 0.4, 0.7);
    });
}

void pucker(Dir& d)
{
    beginMove(d, "pucker", 2.1, 0.5);
    mouth(d, Mouth::oh(), 0.25, 0.5);
    eyes(d, Eye::caret, 0.2, 0.6);
    to(d.pitch, -0.18, 0.4, 0.7);
    if (d.lively) to(d.z, 60, 0.5, 0.6);
    // The kiss is held for 1.4 and then given up: unlike blowKiss, no heart is spawned, and the
    // mouth drops to a frown as the face draws back.
    cue(d, 1.4, [](Dir& dd) {
        mouth(dd, Mouth::frown(), 0.3, 0.6);
        openEyes(dd);
        to(dd.pitch, 0, 0.4, 0.7);
        to(dd.z, 0, 0.4, 0.7);
    });
}

void blowKiss(Dir& d)
{
    beginMove(d, "blowKiss", 1.7, 1);
    eyes(d, Eye::closed, 0.15, 0.8);
    mouth(d, Mouth::oh(), 0.15, 0.5);
    if (d.lively) to(d.z, 90, 0.3, 0.6);
    // The heart leaves at the moment the lean turns back and the mouth changes to a grin, so it
    // seems to be thrown by that movement. Moving one of these without the others breaks the
    // effect.
    cue(d, 0.4, [](Dir& dd) {
        SmileBehaviour::spawn(dd, {.kind = SmileProp::Kind::heart, .position = {0, -150}, .velocity = {120, 330},
                                   .drag = 1.2, .scale = 0.6, .liftFrom = 0.3, .roll = -0.2, .life = 1.3});
        to(dd.z, 0, 0.4, 0.5);
        mouth(dd, Mouth::grin(), 0.25, 0.55);
        eyes(dd, Eye::caret, 0.16, 0.6);
    });
    // openEyes takes just a Dir&, so it can be queued by name without a lambda.
    cue(d, 1.2, openEyes);
}

// Crown and chin

void crownDuck(Dir& d)
{
    beginMove(d, "crownDuck", 1.3, 1);
    eyes(d, Eye::squint, 0.15, 0.7);
    to(d.lookX, 0, 0.25, 0.85);
    to(d.lookY, -9, 0.25, 0.85);
    to(d.y, -28, 0.25, 0.6);
    to(d.pitch, 0.08, 0.3, 0.7);
}

void chinTuck(Dir& d)
{
    beginMove(d, "chinTuck", 1.3, 1);
    eyes(d, Eye::squint, 0.2, 0.7);
    mouth(d, Mouth::smirk(), 0.25, 0.6);
    to(d.pitch, -0.17, 0.35, 0.6);
}

// p and l share a sign: reactToDwell passes -0.28 and -10 for the crown, 0.28 and 10 for the chin.
// So negative pitch and lookY point up, while for y negative is down, as when crownDuck drops the
// face by 28 yet looks up with lookY -9.
void peerAt(Dir& d, double p, double l)
{
    beginMove(d, "peerAt", 1.5, 0.4);
    if (d.lively) {
        to(d.yaw, 0, 0.4, 0.7);
        to(d.pitch, p, 0.4, 0.7);
        to(d.roll, 0, 0.4, 0.7);
    }
    to(d.lookX, 0, 0.3, 0.85);
    to(d.lookY, l, 0.3, 0.85);
    eyes(d, Eye::tall, 0.2, 0.55);
    mouth(d, Mouth::flat(0), 0.3, 0.8);
}

void lookUpAwed(Dir& d)
{
    beginMove(d, "lookUpAwed", 1.8, 0.5);
    eyes(d, Eye::wide, 0.2, 0.55);
    mouth(d, Mouth::oh(), 0.2, 0.55);
    to(d.lookX, 0, 0.3, 0.85);
    to(d.lookY, -12, 0.3, 0.85);
    to(d.squash, -0.17, 0.6, 0.6);
    to(d.pitch, -0.2, 0.5, 0.7);
    // Lets the stretched pose go at 1.2, with a squash kick on a lively face. The upward look
    // isn't touched here and lasts until settle at 1.8.
    cue(d, 1.2, [](Dir& dd) {
        if (dd.lively) {
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 1.5);
        }
        to(dd.pitch, 0, 0.4, 0.7);
    });
}

void lookDownAtChin(Dir& d)
{
    beginMove(d, "lookDownAtChin", 1.5, 1);
    eyes(d, Eye::squint, 0.2, 0.7);
    mouth(d, Mouth::flat(0), 0.3, 0.8);
    to(d.lookX, 0, 0.3, 0.85);
    to(d.lookY, 9, 0.3, 0.85);
    to(d.y, -26, 0.35, 0.6);
    to(d.pitch, 0.16, 0.35, 0.7);
}

void giggle(Dir& d)
{
    beginMove(d, "giggle", 1.7, 1);
    mouth(d, Mouth::grin(), 0.2, 0.5);
    eyes(d, Eye::caret, 0.14, 0.6);
    to(d.tremble, 2, 0.2, 1.0);
    for (int k = 0; k < 4; ++k) {
        cue(d, 0.2 * k, [](Dir& dd) {
            // Checked when each hop runs, not when it is queued, so a face that stops being lively
            // during the giggle skips the hops still to come. Hops start at 0, 0.2, 0.4 and 0.6,
            // and trembling goes on to 1.0.
            if (!dd.lively) return;
            to(dd.y, 0, 0.42, 0.5);
            kick(dd.y, 380);
        });
    }
    cue(d, 1.0, [](Dir& dd) { to(dd.tremble, 0, 0.2, 1.0); });
}

void happyWiggle(Dir& d)
{
    beginMove(d, "happyWiggle", 2, 1);
    SmileBehaviour::addHearts(d, 1);
    eyes(d, Eye::caret, 0.2, 0.7);
    mouth(d, Mouth::grin(), 0.3, 0.6);
    // Even k tilts to 0.09 and odd k to -0.09, so the roll goes right, left, right, left, right in
    // terms of sign, from 0 to 0.96. The cue at 1.3 then levels it, well before settle.
    for (int k = 0; k < 5; ++k)
        cue(d, 0.24 * k, [k](Dir& dd) { to(dd.roll, k % 2 == 0 ? 0.09 : -0.09, 0.24, 0.55); });
    cue(d, 1.3, [](Dir& dd) { to(dd.roll, 0, 0.4, 0.6); });
}

void jumpAndBonk(Dir& d)
{
    beginMove(d, "jumpAndBonk", 2, 0.2);
    eyes(d, Eye::angry, 0.16, 0.5);
    mouth(d, Mouth::flat(0), 0.2, 0.8);
    to(d.y, -45, 0.3, 0.7);
    cue(d, 0.35, [](Dir& dd) {
        if (!dd.lively) return;
        to(dd.y, 0, 0.42, 0.5);
        kick(dd.y, 2000);
        to(dd.squash, 0, 0.32, 0.4);
        kick(dd.squash, -2.6);
    });
    // The impact is timed to the jump, 0.2 after the kick, and its plus sign sits above the face
    // at y 285. Changing the kick of 2000 or the crouch before it means retiming this beat. flash
    // is called here, inside the running move, because beginMove would have dropped its restoring
    // cue.
    cue(d, 0.55, [](Dir& dd) {
        SmileBehaviour::spawn(dd, {.kind = SmileProp::Kind::plus, .position = {0, 285}, .scale = 0.8, .liftFrom = 0.3,
                                   .spin = 5, .life = 0.5});
        flash(dd, 1.4, 0.1);
        eyes(dd, Eye::wince, 0.07, 0.5);
        mouth(dd, Mouth::zigzag(), 0.15, 0.6);
    });
    cue(d, 1.1, [](Dir& dd) {
        eye(dd, 0, Eye::tall, 0.22, 0.55);
        eye(dd, 1, Eye::dot, 0.22, 0.55);
        yawKick(dd, 5);
    });
    cue(d, 1.6, [](Dir& dd) { blinkBoth(dd, 0.075); });
}

void rearBack(Dir& d)
{
    beginMove(d, "rearBack", 2.2, 0.3);
    eyes(d, Eye::wide, 0.2, 0.55);
    mouth(d, Mouth::zigzag(), 0.25, 0.6);
    to(d.lookX, 0, 0.3, 0.85);
    to(d.lookY, 12, 0.3, 0.85);
    to(d.y, 85, 0.5, 0.5);
    to(d.squash, -0.08, 0.5, 0.6);
    cue(d, 1.5, [](Dir& dd) {
        to(dd.y, 0, 0.5, 0.5);
        to(dd.squash, 0, 0.4, 0.5);
        mouth(dd, Mouth::smirk(), 0.3, 0.6);
    });
}

} // namespace

// The eye on side i goes tall and the other shrinks to a dot, with the roll and mouth slanted to
// match. reactToDwell also uses it for the crown, which has no side, with i fixed at 0.
void puzzledLook(Dir& d, int i)
{
    const double s = sideOf(i);
    beginMove(d, "puzzledLook", 1.8, 0.6);
    SmileBehaviour::addQuestion(d);
    eye(d, i, Eye::tall, 0.22, 0.55);
    eye(d, 1 - i, Eye::dot, 0.22, 0.55);
    mouth(d, Mouth::flat(-14 * s), 0.3, 0.75);
    to(d.roll, -0.15 * s, 0.45, 0.55);
}

// Level 1 and level 2 have their own pairs of moves, and any other level takes the third pair;
// coin picks within the pair. A cheek at level 2 with coin false and side 1 gives puffCheeks(d,
// 1). The side matters only for eyes and cheeks. Nothing here checks lockedUntil, interactive or
// dozing as respondToClick does, so that decision is left to the caller.
void reactToDwell(Dir& d, Zone zone, int level, bool coin)
{
    const int i = zone.side;
    switch (zone.where) {
    case Zone::Case::eye:
        if (level == 1) coin ? squintEye(d, i) : flutterEye(d, i);
        else if (level == 2) coin ? leanInStare(d) : puzzledLook(d, i);
        else coin ? sulkAway(d, i) : glareBack(d);
        break;
    case Zone::Case::cheek:
        if (level == 1) coin ? glanceAtCheek(d, i) : leanToCheek(d, i);
        else if (level == 2) coin ? blush(d, i) : puffCheeks(d, i);
        else coin ? turnToCheek(d, i) : rubCheek(d, i, true);
        break;
    case Zone::Case::nose:
        if (level == 1) coin ? noseFlinch(d) : noseWiggle(d);
        else if (level == 2) coin ? almostSneeze(d) : sniff(d);
        else coin ? sneeze(d) : headShake(d);
        break;
    case Zone::Case::mouth:
        if (level == 1) coin ? mouthShuffle(d) : smirkWink(d);
        else if (level == 2) coin ? pucker(d) : tightLipped(d);
        else coin ? mouthChomp(d) : blowKiss(d);
        break;
    case Zone::Case::crown:
        if (level == 1) coin ? peerAt(d, -0.28, -10) : crownDuck(d);
        else if (level == 2) coin ? lookUpAwed(d) : puzzledLook(d, 0);
        else coin ? jumpAndBonk(d) : happyWiggle(d);
        break;
    case Zone::Case::chin:
        if (level == 1) coin ? peerAt(d, 0.28, 10) : chinTuck(d);
        else if (level == 2) coin ? giggle(d) : lookDownAtChin(d);
        else coin ? happyHops(d) : rearBack(d);
        break;
    }
}

} // namespace tarvik::SmileMoves
