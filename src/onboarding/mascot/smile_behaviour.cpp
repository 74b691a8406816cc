/*
 * Creates, ages and draws the mascot's props, and passes pointer, click and press reactions on to
 * SmileMoves. The add functions describe a prop and give it to spawn, either at once or from cues
 * queued on the director so that a group appears one after another. Live props sit in the
 * director's list, where stepProps moves them, removes the expired ones and turns the rest into
 * pose entries through drawn. Positions have y up, and gravity therefore lowers the vertical
 * velocity.
 */
#include "onboarding/mascot/smile_behaviour.h"

#include "onboarding/mascot/smile_director.h"
#include "onboarding/mascot/smile_moves.h"
#include "onboarding/mascot/smile_random.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

using BehaviourPropKind = SmileProp::Kind;

} // namespace

void SmileBehaviour::spawn(SmileDirector& d, const PropStart& s)
{
    // Room is made before the append: the newest 13 stay, so the list holds at most 14 afterwards.
    if (d.props.size() >= SmileBehaviour::kMaxProps)
        d.props.erase(d.props.begin(), d.props.end() - (SmileBehaviour::kMaxProps - 1));
    SmileProp p;
    p.kind = s.kind;
    p.position = s.position;
    p.velocity = s.velocity;
    p.drag = s.drag;
    p.gravity = s.gravity;
    // A lively prop starts below its final scale and springs up to it, for example from 0.3 * 0.7
    // = 0.21 to 0.7 for a plus. With reduced motion it starts at full size, so nothing pops.
    p.scale = SmileSpring<double>(d.lively ? s.liftFrom * s.scale : s.scale, s.response, s.damping);
    p.scale.target = s.scale;
    p.roll = s.roll;
    p.spin = s.spin;
    p.life = s.life;
    p.follows = s.follows;
    p.orbit = s.orbit;
    d.props.push_back(p);
}


void SmileBehaviour::addPlusPair(SmileDirector& d)
{
    // The sign mirrors position, velocity and spin, so the two fly apart symmetrically.
    for (const double s : {-1.0, 1.0}) {
        spawn(d, {.kind = BehaviourPropKind::plus, .position = {265 * s, 70}, .velocity = {120 * s, 90}, .drag = 4,
                      .scale = 0.7, .liftFrom = 0.3, .spin = 4 * s, .life = 0.75});
    }
}

void SmileBehaviour::addZed(SmileDirector& d)
{
    spawn(d, {.kind = BehaviourPropKind::zed, .position = {215, 170}, .velocity = {60, 130}, .drag = 0.5, .scale = 0.6,
                  .liftFrom = 0.3, .roll = -0.25, .spin = 0.2, .life = 2.0});
}

void SmileBehaviour::addExclaim(SmileDirector& d, double scale)
{
    spawn(d, {.kind = BehaviourPropKind::exclaim, .position = {255, 215}, .velocity = {0, 220}, .drag = 5, .scale = scale,
                  .liftFrom = 0.3, .roll = -0.22, .life = 0.95});
}

void SmileBehaviour::addQuestion(SmileDirector& d)
{
    spawn(d, {.kind = BehaviourPropKind::question, .position = {260, 215}, .velocity = {0, 140}, .drag = 4, .scale = 0.8,
                  .liftFrom = 0.3, .roll = -0.2, .life = 1.6, .damping = 0.3});
}

void SmileBehaviour::addAnger(SmileDirector& d, double life)
{
    spawn(d, {.kind = BehaviourPropKind::anger, .position = {240, 215}, .scale = 0.7, .liftFrom = 0.3, .roll = 0.3,
                  .life = life, .damping = 0.12});
}

void SmileBehaviour::addDizzyStars(SmileDirector& d, double life)
{
    // The three phases lie a third of a turn apart. The orbit speed counts turns per second, so
    // 0.75 takes about 1.33 seconds for one round.
    for (int k = 0; k < 3; ++k) {
        spawn(d, {.kind = BehaviourPropKind::plus, .position = {0, 250}, .scale = 0.6, .liftFrom = 0.3, .spin = 3,
                      .life = life,
                      .orbit = SmileProp::Orbit{2 * M_PI * k / 3, d.lively ? 0.75 : 0.0}});
    }
}

