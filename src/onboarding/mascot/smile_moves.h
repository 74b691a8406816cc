#pragma once

#include "onboarding/mascot/smile_director.h"
#include "onboarding/mascot/smile_random.h"

#include <optional>

namespace tarvik {

// The mascot's moves: choreographies written as spring edits and timed cues on the
// director. Every move starts through `beginMove` and normally ends in `settle`.
namespace SmileMoves {

using Dir = SmileDirector;
using Eye = SmileFace::Eye;
using Mouth = SmileFace::Mouth;
using Zone = SmileFace::Zone;

// The notation every move is written in.
// s ← t (r, d)
inline void to(Dir::Spring& s, double t, double r, double d) { s.retarget(t, r, d); }
// s ← t (r): damping unchanged
inline void toR(Dir::Spring& s, double t, double r)
{
    s.target = t;
    s.response = r;
}
// kick s +v: adds to the velocity; jolt s +v: to the value, which then swings back
inline void kick(Dir::Spring& s, double v) { s.kick(v); }
inline void jolt(Dir::Spring& s, double v) { s.value += v; }
inline void eyes(Dir& d, Eye e, double r, double dm) { d.setEyes(e, r, dm); }
inline void eye(Dir& d, int i, Eye e, double r, double dm)
{
    const auto k = std::size_t(i == 1 ? 1 : 0);
    d.eyeShape[k] = e;
    d.eyeMotion[k] = {r, dm};
}
inline void mouth(Dir& d, Mouth m, double r, double dm) { d.setMouth(m, r, dm); }
inline void cue(Dir& d, double t, Dir::Action run) { d.after(t, std::move(run)); }
inline void blinkBoth(Dir& d, double t) { d.blink({0, 1}, t); }
inline double U(Dir& d, double a, double b) { return d.random().uniformClosed(a, b); }
// +1 for index 0, −1 for index 1
inline double sideOf(int i) { return i == 0 ? 1.0 : -1.0; }
// s → 0 (0.24, 0.22) with velocity +k, lively only: a swing that rings back to the front
inline void yawKick(Dir& d, double k)
{
    if (!d.lively) return;
    to(d.yaw, 0, 0.24, 0.22);
    kick(d.yaw, k);
}
inline bool sameZone(const std::optional<Zone>& a, const std::optional<Zone>& b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// Primitives and click dispatch
void beginMove(Dir& d, const char* name, double duration, double gaze);
void settle(Dir& d);
void flash(Dir& d, double glow, double after);
void dizzy(Dir& d, double duration);
void respondToClick(Dir& d, Zone zone, int clicks);
void skipEntrance(Dir& d);
void startle(Dir& d);
void strainRelease(Dir& d, double k);
void relaxFace(Dir& d);
void openEyes(Dir& d);
void blinkToMouth(Dir& d, Mouth m, double r, double dm);
void blinkEye(Dir& d, int i, double duration);

// The per-frame watchers
void react(Dir& d, double dt, SmileVec2 pointer);
void breakTether(Dir& d);
void watchNearby(Dir& d, bool free, SmileVec2 pointer, double dt);
void leerSign(Dir& d);
void lookAway(Dir& d, double duration);
std::optional<SmileSeam::LeerRow> leerRow(int band, int row, double side);
void watchInvitation(Dir& d);
void escalateHoldAndDwell(Dir& d, double dt);

// Clicks
void pokeEye(Dir& d, int i);
void cheekBounce(Dir& d, int i);
void cheekPoke(Dir& d, int i);
void cheekSpin(Dir& d, int i);
void boopPop(Dir& d);
void boopTune(Dir& d);
void sneeze(Dir& d);
void mouthChomp(Dir& d);
void mouthChatter(Dir& d);
void crownPat(Dir& d);
void chinNod(Dir& d);
void chinHop(Dir& d);
void happyHops(Dir& d);
void backflip(Dir& d);
void burstOfClicks(Dir& d);

// Idling and pointer gestures
void doze(Dir& d);
void wake(Dir& d, bool startled);
void fidget(Dir& d);
void stopIdling(Dir& d);
void whirl(Dir& d, double way);
void wobble(Dir& d);
void rollOver(Dir& d, bool clockwise);
void tickled(Dir& d);
void puzzled(Dir& d);

// Touch: presses, rubs, grabs
void poke(Dir& d, Zone zone);
void releasePress(Dir& d);
// A press the stage gave up without a mouse-up: no click reaction.
void cancelPress(Dir& d);
void rub(Dir& d, Zone zone);
void rubCheek(Dir& d, int i, bool pleased);
bool grab(Dir& d);
void drag(Dir& d, SmileVec2 offset);
void letGo(Dir& d);

// Holds and dwells
void reactToHold(Dir& d, Zone zone, int level);
void pressPose(Dir& d, Zone zone, bool deep);
void reactToDwell(Dir& d, Zone zone, int level, bool coin);
void spinAway(Dir& d);
void faint(Dir& d);
void dozeOff(Dir& d);
void hideAndPeek(Dir& d);
void puzzledLook(Dir& d, int i);

// Pressure: press levels, force press, lean and what they do to the drawn face
void pressureChanged(Dir& d, int stage, double pressure);
void forcePress(Dir& d, Zone zone, bool escalated);
void lean(Dir& d, std::optional<Zone> zone, double amount);
std::optional<Eye> pressEyeOverride(const Dir& d, int eye);
std::optional<Mouth> pressMouthOverride(const Dir& d);
PressDeformation pressDeformation(const Dir& d, double depth);

// Two fingers on the touchpad: the whole face, or the nose or mouth alone
bool beginFingers(Dir& d, std::optional<Zone> zone);
void pinchChanged(Dir& d, double scale);
void twistChanged(Dir& d, double angle);
void endFingers(Dir& d);
void fingerDot(Dir& d, SmileVec2 direction);
void fingerFace(Dir& d);
void partFingerFace(Dir& d);

// The invitation show
double playAct(Dir& d, int n);

} // namespace SmileMoves

} // namespace tarvik
