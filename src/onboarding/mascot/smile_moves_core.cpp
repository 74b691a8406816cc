/*
 * Plays the mascot's face moves by giving springs on the shared Dir state new targets and queueing
 * cues that change them later. A move starts with beginMove, which clears what the last one left
 * pending and, for a finite duration, queues settle to bring the face back to rest. The move's own
 * targets and cues have to come after that call. respondToClick turns a click into a move, or
 * first wakes the face or cuts its entrance short.
 */
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"

#include <cmath>

namespace tarvik::SmileMoves {

// Clearing the cues also drops the previous move's settle, so an interrupted move can't reset the
// face halfway through the new one. Anything queued before this call is lost for the same reason.
void beginMove(Dir& d, const char* name, double duration, double gaze)
{
    d.seam().report(d, name);
    d.cues.clear();
    SmileBehaviour::shortenProps(d);
    releasePress(d);
    if (d.dark) {
        d.dark = false;
        to(d.power, 1, 0.2, 1.0);
    }
    d.fidgeting = d.idling = false;
    d.rubbing = false;
    d.fingering = false;
    d.inviting = false;
    d.onRelease = nullptr;
    d.tether.reset();
    d.tetherAway = 0;
    d.dwellFor = -1;
    d.dwellLevel = 0;
    d.busyUntil = d.time + duration;
    to(d.gazeWeight, gaze, 0.25, 1.0);
    // An infinite duration, as beginFingers passes, queues no settle and leaves the face busy
    // until another move begins.
    if (std::isfinite(duration)) {
        cue(d, duration, settle);
        d.nextFidget = d.time + duration + U(d, 6, 12);
    }
}

// Rest isn't 0 for every spring: zoom, partZoom, nosePop, glow, fade and gazeWeight go to 1 and
// wash to 0.8. A spring missing from this list, such as noseRoll, must be brought home by the move
// that drives it.
void settle(Dir& d)
{
    d.busyUntil = d.time;
    d.fidgeting = d.idling = false;
    d.tether.reset();
    eyes(d, Eye::open, 0.25, 0.7);
    mouth(d, Mouth::neutral(), 0.4, 0.8);
    if (d.lively) {
        for (Dir::Spring* s : {&d.yaw, &d.pitch, &d.roll}) to(*s, 0, 0.6, 0.85);
    }
    to(d.lookX, 0, 0.3, 0.85);
    to(d.lookY, 0, 0.3, 0.85);
    to(d.x, 0, 0.5, 0.6);
    to(d.y, 0, 0.5, 0.6);
    to(d.z, 0, 0.5, 0.7);
    to(d.squash, 0, 0.4, 0.5);
    to(d.cross, 0, 0.3, 0.7);
    to(d.zoom, 1, 0.5, 0.6);
    to(d.twist, 0, 0.5, 0.6);
    to(d.partZoom, 1, 0.4, 0.5);
    to(d.partTwist, 0, 0.45, 0.5);
    to(d.dizzy, 0, 0.4, 1.0);
    to(d.tremble, 0, 0.2, 1.0);
    to(d.nosePop, 1, 0.3, 0.3);
    to(d.glow, 1, 0.4, 1.0);
    to(d.wash, 0.8, 0.5, 1.0);
    to(d.fade, 1, 0.3, 1.0);
    to(d.gazeWeight, 1, 0.6, 1.0);
}

void flash(Dir& d, double glow, double after)
{
    to(d.glow, glow, 0.08, 1.0);
    to(d.wash, 1, 0.15, 1.0);
    cue(d, after, [](Dir& dd) {
        to(dd.glow, 1, 0.4, 1.0);
        to(dd.wash, 0.8, 0.5, 1.0);
    });
}

// Doesn't call beginMove, so it can run inside a longer move, which needs t + 0.45 left for it.
// stretchSnapBack starts it at 1.25 with t = 1.2, so the eyes reopen at 2.9, before settle at 3.3.
void dizzy(Dir& d, double t)
{
    to(d.dizzy, 11, 0.3, 1.0);
    SmileBehaviour::addDizzyStars(d, t + 0.3);
    eye(d, 0, Eye::tall, 0.22, 0.55);
    eye(d, 1, Eye::dot, 0.22, 0.55);
    mouth(d, Mouth::zigzag(), 0.25, 0.6);
    if (d.lively) to(d.roll, 0.12, 0.8, 0.4);
    cue(d, t, [](Dir& dd) {
        to(dd.dizzy, 0, 0.4, 1.0);
        if (dd.lively) {
            to(dd.roll, 0, 0.4, 0.6);
            to(dd.yaw, 0, 0.24, 0.22);
            kick(dd.yaw, 6);
        }
        eyes(dd, Eye::squint, 0.2, 0.7);
        mouth(dd, Mouth::flat(0), 0.3, 0.8);
    });
    cue(d, t + 0.45, [](Dir& dd) {
        eyes(dd, Eye::open, 0.25, 0.7);
        blinkBoth(dd, 0.075);
    });
}

void respondToClick(Dir& d, Zone zone, int clicks)
{
    if (d.time < d.lockedUntil) return;
    if (!d.interactive) {
        if (d.time > 1.6 && d.lively) {
            skipEntrance(d);
            wake(d, true);
        }
        return;
    }
    if (d.dozing) {
        wake(d, true);
        return;
    }
    // Only taps younger than 2.4 count. Six clicks 0.4 apart span 2.0 and set off the burst; at
    // 0.5 apart the first is 2.5 old by the sixth, so the count stops at 5.
    std::erase_if(d.taps, [&](double tap) { return !(d.time - tap < 2.4); });
    d.taps.push_back(d.time);
    if (d.taps.size() >= 6) {
        d.taps.clear();
        burstOfClicks(d);
        return;
    }
    if (clicks == 2) {
        backflip(d);
        return;
    }
    // One flag serves all zones and also flips on eye, nose and crown clicks, so cheek, mouth and
    // chin don't alternate independently.
    const bool b = d.flip;
    d.flip = !d.flip;
    switch (zone.where) {
    case Zone::Case::eye:
        pokeEye(d, zone.side);
        break;
    case Zone::Case::cheek:
        b ? cheekBounce(d, zone.side) : cheekPoke(d, zone.side);
        break;
    case Zone::Case::nose:
        d.boops += 1;
        switch (d.boops % 3) {
        case 1: boopPop(d); break;
        case 2: boopTune(d); break;
        default: sneeze(d); break;
        }
        break;
    case Zone::Case::mouth:
        b ? mouthChomp(d) : mouthChatter(d);
        break;
    case Zone::Case::crown:
        crownPat(d);
        break;
    case Zone::Case::chin:
        b ? chinNod(d) : chinHop(d);
        break;
    }
}

// Dropping the cues means nothing queued will finish the entrance, so its end state is set here by
// hand.
void skipEntrance(Dir& d)
{
    d.seam().report(d, "skipEntrance");
    d.cues.clear();
    d.asleep = false;
    to(d.breath, 3, 1.2, 1.0);
    to(d.y, 0, 0.5, 0.6);
    to(d.yaw, 0, 0.7, 0.8);
    to(d.lookX, 0, 0.3, 0.85);
    to(d.lookY, 0, 0.3, 0.85);
    d.idleBlinks = true;
    d.nextBlink = d.time + 2.5;
    d.interactive = true;
    d.nextFidget = d.time + U(d, 6, 10);
}

void startle(Dir& d)
{
    if (!d.interactive || d.time < d.busyUntil) return;
    if (d.dozing) {
        wake(d, false);
        return;
    }
    beginMove(d, "startle", 0.7, 1);
    SmileBehaviour::addExclaim(d, 0.7);
    eyes(d, Eye::wide, 0.14, 0.5);
    if (d.lively) {
        to(d.y, 0, 0.42, 0.5);
        kick(d.y, 600);
    }
    cue(d, 0.35, [](Dir& dd) { eyes(dd, Eye::open, 0.25, 0.7); });
}

// The kicks grow with k: 0.5 gives squash -5, y 4000 and one full turn, while 1 gives -7, 5800 and
// two turns. Whole turns leave the face pointing forward again.
void strainRelease(Dir& d, double k)
{
    beginMove(d, "strainRelease", 1.9, 0);
    SmileBehaviour::addSpray(d);
    to(d.tremble, 0, 0.1, 1.0);
    eyes(d, Eye::wide, 0.12, 0.5);
    mouth(d, Mouth::oh(), 0.15, 0.55);
    flash(d, 1.5, 0.2);
    if (d.lively) {
        to(d.squash, 0, 0.3, 0.35);
        kick(d.squash, -(4 * k + 3));
        to(d.y, 0, 0.8, 0.45);
        kick(d.y, 3600 * k + 2200);
        jolt(d.yaw, k > 0.6 ? 4 * M_PI : 2 * M_PI);
        to(d.yaw, 0, 1.0, 1.0);
        to(d.pitch, 0, 0.4, 0.7);
    }
    cue(d, 0.85, [k](Dir& dd) {
        if (dd.lively) {
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 2.4);
        }
        mouth(dd, Mouth::grin(), 0.25, 0.55);
        eyes(dd, Eye::caret, 0.16, 0.6);
        if (k > 0.9) SmileBehaviour::addPlusPair(dd);
    });
    cue(d, 1.5, [](Dir& dd) { eyes(dd, Eye::open, 0.25, 0.7); });
}

void relaxFace(Dir& d)
{
    to(d.tremble, 0, 0.15, 1.0);
    to(d.nosePop, 1, 0.3, 0.4);
    to(d.cross, 0, 0.3, 0.7);
    to(d.glow, 1, 0.3, 1.0);
    to(d.wash, 0.8, 0.4, 1.0);
    eyes(d, Eye::open, 0.25, 0.7);
    mouth(d, Mouth::neutral(), 0.3, 0.8);
    if (d.lively) {
        to(d.x, 0, 0.4, 0.6);
        to(d.y, 0, 0.4, 0.6);
        to(d.squash, 0, 0.4, 0.5);
        for (Dir::Spring* s : {&d.yaw, &d.pitch, &d.roll}) to(*s, 0, 0.4, 0.7);
    }
}

void openEyes(Dir& d) { eyes(d, Eye::open, 0.25, 0.7); }

void blinkToMouth(Dir& d, Mouth m, double r, double dm)
{
    blinkBoth(d, 0.075);
    openEyes(d);
    mouth(d, m, r, dm);
}

void blinkEye(Dir& d, int i, double duration) { d.blink({i}, duration); }

} // namespace tarvik::SmileMoves