void SmileBehaviour::addHearts(SmileDirector& d, int count)
{
    for (int k = 0; k < count; ++k) {
        const double sigma = k % 2 == 0 ? 1.0 : -1.0;
        // The random draws happen when the cue runs. Only the side is captured; the director
        // arrives as the argument.
        d.after(0.28 * k, [sigma](SmileDirector& dd) {
            const double x = dd.random().uniformClosed(150, 230);
            const double vx = dd.random().uniformClosed(10, 60);
            spawn(dd, {.kind = BehaviourPropKind::heart, .position = {sigma * x, 190}, .velocity = {sigma * vx, 210},
                           .drag = 1, .scale = 0.6, .liftFrom = 0.3, .roll = -0.25 * sigma, .life = 1.4});
        });
    }
}

void SmileBehaviour::addEllipsis(SmileDirector& d, double life)
{
    for (int k = 0; k < 3; ++k) {
        d.after(0.28 * k, [k, life](SmileDirector& dd) {
            // Each dot's life is cut by its own delay so that all three end at about the same
            // moment: a life of 2 gives 2, 1.72 and 1.44 seconds.
            spawn(dd, {.kind = BehaviourPropKind::dot, .position = {200.0 + 62 * k, 240}, .scale = 0.85, .liftFrom = 0.3,
                           .life = life - 0.28 * k});
        });
    }
}

void SmileBehaviour::addNotes(SmileDirector& d)
{
    const std::array<std::pair<double, double>, 3> notes{{{0.1, -0.2}, {0.75, 0.15}, {1.4, -0.2}}};
    for (const auto& [delay, roll] : notes) {
        d.after(delay, [roll](SmileDirector& dd) {
            spawn(dd, {.kind = BehaviourPropKind::note, .position = {225, 110}, .velocity = {70, 170}, .drag = 0.8,
                           .scale = 0.7, .liftFrom = 0.3, .roll = roll, .life = 1.5});
        });
    }
}

void SmileBehaviour::addSpray(SmileDirector& d)
{
    for (int k = 0; k < 5; ++k) {
        d.after(0.05 * k, [](SmileDirector& dd) {
            const double dx = dd.random().uniformClosed(-70, 70);
            const double vx = dd.random().uniformClosed(-160, 160);
            const double t = dd.random().uniformClosed(0.4, 0.65);
            // The start is read from the face when the cue fires, and the drop does not follow it
            // afterwards, so a moving face leaves its spray behind.
            spawn(dd, {.kind = BehaviourPropKind::dot, .position = {dd.x.value + dx, dd.y.value - 215}, .velocity = {vx, -260},
                           .drag = 3, .scale = t, .liftFrom = 0.3, .life = 0.6, .follows = false});
        });
    }
}

void SmileBehaviour::addSparks(SmileDirector& d, int count, SmileVec2 from, double angle, double spread,
                               double minSpeed, double maxSpeed)
{
    for (int i = 0; i < count; ++i) {
        // The direction varies by up to the spread on either side of the angle, in radians. An
        // angle of pi / 2 shoots upwards before gravity bends the path down.
        const double theta = angle + d.random().uniformClosed(-spread, spread);
        const double v = d.random().uniformClosed(minSpeed, maxSpeed);
        const double life = d.random().uniformClosed(0.55, 0.9);
        const double t = d.random().uniformClosed(0.4, 0.65);
        spawn(d, {.kind = i % 3 == 0 ? BehaviourPropKind::plus : BehaviourPropKind::dot, .position = from,
                      .velocity = {v * std::cos(theta), v * std::sin(theta)}, .drag = 2.5, .scale = t,
                      .liftFrom = 0.3, .spin = 5, .life = life, .follows = false, .gravity = 1400});
    }
}

