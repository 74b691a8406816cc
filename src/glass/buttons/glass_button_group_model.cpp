/*
 * Moves the buttons of a group: press and grow springs, pointer pull and warp. Press and pointer
 * calls copy a button's state, change the copy, store it back and, for presses and drags, start
 * the ticker. The ticker runs step(), which advances the stored states, announces the frame
 * through tickChanged and reports whether another frame is needed. A drag bends a button only
 * while the backdrop's layout has put its rectangle into rects.
 */
#include "glass_button_group_model.h"

#include <QList>

#include <cmath>
#include <limits>

namespace tarvik {

namespace {

struct SpringConstants {
    double k;
    double c;
};

// (2 pi / response)^2 and 4 pi dampingRatio / response of the press and grow springs.
constexpr SpringConstants kPressEngaged{986.9604401089358, 62.83185307179586};
// Response 0.35 and damping ratio 0.6: (2 pi / 0.35)^2 = 322.27 and 4 pi x 0.6 / 0.35 = 21.54. A
// ratio below 1 overshoots, so press can dip under 0 after a release.
constexpr SpringConstants kPressReleased{322.27279677026473, 21.542349624615724};
constexpr SpringConstants kGrowEngaged{815.6697852139966, 57.11986642890533};
constexpr SpringConstants kGrowReleased{341.50880280586006, 25.132741228718345};
constexpr double kGrowTarget = 0.7;

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Overflow of a signed integer is undefined in C++, so the wrap is done by hand. Compare these
// counters for a difference, not for greater or less.
qint64 wrappingIncrement(qint64 v)
{
    return v == std::numeric_limits<qint64>::max() ? std::numeric_limits<qint64>::min() : v + 1;
}

// Runs in the constructor's initializer list, because the ticker there already dereferences the
// clock and calls makeTimer. An empty freeGlass stays empty and is tested where it is used.
GlassGroupDeps completed(GlassGroupDeps deps)
{
    if (!deps.clock)
        deps.clock = &processMonotonicClock();
    if (!deps.makeTimer)
        deps.makeTimer = makePreciseFrameTimer;
    return deps;
}

} // namespace

namespace glass_buttons {

double growPadding(double grow, double height)
{
    // Heights above 56 add nothing more: grow 0.7 at height 80 gives 0.7 x 56 x 0.085 = 3.332. The
    // floor of -0.5 limits how far a release that overshoots can shrink the glass.
    return std::max(grow, -0.5) * std::min(height, 56.0) * 0.085;
}

} // namespace glass_buttons

GlassButtonGroupModel::GlassButtonGroupModel(GlassGroupDeps deps, QObject* parent)
    : QObject(parent), deps_(completed(std::move(deps))), ticker_(*deps_.clock, deps_.makeTimer())
{
    ticker_.setStep([this](double dt, double now) { return step(dt, now); });
}

GlassButtonGroupModel::~GlassButtonGroupModel()
{
    // The step callback holds this, so ticking must end before the states are destroyed.
    ticker_.stop();
}

GlassButtonState GlassButtonGroupModel::state(const QUuid& id) const
{
    return states_.value(id);
}

void GlassButtonGroupModel::write(const QUuid& id, const GlassButtonState& s)
{
    states_.insert(id, s);
    inputVersion_ = wrappingIncrement(inputVersion_);
}

void GlassButtonGroupModel::setEngaged(const QUuid& id, bool engaged, double height)
{
    if (!std::isfinite(height))
        return;
    GlassButtonState s = state(id);
    s.height = height;
    if (engaged) {
        // A repeated call during a press only updates the height; the origin and the drag under
        // way are kept.
        if (!s.engaged) {
            s.origin.reset();
            s.dragged = false;
            if (!s.pointer)
                s.lastPointer.reset();
            // Chosen once as the press begins and kept through the release, so a change of the
            // switch takes effect at the next press.
            s.driver.warp.pinned = !(deps_.freeGlass && deps_.freeGlass());
        }
        s.engaged = true;
    } else {
        s.engaged = false;
        s.pointer.reset();
        s.origin.reset();
        s.dragged = false;
        // The pull is cut at once, but press and grow keep their values and speeds and spring back
        // from there.
        s.driver.engine.motion = QPointF();
        s.driver.stretch = QPointF();
    }
    write(id, s);
    ticker_.start();
}

void GlassButtonGroupModel::movePointer(const QUuid& id, QPointF p, double height)
{
    if (!finite(p) || !std::isfinite(height))
        return;
    // The old state is kept because the delta is measured from its pointer. A first point has no
    // predecessor and yields a zero delta.
    const GlassButtonState old = state(id);
    GlassButtonState s = old;
    s.height = height;
    const QPointF previous = old.pointer.value_or(p);
    s.pointer = p;
    s.lastPointer = p;
    if (old.engaged) {
        const QPointF o = old.origin.value_or(p);
        s.origin = o;
        // From an origin of (10, 10), a move to (12, 12) is 2.83 away and no drag, while (13, 12)
        // is 3.61 away and starts one. Coming back does not end it.
        if (!old.dragged && std::hypot(p.x() - o.x(), p.y() - o.y()) > 3.0)
            s.dragged = true;
        feedPointerDelta(s, id, p - previous);
    }
    write(id, s);
    if (s.engaged)
        ticker_.start();
}

void GlassButtonGroupModel::feedPointerDelta(GlassButtonState& s, const QUuid& id, QPointF delta)
{
    if (!s.pointer || !rects.contains(id) || !s.dragged || (delta.x() == 0.0 && delta.y() == 0.0))
        return;
    s.driver.engine.feed(delta, ticker_.now());
    s.driver.stretch = QPointF(std::clamp(s.driver.stretch.x() + delta.x(), -270.0, 270.0),
                               std::clamp(s.driver.stretch.y() + delta.y(), -270.0, 270.0));
}

void GlassButtonGroupModel::remove(const QUuid& id)
{
    states_.remove(id);
    inputVersion_ = wrappingIncrement(inputVersion_);
    rects.remove(id);
}

bool GlassButtonGroupModel::step(double dt, double now)
{
    dt = GlassFrameTicker::clampedStep(dt);
    bool keep = false;
    // The keys are copied first because write() inserts into states_ inside the loop.
    const QList<QUuid> ids = states_.keys();
    for (const QUuid& id : ids) {
        GlassButtonState s = states_.value(id);
        // Both springs take n steps of dt / n, which add up to one frame.
        const int n = glass_spring::subSteps(dt);
        const double h = dt / n;
        const SpringConstants press = s.engaged ? kPressEngaged : kPressReleased;
        const SpringConstants grow = s.engaged ? kGrowEngaged : kGrowReleased;
        const double pressTarget = s.engaged ? 1.0 : 0.0;
        const double growTarget = s.engaged ? kGrowTarget : 0.0;
        for (int i = 0; i < n; ++i)
            glass_spring::euler(s.press, s.pressV, pressTarget, press.k, press.c, h);
        for (int i = 0; i < n; ++i)
            glass_spring::euler(s.grow, s.growV, growTarget, grow.k, grow.c, h);
        // Nothing feeds a non-finite number in, but one must never keep the ticker alive.
        if (!std::isfinite(s.press) || !std::isfinite(s.pressV) || !std::isfinite(s.grow)
            || !std::isfinite(s.growV)) {
            s.press = pressTarget;
            s.grow = growTarget;
            s.pressV = s.growV = 0.0;
        }
        s.driver.step(dt, now);
        // Set after the grow spring has moved, so the inset equals this frame's growPadding().
        s.driver.warp.pinInset =
            s.driver.warp.pinned ? std::min(s.height, 56.0) * std::max(s.grow, -0.5) * 0.085 : 0.0;
        if (!std::isfinite(s.driver.warp.pinInset))
            s.driver.warp.pinInset = 0.0;
        // Distance alone is not enough: a spring passing through its target at speed is close to
        // it but not at rest.
        const bool settled = std::abs(s.press - pressTarget) < 0.002 && std::abs(s.pressV) < 0.01
            && std::abs(s.grow - growTarget) < 0.002 && std::abs(s.growV) < 0.01 && s.driver.isSettled();
        keep = keep || !settled;
        write(id, s);
    }
    tick_ = wrappingIncrement(tick_);
    // Sent after the loop, so a listener finds the states of the same frame.
    Q_EMIT tickChanged();
    return keep;
}

} // namespace tarvik
