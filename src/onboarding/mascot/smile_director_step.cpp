/*
 * Advances the face by one frame and returns the pose to draw. step() first runs the due cues, the
 * idle blink and the seam's reaction, since these may set targets; then it picks the eye and mouth
 * shapes, integrates the springs and blends their values into a Pose. The clock, the springs and
 * the cue list are state shared through the director, so a stage sees what the earlier ones left
 * in the same frame.
 */
#include "smile_director.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

using SmileFace::Eye;
using SmileFace::Mouth;

namespace {

double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

// Every scalar spring of the director, in the order they are stepped.
template <typename F>
void forEachBodySpring(SmileDirector& d, F&& f)
{
    // A scalar spring missing from this list is not advanced by integrate(), so a new one must be
    // added here or its value stays put.
    for (SmileDirector::Spring* s :
         {&d.x, &d.z, &d.y, &d.pitch, &d.yaw, &d.roll, &d.squash, &d.glow, &d.wash, &d.fade,
          &d.gazeWeight, &d.lookX, &d.lookY, &d.breath, &d.nosePop, &d.noseRoll, &d.cross,
          &d.dizzy, &d.tremble, &d.focus, &d.focusX, &d.focusY, &d.push, &d.zoom, &d.twist,
          &d.partZoom, &d.partTwist, &d.leaning, &d.power, &d.keen, &d.aware})
        f(*s);
}

} // namespace

SmileDirector::Pose SmileDirector::step(double dt, SmileVec2 angle,
                                        std::optional<SmileVec2> pointer)
{
    // A cue or a reaction stepping the director would run the frame inside itself.
    Q_ASSERT_X(!stepping_, "SmileDirector::step", "not re-entrant");
    // Builds that compile the assert out still need this return, or a nested call would advance
    // the clock twice in one frame.
    if (stepping_) return currentPose();
    stepping_ = true;

    // A huge dt would mean millions of sub-steps, and NaN is absorbing in every spring.
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0, kMaxFrame) : 0.0;
    angle = {finiteOr0(angle.x), finiteOr0(angle.y)};
    if (pointer && !pointer->isFinite()) pointer.reset();

    // dt is not negative here, so the clock only moves forward. It advances before the cues are
    // checked: a cue at 1.00 runs in the frame that goes from 0.99 to 1.01.
    time += dt;
    runDueCues();
    if (idleBlinks && time >= nextBlink && time >= busyUntil && !dozing) idleBlink();
    seam_->react(*this, dt, pointer);

    dizzyPhase += 2 * M_PI * 1.7 * dt;
    // One breath lasts 2.9 s asleep and 4.8 s otherwise. The phase is accumulated instead of
    // computed from `time`, so it does not jump when `asleep` flips.
    breathPhase += 2 * M_PI * dt / (asleep ? 2.9 : 4.8);

    std::optional<SmileSeam::LeerRow> leerRow;
    if (aware.value >= 0.12) leerRow = seam_->leer(*this, leerBand, leer, toward.x < 0 ? 1.0 : -1.0);
    chooseEyes(leerRow);
    chooseMouth(aware.value > 0.12 ? leerRow : std::nullopt);
    integrate(dt);

    // `spun` makes this a one-time spin, started when a lively face is first found below 470. It
    // sits after integrate(), so the velocity first moves yaw in the next frame.
    if (lively && !spun && y.value < 470) {
        spun = true;
        yaw.retarget(0, 1.4, 1.0);
        yaw.velocity = 42.298304576097244;
    }

    Pose pose = compose(angle, dt);
    stepping_ = false;
    return pose;
}

void SmileDirector::runDueCues()
{
    // Rescans from the front after every run: a run may append cues or clear the list.
    for (;;) {
        // Takes the first due cue in list order, not the earliest one. A cue appended by a run and
        // already due runs in this same call, so a cue must not keep re-adding itself without a
        // delay.
        const auto due = std::find_if(cues.begin(), cues.end(),
                                      [&](const Cue& c) { return c.at <= time; });
        if (due == cues.end()) return;
        // The action is moved out and erased before it runs, because it may change `cues`, which
        // would invalidate `due` and could destroy the function while it executes.
        Action run = std::move(due->run);
        cues.erase(due);
        if (run) run(*this);
    }
}