void SmileBehaviour::shortenProps(SmileDirector& d)
{
    for (SmileProp& p : d.props) {
        // A quarter second is exactly the length of the fade in drawn, so a prop cut short starts
        // fading from full opacity. The minimum keeps one that is already nearer its end from
        // living longer: age 0.5 and life 2 become life 0.75, while life 0.6 stays.
        if (p.orbit || p.kind == BehaviourPropKind::zed || p.kind == BehaviourPropKind::anger) p.life = std::min(p.life, p.age + 0.25);
    }
}

SmilePose::Prop SmileBehaviour::drawn(const SmileProp& prop, SmileVec2 anchor)
{
    SmileVec2 p = prop.follows ? prop.position + anchor : prop.position;
    double z = 30;
    double s = prop.scale.value;
    if (prop.orbit) {
        const double phi = prop.orbit->phase;
        // The orbit is a flat ellipse seen at a slant. At the top of it the prop lies at depth
        // -150 and 0.8 of its scale, at the bottom at 150 and 1.2, which makes it pass behind and
        // in front of the face.
        p = p + SmileVec2{215 * std::cos(phi), 42 * std::sin(phi)};
        z = -150 * std::sin(phi);
        s *= 1 - 0.2 * std::sin(phi);
    }
    // Opacity stays at 1 until the last quarter second, then falls linearly to 0.
    double opacity = std::clamp(4 * (prop.life - prop.age), 0.0, 1.0);
    // A brief dip to a fifth just after the start makes the prop flicker on.
    if (prop.age >= 0.05 && prop.age < 0.1) opacity *= 0.2;
    return {prop.kind, {p.x, p.y, z}, s, prop.roll, opacity};
}

void SmileBehaviour::stepProps(SmileDirector& d, double dt, SmileVec2 anchor, std::vector<SmilePose::Prop>& out)
{
    for (SmileProp& p : d.props) {
        p.age += dt;
        // Ageing comes before this check, so props still expire under reduced motion although they
        // stay in place.
        if (!d.lively) continue;
        p.position = p.position + p.velocity * dt;
        // Exponential decay makes the drag independent of the frame rate: two half steps slow a
        // prop as much as one whole step.
        p.velocity = p.velocity * std::exp(-p.drag * dt);
        p.velocity.y -= p.gravity * dt;
        p.roll += p.spin * dt;
        if (p.orbit) p.orbit->phase += p.orbit->speed * 2 * M_PI * dt;
    }
    // Expired props go before drawing, so the entries appended to the output belong to props with
    // life left.
    std::erase_if(d.props, [](const SmileProp& p) { return p.age >= p.life; });
    out.reserve(out.size() + d.props.size());
    for (const SmileProp& p : d.props) out.push_back(drawn(p, anchor));
}

void SmileBehaviour::react(SmileDirector& d, double dt, std::optional<SmileVec2> pointer)
{
    // Without a pointer the face keeps the last one it saw, or one far away.
    SmileMoves::react(d, dt, pointer.value_or(d.lastPointer.value_or(SmileVec2{174, 1e4})));
}

std::optional<SmileSeam::LeerRow> SmileBehaviour::leer(const SmileDirector&, int band, int row, double side)
{
    return SmileMoves::leerRow(band, row, side);
}

void SmileBehaviour::respondToClick(SmileDirector& d, SmileFace::Zone zone, int clicks)
{
    SmileMoves::respondToClick(d, zone, clicks);
}

std::optional<SmileFace::Eye> SmileBehaviour::pressEyeOverride(const SmileDirector& d, int eye)
{
    return SmileMoves::pressEyeOverride(d, eye);
}

std::optional<SmileFace::Mouth> SmileBehaviour::pressMouthOverride(const SmileDirector& d)
{
    return SmileMoves::pressMouthOverride(d);
}

PressDeformation SmileBehaviour::pressDeformation(const SmileDirector& d, double depth)
{
    return SmileMoves::pressDeformation(d, depth);
}

} // namespace tarvik
