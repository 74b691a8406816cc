/*
 * Turns the pointer's path into the face's reactions, with react as the per-frame entry. It finds
 * the zone and eye under the pointer, updates the nose stare, lets watchNearby run the leers, and
 * last chooses between dozing, fidgeting and answering a gesture. That last step reads the aware
 * target that watchNearby sets, so the order matters. All state lives in the director d, whose
 * springs are retargeted through to and whose delayed steps are queued through cue.
 */
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"

#include <algorithm>
#include <cmath>

namespace tarvik::SmileMoves {

namespace {

struct NoseFocusLevel {
    double above;
    double focus;
};
// Seconds on the nose to exceed, in ascending order, and the focus reached. After 3 s two rows are
// passed, so the level is 2 and the focus 0.55.
constexpr NoseFocusLevel kNoseFocus[] = {{1.1, 0.3}, {2.6, 0.55}, {5.5, 0.8}, {9.0, 1.1}};

void reactToGesture(Dir& d, const SmileMotionSense::Gesture& g)
{
    using G = SmileMotionSense::Gesture::Case;
    if (g.kind == G::rub) {
        if (const auto z = SmileFace::zone(g.at)) rub(d, *z);
        return;
    }
    // A rub is answered above whatever the awareness; the other gestures count only while the face
    // is hardly aware of a nearby pointer.
    if (!(d.aware.target < 0.1)) return;
    switch (g.kind) {
    case G::shake:
        if (g.fast) whirl(d, g.way);
        else wobble(d);
        break;
    case G::circle:
        rollOver(d, g.clockwise);
        break;
    case G::creep:
        puzzled(d);
        break;
    case G::verticalShake:
        tickled(d);
        break;
    case G::rub:
        break;
    }
}

} // namespace

void react(Dir& d, double dt, SmileVec2 pointer)
{
    const SmileVec2 prev = d.lastPointer.value_or(pointer);
    // Stored even while not interactive, so that switching interaction on does not read as one big
    // jump.
    d.lastPointer = pointer;
    if (!d.interactive) return;

    if (d.time - d.annoyedAt > 7) d.annoyance = 0;
    if (d.dozing && d.time >= d.nextZed) {
        d.seam().addZed(d);
        d.nextZed = d.time + 1.8;
    }
    // The roll opposes the horizontal velocity: 1000 gives -0.25, and the limit of 0.45 is reached
    // at 1800.
    if (d.grabbed) to(d.roll, std::clamp(-d.x.velocity / 4000, -0.45, 0.45), 0.25, 0.6);

    const SmileVec2 P{pointer.x + d.x.value, pointer.y - d.y.value};
    d.hoverZone = SmileFace::zone(P);
    if (d.tether) {
        if (sameZone(d.hoverZone, d.tether)) {
            d.tetherAway = 0;
        } else {
            // Time off the tethered zone must add up to more than 0.3 s without a return, so a
            // brief slip does not break the tether.
            d.tetherAway += dt;
            if (d.tetherAway > 0.3) breakTether(d);
        }
    }

    const bool free = d.time >= d.busyUntil && !d.dozing;
    d.hoverEye.reset();
    if (free) {
        if (std::abs(pointer.x - 25.5) < 44 && std::abs(pointer.y - 47.5) < 62) d.hoverEye = 0;
        else if (std::abs(pointer.x - 322.5) < 44 && std::abs(pointer.y - 47.5) < 62) d.hoverEye = 1;
    }

    if (d.lively && !d.dozing && !d.grabbed && d.hoverZone && d.hoverZone->where == Zone::Case::nose) {
        d.onNoseFor += dt;
        int level = 0;
        for (const NoseFocusLevel& l : kNoseFocus) level += d.onNoseFor > l.above ? 1 : 0;
        // The level only climbs during one stay on the nose, so each focus spring is retargeted
        // once per level; leaving the nose resets both.
        if (level > d.focusLevel) {
            d.focusLevel = level;
            const auto& l = kNoseFocus[std::size_t(level - 1)];
            if (level == 1) to(d.focus, l.focus, 1.5, 1.0);
            else to(d.focus, l.focus, 0.85, 0.8);
        }
        d.staring = level > 0 && free;
        to(d.focusX, std::clamp((P.x - 174) * 0.12, -8.0, 8.0), 0.22, 0.85);
        to(d.focusY, std::clamp((P.y - 60) * 0.12, -9.0, 20.0), 0.22, 0.85);
    } else {
        d.onNoseFor = 0;
        d.focusLevel = 0;
        d.staring = false;
        to(d.focus, 0, 0.5, 0.85);
    }

    // Measured on the raw pointer, so the face's own motion does not count as stirring.
    const double moved = (pointer - prev).length();
    watchNearby(d, free, pointer, dt);
    escalateHoldAndDwell(d, dt);
    watchInvitation(d);

    // Steps of 2 units or less count as stillness and clear stirred, so waking takes over 60 units
    // in unbroken movement. The idleStir sum below has no such reset and gathers slow drift too.
    if (moved > 2) {
        d.stillFor = 0;
        d.stirred += moved;
        if (d.dozing && d.stirred > 60) wake(d, false);
    } else {
        d.stillFor += dt;
        d.stirred = 0;
    }
    if (d.idling) {
        d.idleStir += moved;
        if (d.idleStir > 50) stopIdling(d);
    }

    // Gestures are still read during a fidget or rub, but dozing and new fidgets wait until the
    // face is free.
    if (free || ((d.fidgeting || d.rubbing) && !d.dozing)) {
        const auto gesture = d.motion.update(pointer, prev, dt, d.time);
        if (!gesture) {
            if (free) {
                if (d.stillFor > 30) {
                    doze(d);
                } else if (d.lively && d.time >= d.nextFidget) {
                    fidget(d);
                    d.fidgeting = true;
                    d.idling = true;
                    d.idleStir = 0;
                }
            }
        } else {
            reactToGesture(d, *gesture);
        }
    } else {
        // Start afresh, so that movement made during a busy move or a doze cannot complete a
        // gesture later.
        d.motion = SmileMotionSense();
    }
}

void breakTether(Dir& d)
{
    // Pending cues go first, so that no step of the interrupted move fires after the face has
    // settled.
    d.cues.clear();
    SmileBehaviour::shortenProps(d);
    d.tether.reset();
    d.rubbing = false;
    settle(d);
    d.nextFidget = d.time + U(d, 6, 12);
}

void watchNearby(Dir& d, bool free, SmileVec2 pointer, double dt)
{
    const SmileVec2 P{pointer.x + d.x.value, pointer.y - d.y.value};
    // Distance to the outer box, zero inside it: P.x of 498 level with the box gives 100.
    const double ox = std::max({-50 - P.x, 0.0, P.x - 398});
    const double oy = std::max({-110 - P.y, 0.0, P.y - 420});
    const double dist = std::hypot(ox, oy);
    const bool outsideInner = std::max({39.6 - P.x, P.x - 308.4, -4 - P.y, P.y - 314}) > 0;
    const bool zoneAllows = !d.hoverZone || d.hoverZone->where == Zone::Case::cheek
        || d.hoverZone->where == Zone::Case::crown || d.hoverZone->where == Zone::Case::chin;
    const bool engaged = free && !d.grabbed && outsideInner && d.near == 0 && zoneAllows && dist < 408;

    // Acts once per episode, and max can only postpone the next fidget, never bring it forward.
    const auto endEpisode = [&d] {
        if (d.wasClose) {
            d.wasClose = false;
            d.nextFidget = std::max(d.nextFidget, d.time + 4);
        }
    };
    if (!engaged) {
        to(d.aware, 0, 0.4, 0.8);
        d.aroundFor = 0;
        d.bandFor = 0;
        endEpisode();
        return;
    }
    d.aroundFor += dt;
    // A pointer that merely sweeps past within 0.35 s goes unnoticed. Beyond that, a distance of
    // 300 gives about 0.58, and anything nearer than about 222 gives 1.
    to(d.aware, d.aroundFor > 0.35 ? std::min(1.0, 2.2 * (1 - dist / 408)) : 0.0, 0.4, 0.8);
    const SmileVec2 E = P - SmileVec2{174, 155};
    // The length check avoids dividing by zero at the centre, and capping the step at 1 keeps a
    // long frame from overshooting.
    if (E.length() > 1) d.toward = d.toward + (E * (1 / E.length()) - d.toward) * std::min(1.0, 9 * dt);
    if (d.aroundFor <= 0.35) {
        d.bandFor = 0;
        endEpisode();
        return;
    }

    d.nextFidget = std::max(d.nextFidget, d.time + 4);
    // Bands have hysteresis against flicker at an edge: band 2 is entered below 96 and left above
    // 124, band 1 is entered below 236 and left above 264.
    static constexpr double kBandEdge[] = {250, 110};
    int c = d.leerBand;
    if (d.leerBand == 0 && dist < 236) c = dist < 96 ? 2 : 1;
    else if (d.leerBand == 1 && dist < 96) c = 2;
    while (c > 0 && dist > kBandEdge[c - 1] + 14) --c;
    if (!d.wasClose) {
        d.seam().report(d, "leer");
        d.wasClose = true;
        // A new episode has no earlier band to hold on to, so the plain edges decide.
        c = dist < 110 ? 2 : (dist < 250 ? 1 : 0);
        d.leerBand = c;
        d.leer = 0;
        d.nextLeer = d.time + U(d, 1.6, 2.6);
        d.nextAside = d.time + U(d, 1.8, 3.5);
        leerSign(d);
    }
    // Must match the number of rows leerRow has for the band.
    const int n = c == 0 ? 3 : 4;
    if (c == d.leerBand) {
        d.bandFor = 0;
        if (d.time >= d.nextLeer) {
            d.nextLeer = d.time + U(d, 2.2, 3.8);
            // The step is 1 to n - 1, so the same leer never comes twice running: with n = 4, leer
            // 3 and a draw of 2 give 2.
            d.leer = (d.leer + 1 + d.random().randomInt(n - 1)) % n;
            leerSign(d);
        }
    } else {
        d.bandFor += dt;
        // A new band must hold for more than 0.45 s; until then the old leer stays and no glance
        // aside starts.
        if (d.bandFor <= 0.45) return;
        d.bandFor = 0;
        d.leerBand = c;
        d.leer = d.random().randomInt(n);
        d.nextLeer = d.time + U(d, 2.2, 3.8);
        leerSign(d);
    }
    if (d.time >= d.nextAside) {
        d.nextAside = d.time + U(d, 2.5, 5.0);
        lookAway(d, 0.26);
    }
}

void leerSign(Dir& d)
{
    if (d.time < d.nextLeerSign) return;
    // The wait is used up even when the current leer has no sign to show.
    d.nextLeerSign = d.time + 2.2;
    if (d.leerBand == 2 && d.leer == 0) SmileBehaviour::addEllipsis(d, 1.3);
    else if (d.leerBand == 2 && d.leer == 1) SmileBehaviour::addExclaim(d, 0.6);
    else if (d.leerBand == 2 && d.leer == 3) SmileBehaviour::addAnger(d, 1.4);
    else if (d.leerBand == 1 && d.leer == 0) SmileBehaviour::addQuestion(d);
}

// Glances aside, then returns after t. It saves the springs' targets, not their momentary values,
// so the return leads to where they were heading; a target changed in between is overwritten. The
// parity of urges alternates the side of the tilt.
void lookAway(Dir& d, double t)
{
    const int before = d.urges;
    d.urges += 1;
    struct Kept {
        double gaze, lookX, lookY, pitch, yaw, roll;
    } kept{d.gazeWeight.target, d.lookX.target, d.lookY.target, d.pitch.target, d.yaw.target, d.roll.target};
    to(d.gazeWeight, 0, 0.22, 1.0);
    to(d.lookX, 0, 0.18, 0.85);
    to(d.lookY, -2, 0.18, 0.85);
    if (d.lively) {
        to(d.yaw, 0, 0.3, 0.6);
        to(d.pitch, -0.07, 0.3, 0.6);
        to(d.roll, before % 2 == 0 ? -0.08 : 0.08, 0.3, 0.6);
    }
    blinkBoth(d, 0.075);
    cue(d, t, [kept](Dir& dd) {
        to(dd.gazeWeight, kept.gaze, 0.3, 1.0);
        to(dd.lookX, kept.lookX, 0.16, 0.85);
        to(dd.lookY, kept.lookY, 0.16, 0.85);
        if (dd.lively) {
            to(dd.yaw, kept.yaw, 0.32, 0.65);
            to(dd.pitch, kept.pitch, 0.32, 0.65);
            to(dd.roll, kept.roll, 0.32, 0.65);
        }
    });
}

std::optional<SmileSeam::LeerRow> leerRow(int band, int row, double s)
{
    using R = SmileSeam::LeerRow;
    // Band and row form one key, so band 2, row 1 is 21. Rows must stay below 10, or band 0, row
    // 10 would read as band 1, row 0.
    switch (band * 10 + row) {
    case 0: return R{Eye::wary, Eye::wary, Mouth::flat(10 * s)};
    case 1: return R{Eye::wary, Eye::open, Mouth::flat(6 * s)};
    case 2: return R{Eye::squint, Eye::squint, Mouth::flat(6 * s)};
    case 10: return R{Eye::squint, Eye::tall, Mouth::flat(18 * s)};
    case 11: return R{Eye::dot, Eye::wide, Mouth::sleep(58)};
    case 12: return R{Eye::wary, Eye::tall, Mouth::frown()};
    case 13: return R{Eye::squint, Eye::squint, Mouth::smirk()};
    case 20: return R{Eye::wide, Eye::wide, Mouth::flat(14 * s)};
    case 21: return R{Eye::wide, Eye::wide, Mouth::oh()};
    case 22: return R{Eye::wince, Eye::wide, Mouth::zigzag()};
    case 23: return R{Eye::angry, Eye::angry, Mouth::frown()};
    default: return std::nullopt;
    }
}

} // namespace tarvik::SmileMoves