// Priority for each eye: blink, press override, eagerness, leer, hover, stare, then the base
// shape. Apart from the blink and the press, an override needs an open base, so a shape such as
// caret set by a move is kept. The choice is made anew each frame, so nothing has to be undone
// when a condition ends.
void SmileDirector::chooseEyes(const std::optional<SmileSeam::LeerRow>& leerRow)
{
    const double keenNow = keen.value;
    const int leading = toward.x < 0 ? 0 : 1;

    for (int n = 0; n < 2; ++n) {
        const auto sn = std::size_t(n);
        const Eye base = eyeShape[sn];
        const bool baseOpen = base == Eye::open;
        const bool hovered = hoverEye == n && baseOpen;
        const bool staringOpen = staring && baseOpen;
        std::optional<Eye> eager;
        if (baseOpen && keenNow > 0.7) eager = Eye::wide;
        else if (baseOpen && keenNow > 0.35) eager = Eye::tall;
        std::optional<Eye> leerShape;
        if (baseOpen && leerRow) leerShape = n == leading ? leerRow->first : leerRow->second;
        const std::optional<Eye> forcedShape = seam_->pressEyeOverride(*this, n);

        Eye shape = base;
        Motion m = eyeMotion[sn];
        if (time < blinkEnd[sn]) {
            shape = Eye::closed;
            m = {0.05, 1.0};
        } else if (time < blinkEnd[sn] + 0.3) {
            m = {0.12, 0.7};
            if (forcedShape) shape = *forcedShape;
            else if (eager) shape = *eager;
            else if (leerShape) shape = *leerShape;
            else if (hovered) shape = Eye::squint;
            else if (staringOpen) shape = Eye::wary;
        } else if (forcedShape) {
            shape = *forcedShape;
            m = {0.18, 0.55};
        } else if (eager) {
            shape = *eager;
            m = {0.22, 0.6};
        } else if (leerShape) {
            shape = *leerShape;
            m = {0.3, 0.65};
        } else if (hovered) {
            shape = Eye::squint;
            m = {0.2, 0.75};
        } else if (staringOpen) {
            shape = Eye::wary;
            m = {1.3, 1.0};
        }

        const auto pieces = SmileFace::eye(shape, n);
        for (std::size_t k = 0; k < 3; ++k) eyes[sn][k].retarget(pieces[k], m.response, m.damping);
    }
}

// Later assignments win: stare, then keenness, then leer, then press. Only a neutral mouth gives
// way to the first three, while a press override replaces any shape.
void SmileDirector::chooseMouth(const std::optional<SmileSeam::LeerRow>& leerRow)
{
    Mouth m = mouthShape;
    Motion motionNow = mouthMotion;
    const double b = std::sin(breathPhase);
    if (m.is(Mouth::Case::sleep) && asleep) m.amount = 84 + 12 * b;
    if (mouthShape.is(Mouth::Case::neutral)) {
        if (staring) {
            m = Mouth::sleep(58);
            motionNow = {1.3, 1.0};
        }
        if (keen.value > 0.3) {
            m = keen.value > 0.7 ? Mouth::oh() : Mouth::grin();
            motionNow = {0.22, 0.6};
        }
        if (leerRow) {
            m = leerRow->mouth;
            motionNow = {0.35, 0.7};
        }
    }
    if (const auto pressedMouth = seam_->pressMouthOverride(*this)) {
        m = *pressedMouth;
        motionNow = {0.18, 0.55};
    }
    const auto pieces = SmileFace::mouth(m);
    for (std::size_t k = 0; k < 5; ++k)
        mouth[k].retarget(pieces[k], motionNow.response, motionNow.damping);
}

void SmileDirector::integrate(double dt)
{
    // Sub-steps are at most 1 ms: 0.0167 s gives 17 steps of about 0.98 ms. The minimum of one
    // keeps dt = 0 from dividing by zero.
    const int n = std::max(1, int(std::ceil(dt / 0.001)));
    const double h = dt / n;
    for (int i = 0; i < n; ++i) {
        forEachBodySpring(*this, [h](Spring& s) { s.step(h); });
        for (SmileProp& p : props) p.scale.step(h);
        for (auto& eye : eyes) {
            for (PieceSpring& s : eye) s.step(h);
        }
        for (PieceSpring& s : mouth) s.step(h);
    }
}

