/*
 * Plays the invitation: the face responds to `near`, cheers when invited and then performs acts in
 * random order until the invitation is withdrawn. watchInvitation() compares the wish `invited`
 * with the state `inviting` and starts or ends the show on a difference. Starting it queues cues
 * that lead to inviteLoop(), which plays one act and queues itself again for when that act is
 * over. The timing runs through the director's cue list, so clearing that list, as endInvitation()
 * does, is what breaks the loop.
 */
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_moves.h"

#include <cmath>

namespace tarvik::SmileMoves {

namespace {

SmileVec2 inviteFacePoint(const Dir& d) { return {d.x.value, d.y.value}; }

void restGaze(Dir& d)
{
    to(d.gazeWeight, 1, 0.4, 1.0);
    to(d.lookX, 0, 0.3, 0.85);
    to(d.lookY, 0, 0.3, 0.85);
    if (d.lively) {
        to(d.pitch, 0, 0.4, 0.7);
        to(d.roll, 0, 0.4, 0.7);
    }
}

void lookTowardTarget(Dir& d, double a)
{
    if (d.near <= 0.05) {
        restGaze(d);
        return;
    }
    to(d.lookX, 0, 0.16, 0.85);
    to(d.lookY, 12 + 4 * a, 0.16, 0.85);
    if (d.lively) to(d.pitch, 0.12 + 0.1 * a, 0.26, 0.5);
}

void beckon(Dir& d)
{
    d.seam().report(d, "beckon");
    const double a = d.near;
    // The nearer, the more often: 2.41 s at near = 0.1 and 1.6 s at 1. The last cue below is at
    // 1.45 s, so one gesture is over before the next starts.
    d.nextUrge = d.time + 2.5 - 0.9 * a;
    to(d.lookX, 0, 0.16, 0.85);
    to(d.lookY, 10 + 4 * a, 0.16, 0.85);
    if (d.lively) {
        to(d.pitch, 0, 0.26, 0.24);
        kick(d.pitch, 2 + 2.2 * a);
        if (a > 0.7) {
            to(d.y, 0, 0.42, 0.5);
            kick(d.y, 150 + 150 * a);
        }
    }
    cue(d, 0.55, [](Dir& dd) {
        if (dd.near > 0.05) lookAway(dd, 0.45);
        else restGaze(dd);
    });
    cue(d, 1, [a](Dir& dd) { lookTowardTarget(dd, a); });
    cue(d, 1.45, restGaze);
}

void endInvitation(Dir& d)
{
    d.seam().report(d, "endInvitation");
    d.inviting = false;
    d.acts.clear();
    // Drops the queued inviteLoop() and any unfinished act. It must come before the glow cue
    // below, which would be lost too. `lastAct` is kept, so the next invitation does not open with
    // the act played last.
    d.cues.clear();
    settle(d);
    blinkBoth(d, 0.075);
    to(d.glow, 0.75, 0.25, 1.0);
    cue(d, 0.45, [](Dir& dd) { to(dd.glow, 1, 0.7, 1.0); });
    d.nextFidget = d.time + U(d, 6, 12);
}

void inviteCheer(Dir& d)
{
    eyes(d, Eye::caret, 0.16, 0.5);
    mouth(d, Mouth::grin(), 0.22, 0.5);
    to(d.glow, 2.2, 0.07, 1.0);
    to(d.wash, 2, 0.12, 1.0);
    if (d.lively) {
        to(d.y, 0, 0.42, 0.5);
        kick(d.y, 620);
        to(d.squash, 0, 0.32, 0.4);
        kick(d.squash, -2.4);
        to(d.z, 70, 0.35, 0.6);
        SmileBehaviour::addPlusPair(d);
        SmileBehaviour::addSparks(d, 7, inviteFacePoint(d) + SmileVec2{0, -150}, -M_PI / 2, 1.1, 250, 700);
    } else {
        SmileBehaviour::addPlusPair(d);
    }
}

// A fresh bag of the nine acts whose last (the first drawn) is not the act just played.
void refillActs(Dir& d)
{
    d.acts = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Fisher-Yates shuffle; acts are then taken from the back, so within an invitation each of the
    // nine plays once before the bag is refilled.
    for (int k = 8; k > 0; --k) std::swap(d.acts[std::size_t(k)], d.acts[std::size_t(d.random().randomInt(k + 1))]);
    // Swapped with one of the other eight rather than reshuffled, which need never end.
    if (d.acts.back() == d.lastAct) std::swap(d.acts.back(), d.acts[std::size_t(d.random().randomInt(8))]);
}

void inviteLoop(Dir& d, int k)
{
    if (!d.inviting) return;
    // Brings back what an act may have left changed, so acts need not tidy up. Act 2, for
    // instance, ends with x aimed at -26 and roll at -0.15, and nothing in it resets them.
    eyes(d, Eye::caret, 0.16, 0.5);
    mouth(d, Mouth::grin(), 0.22, 0.5);
    to(d.lookX, 0, 0.25, 0.85);
    to(d.lookY, 0, 0.25, 0.85);
    to(d.tremble, 0, 0.15, 1.0);
    to(d.gazeWeight, 1, 0.3, 1.0);
    if (d.lively) {
        to(d.x, 0, 0.4, 0.6);
        to(d.z, 0, 0.4, 0.7);
        to(d.roll, 0, 0.4, 0.6);
        to(d.squash, 0, 0.32, 0.4);
    }
    to(d.glow, 1.8, 0.1, 1.0);
    to(d.wash, 1.65, 0.15, 1.0);
    cue(d, 0.16, [](Dir& dd) {
        to(dd.glow, 1.5, 0.5, 1.0);
        to(dd.wash, 1.4, 0.6, 1.0);
    });
    if (d.lively) {
        if (d.acts.empty()) refillActs(d);
        const int n = d.acts.back();
        d.acts.pop_back();
        d.lastAct = n;
        const double duration = playAct(d, n);
        cue(d, duration, [k](Dir& dd) { inviteLoop(dd, k + 1); });
    } else {
        // Without body motion the pulse repeats every 1.6 s and the plus pair appears on rounds 1,
        // 4, 7 and so on, every 4.8 s.
        if (k % 3 == 1) SmileBehaviour::addPlusPair(d);
        cue(d, 1.6, [k](Dir& dd) { inviteLoop(dd, k + 1); });
    }
}

void actHop(Dir& d, double up)
{
    to(d.y, 0, 0.42, 0.5);
    kick(d.y, up);
    to(d.squash, 0, 0.32, 0.4);
    kick(d.squash, -0.9);
    to(d.pitch, 0, 0.26, 0.24);
    kick(d.pitch, 2.6);
    to(d.lookX, 0, 0.14, 0.85);
    to(d.lookY, 12, 0.14, 0.85);
}

void actFireworks(Dir& d, double at, double dx)
{
    cue(d, at, [dx](Dir& dd) {
        // The position is read when the cue fires, so the sparks start from where the face is
        // then. The nested cue returns glow to 1.5, the level inviteLoop() settles at.
        SmileBehaviour::addSparks(dd, 4, inviteFacePoint(dd) + SmileVec2{dx, 230}, M_PI / 2, 1.4, 300, 620);
        to(dd.glow, 1.9, 0.08, 1.0);
        cue(dd, 0.12, [](Dir& d3) { to(d3.glow, 1.5, 0.4, 1.0); });
    });
}

} // namespace

void watchInvitation(Dir& d)
{
    if (d.time < d.busyUntil || d.dozing || d.grabbed || d.inviting) {
        to(d.keen, 0, 0.3, 0.8);
    } else {
        to(d.keen, d.near, 0.3, 0.8);
        if (d.near > 0.1) {
            // Holds fidgets off for at least 4 s but keeps a later time: at time 10, a fidget due
            // at 12 moves to 14 and one at 20 stays.
            d.nextFidget = std::max(d.nextFidget, d.time + 4);
            if (d.time >= d.nextUrge) beckon(d);
        }
    }
    if (d.invited == d.inviting) return;
    if (!d.invited) {
        endInvitation(d);
        return;
    }
    // Postponed, not dropped: `inviting` stays false, so the next call tries again while `invited`
    // holds.
    if (d.grabbed || d.heldSince || d.fingering) return;
    if (d.dozing) {
        // Waking comes first, since `asleep` would keep the shorter breath cycle and the stronger
        // glow swing of the director's step during the show.
        d.dozing = false;
        d.asleep = false;
        d.stillFor = 0;
        if (d.lively) to(d.breath, 3, 1.2, 1.0);
    }
    // Has no length of its own; endInvitation() ends it. The cues below cheer at 0.2 s, calm the
    // glow at 0.55 s and enter the loop at 0.95 s.
    beginMove(d, "invite", INFINITY, 1);
    d.inviting = true;
    eyes(d, Eye::wide, 0.14, 0.5);
    mouth(d, Mouth::oh(), 0.16, 0.55);
    to(d.glow, 1.3, 0.12, 1.0);
    if (d.lively) {
        to(d.y, 0, 0.42, 0.5);
        kick(d.y, 300);
        to(d.squash, 0, 0.32, 0.4);
        kick(d.squash, -1.2);
    }
    cue(d, 0.2, inviteCheer);
    cue(d, 0.55, [](Dir& dd) {
        to(dd.glow, 1.5, 0.5, 1.0);
        to(dd.wash, 1.4, 0.6, 1.0);
    });
    cue(d, 0.95, [](Dir& dd) { inviteLoop(dd, 0); });
}

// Sets up act `n` and returns the seconds until the next round. The duration must exceed the delay
// of the act's last cue, as it does in each case (act 3: 1.5 against 1.0), or that cue would fire
// after inviteLoop() has reset the face. A number outside 0 to 7 plays the fireworks.
double playAct(Dir& d, int n)
{
    static constexpr const char* kActNames[] = {"actHops",  "actSpin",  "actHearts", "actDuck",     "actLeap",
                                                "actDance", "actLeanIn", "actFlip",  "actFireworks"};
    d.seam().report(d, kActNames[n >= 0 && n <= 7 ? n : 8]);
    switch (n) {
    case 0:
        cue(d, 0, [](Dir& dd) { actHop(dd, 320); });
        cue(d, 0.42, [](Dir& dd) { actHop(dd, 240); });
        cue(d, 0.8, [](Dir& dd) { lookAway(dd, 0.35); });
        return 1.3;
    case 1:
        eyes(d, Eye::wide, 0.14, 0.5);
        mouth(d, Mouth::oh(), 0.16, 0.55);
        jolt(d.yaw, 2 * M_PI);
        to(d.yaw, 0, 0.8, 0.85);
        to(d.y, 0, 0.42, 0.5);
        kick(d.y, 560);
        cue(d, 0.3, [](Dir& dd) {
            SmileBehaviour::addSparks(dd, 5, inviteFacePoint(dd) + SmileVec2{0, -150}, -M_PI / 2, 1.2, 250, 650);
        });
        cue(d, 0.7, [](Dir& dd) {
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 1.4);
            SmileBehaviour::addPlusPair(dd);
        });
        return 1.2;
    case 2:
        SmileBehaviour::addHearts(d, 3);
        for (int j = 0; j < 4; ++j) {
            const double s = j % 2 == 0 ? 1.0 : -1.0;
            cue(d, 0.26 * j, [s](Dir& dd) {
                to(dd.roll, 0.15 * s, 0.3, 0.6);
                to(dd.x, 26 * s, 0.3, 0.6);
            });
        }
        return 1.25;
    case 3:
        eyes(d, Eye::wide, 0.14, 0.5);
        mouth(d, Mouth::oh(), 0.16, 0.55);
        to(d.y, -70, 0.3, 0.6);
        to(d.pitch, 0.3, 0.3, 0.65);
        to(d.lookX, 0, 0.16, 0.85);
        to(d.lookY, 14, 0.16, 0.85);
        cue(d, 0.4, [](Dir& dd) { lookAway(dd, 0.35); });
        cue(d, 1.0, [](Dir& dd) {
            to(dd.pitch, 0, 0.35, 0.6);
            to(dd.y, 0, 0.42, 0.5);
            kick(dd.y, 520);
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, -1.6);
            SmileBehaviour::addExclaim(dd, 0.7);
        });
        return 1.5;
    case 4:
        eyes(d, Eye::squint, 0.16, 0.6);
        mouth(d, Mouth::flat(0), 0.2, 0.7);
        // The crouch: compose() turns a squash of 0.13 into 0.87 of the height, held until the cue
        // at 0.45 s releases it upward.
        to(d.squash, 0.13, 0.3, 0.7);
        to(d.tremble, 4, 0.4, 1.0);
        to(d.glow, 1.15, 0.35, 1.0);
        cue(d, 0.45, [](Dir& dd) {
            to(dd.tremble, 0, 0.1, 1.0);
            eyes(dd, Eye::caret, 0.12, 0.5);
            mouth(dd, Mouth::grin(), 0.16, 0.5);
            to(dd.y, 0, 0.42, 0.5);
            kick(dd.y, 950);
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, -2.8);
            to(dd.glow, 2.3, 0.07, 1.0);
            to(dd.wash, 2, 0.12, 1.0);
            SmileBehaviour::addPlusPair(dd);
            SmileBehaviour::addSparks(dd, 6, inviteFacePoint(dd) + SmileVec2{0, 170}, M_PI / 2, 1.3, 400, 800);
        });
        cue(d, 0.8, [](Dir& dd) {
            to(dd.glow, 1.5, 0.5, 1.0);
            to(dd.wash, 1.4, 0.6, 1.0);
        });
        return 1.45;
    case 5:
        for (int i = 0; i < 4; ++i) {
            cue(d, 0.24 * i, [i](Dir& dd) {
                const double s = i % 2 == 0 ? 1.0 : -1.0;
                to(dd.x, 58 * s, 0.26, 0.55);
                to(dd.roll, -0.13 * s, 0.26, 0.55);
                kick(dd.squash, 1.1);
                dd.blink({i % 2}, 0.12);
                if (i % 2 == 0) {
                    SmileBehaviour::spawn(dd, {.kind = SmileProp::Kind::note, .position = {225, 110},
                                               .velocity = {70, 170}, .drag = 0.8, .scale = 0.7, .liftFrom = 0.3,
                                               .roll = -0.2, .life = 1.2});
                }
            });
        }
        return 1.2;
    case 6:
        to(d.z, 120, 0.32, 0.6);
        eye(d, 0, Eye::wide, 0.14, 0.5);
        eye(d, 1, Eye::caret, 0.12, 0.6);
        mouth(d, Mouth::smirk(), 0.2, 0.55);
        to(d.roll, -0.14, 0.35, 0.55);
        // compose() scales the angle and pointer turn by this weight, so at 0 the face stops
        // following until the cue at 0.65 s restores it.
        to(d.gazeWeight, 0, 0.25, 1.0);
        cue(d, 0.65, [](Dir& dd) {
            to(dd.z, 0, 0.4, 0.7);
            to(dd.roll, 0, 0.4, 0.6);
            to(dd.gazeWeight, 1, 0.35, 1.0);
        });
        return 1.0;
    case 7:
        eyes(d, Eye::wide, 0.12, 0.5);
        mouth(d, Mouth::oh(), 0.15, 0.55);
        to(d.y, 0, 0.65, 0.5);
        kick(d.y, 1900);
        kick(d.squash, -2.4);
        jolt(d.pitch, 2 * M_PI);
        to(d.pitch, 0, 0.7, 1.0);
        cue(d, 0.7, [](Dir& dd) {
            to(dd.squash, 0, 0.32, 0.4);
            kick(dd.squash, 2.2);
            SmileBehaviour::addPlusPair(dd);
        });
        return 1.2;
    default:
        eyes(d, Eye::wide, 0.14, 0.5);
        mouth(d, Mouth::oh(), 0.16, 0.55);
        to(d.pitch, -0.22, 0.35, 0.7);
        to(d.lookX, 0, 0.2, 0.85);
        to(d.lookY, -11, 0.2, 0.85);
        // Three bursts 0.3 s apart cross from -210 to 210; the last one dims at 0.82 s, and the
        // head comes back at 1.3 s.
        actFireworks(d, 0.1, -210);
        actFireworks(d, 0.4, 0);
        actFireworks(d, 0.7, 210);
        cue(d, 0.85, [](Dir& dd) { lookAway(dd, 0.35); });
        cue(d, 1.3, [](Dir& dd) {
            to(dd.pitch, 0, 0.35, 0.7);
            to(dd.lookX, 0, 0.25, 0.85);
            to(dd.lookY, 0, 0.25, 0.85);
        });
        return 1.55;
    }
}

} // namespace tarvik::SmileMoves