SmileDirector::Pose SmileDirector::compose(SmileVec2 angle, double dt)
{
    Pose pose;
    const double b = std::sin(breathPhase);
    const double g = gazeWeight.value;
    const double A = std::max(aware.value, 0.0);
    // K, used for movement, is zero unless `lively`; Kp is not, so glow and wash still answer
    // keenness when the body stays still.
    const double K = lively ? std::max(keen.value, 0.0) : 0.0;
    const double Kp = std::max(keen.value, 0.0);
    const double L = 0.25 * std::max(leaning.value, 0.0) + push.value;
    const double F = focus.value * g;
    const SmileVec2 T = toward * A;
    const double Tlen = T.length();
    const double sq = squash.value - 0.07 * K;
    const PressDeformation D = lively ? seam_->pressDeformation(*this, L) : PressDeformation{};

    const double shiver = tremble.value + 5 * std::max(K - 0.6, 0.0)
        + (lively ? 6 * std::max(L - 0.3, 0.0) : 0.0);
    pose.x = x.value + D.x + shiver * (std::sin(83 * time) + std::sin(127 * time)) / 2;
    pose.y = y.value + breath.value * b - 178 * sq + D.y;
    if (lively) {
        // The face backs away from the pointer's side while its eyes follow it.
        pose.x -= 20 * Tlen * T.x;
        pose.y += 14 * Tlen * T.y;
    }
    pose.z = z.value + 70 * K - (lively ? 300 * L : 0.0) - 90 * std::max(F - 0.45, 0.0);
    pose.pitch = pitch.value + g * angle.x + D.pitch + (lively ? 0.2 * g * T.y : 0.0);
    pose.yaw = yaw.value + g * angle.y + D.yaw + (lively ? 0.3 * g * T.x : 0.0);
    pose.roll = roll.value + D.roll + twist.value;
    pose.noseScale = std::max(0.2, D.noseScale * nosePop.value);
    pose.noseRoll = noseRoll.value;
    if (fingerPart) {
        const double zp = std::max(0.1, partZoom.value);
        if (*fingerPart == 3) {
            pose.noseScale *= zp;
            pose.noseRoll += partTwist.value;
        } else if (*fingerPart >= 0 && *fingerPart <= 2) {
            pose.partScale[std::size_t(*fingerPart)] = zp;
            pose.partRoll[std::size_t(*fingerPart)] = partTwist.value;
        }
    }
    const double s = std::max(0.02, zoom.value) * (1 + 0.0022 * breath.value * b);
    pose.scale = {s * (1 + 0.6 * sq), s * (1 - sq), s * (1 + 0.6 * sq)};
    const double c = asleep ? 0.14 : 0.03;
    const double cw = asleep ? 0.1 : 0.02;
    const double powerNow = std::max(power.value, 0.0);
    pose.glow = std::max(0.0, glow.value * (1 + c * b) * (1 + 0.5 * L) * (1 + 0.45 * Kp) * powerNow);
    pose.wash = std::max(0.0, wash.value * (1 + cw * b) * (1 + 0.5 * Kp) * powerNow);
    pose.opacity = std::min(1.0, std::max(fade.value, 0.0));
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t k = 0; k < 3; ++k) pose.eyes[i][k] = eyes[i][k].value;
    }
    for (std::size_t k = 0; k < 5; ++k) pose.mouth[k] = mouth[k].value;

    const double lx = lookX.value + 12 * (g * angle.y) / 0.4 + 9 * g * T.x + D.lookX;
    const double ly = lookY.value + 8 * (g * angle.x) / 0.4 + 6 * g * T.y + D.lookY;
    for (int i = 0; i < 2; ++i) {
        const double phi = dizzyPhase + i * M_PI;
        // Opposite signs make crossing and focus shift the two eyes by opposite amounts; at F =
        // 0.5 focus adds 23 to one and takes 23 from the other.
        const double sigma = i == 0 ? 1.0 : -1.0;
        pose.eyeShift[std::size_t(i)] = {
            lx + sigma * (cross.value + D.cross + 46 * F) + focusX.value * F
                + dizzy.value * std::cos(phi),
            ly + focusY.value * F + dizzy.value * std::sin(phi)};
    }
    // Comes last because the props are given the final face position.
    seam_->stepProps(*this, dt, {pose.x, pose.y}, pose.props);
    return pose;
}

// Fills in only the shapes and the opacity; other fields keep their defaults. It calls no seam and
// changes no spring, so it can answer a call made in the middle of a step.
SmileDirector::Pose SmileDirector::currentPose() const
{
    Pose pose;
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t k = 0; k < 3; ++k) pose.eyes[i][k] = eyes[i][k].value;
    }
    for (std::size_t k = 0; k < 5; ++k) pose.mouth[k] = mouth[k].value;
    pose.opacity = std::min(1.0, std::max(fade.value, 0.0));
    return pose;
}

} // namespace tarvik
