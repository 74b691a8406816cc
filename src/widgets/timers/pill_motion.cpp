/*
 * Turns pointer positions and wheel movements into two results: where the pill stands and how its
 * glass is pulled. hover() handles crossing the band's edge first, then feeds the movement since
 * the last point to the driver and lets followPointer() place the pill. An empty pillX_ means the
 * pill rests on the focused column, so its position then follows the geometry and the focus. Pulls
 * collect in driver_, and warp_ changes only in step(), which is why whatever alters the driver's
 * inputs must also start the ticker.
 */
#include "widgets/timers/pill_motion.h"

#include "glass/buttons/glass_button_backdrop.h"
#include "glass/buttons/glass_frame_ticker.h"
#include "glass/buttons/glass_warp_shape.h"
#include "widgets/timers/pill_lens.h"
#include "widgets/timers/wheel_scroll.h"

#include <cmath>

namespace tarvik {

namespace {

constexpr double kMaxStretch = 270.0;

} // namespace

PillMotion::PillMotion(QObject* parent)
    : QObject(parent)
{
    driver_.maxPull = 30.0;
}

// Defined here because the header only forward-declares GlassFrameTicker, and unique_ptr needs the
// complete type to delete it.
PillMotion::~PillMotion() = default;

void PillMotion::setAreaWidth(double w)
{
    // A NaN or tiny width would put the columns nowhere: below 10 pt there are none.
    w = std::isfinite(w) ? std::max(w, 10.0) : 10.0;
    if (w == width_)
        return;
    width_ = w;
    // A width of 310 gives columns of 100, a pitch of 105 and centres at 50, 155 and 260.
    Q_EMIT geometryChanged();
    if (!hovering_)
        pillX_.reset();
    // Sent even when nothing was stored, since a resting pill's centre is computed from the width.
    // While hovering, the stored position stays until the next pointer move.
    Q_EMIT pillXChanged();
}

void PillMotion::setAreaHeight(double h)
{
    h = std::isfinite(h) ? std::max(h, 0.0) : 0.0;
    if (h == height_)
        return;
    height_ = h;
    Q_EMIT geometryChanged();
}

void PillMotion::setFocusedWheel(int i)
{
    i = std::clamp(i, 0, 2);
    if (i == focused_)
        return;
    focused_ = i;
    Q_EMIT focusedWheelChanged();
    if (!hovering_)
        setPillX(std::nullopt);
}

bool PillMotion::isInWheelBand(double x, double y) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // The right edge is the area's full width: three columns plus two gaps of 5. At height 100 the
    // band covers y from 26 to 74, both ends included.
    return x >= 0 && x <= 3 * columnWidth() + 10 && std::abs(y - height_ / 2) <= kBand / 2;
}

void PillMotion::hover(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const bool inside = isInWheelBand(x, y);
    if (inside != hovering_) {
        if (!inside)
            settle();
        setHovering(inside);
        if (!inside) {
            lastHover_.reset();
            return;
        }
        // Coming in from above pushes the glass down, from below up.
        feed(0, y < height_ / 2 ? kKick : -kKick);
    }
    if (!inside) {
        lastHover_.reset();
        return;
    }
    const QPointF at(x, y);
    // The first point after entering has no predecessor and so gives no pull; a repeated identical
    // point is skipped too, so it does not start the ticker.
    if (lastHover_ && (lastHover_->x() != x || lastHover_->y() != y))
        feed(x - lastHover_->x(), y - lastHover_->y());
    lastHover_ = at;
    followPointer(x);
}

void PillMotion::endHover()
{
    // A pointer that already left through hover() has settled, so a later call here does nothing.
    if (!hovering_)
        return;
    settle();
    setHovering(false);
}

// The lean grows from zero at the edge of the snap zone and flattens out through tanh, so the pill
// never strays further than `limit` from the focused centre. At width 310 with wheel 1 focused, x
// = 180 gives t = 25, e = 11.5, s = 78, limit about 10.95 and u about 7.0, so the pill stands near
// 157.1. The inner maxima keep `limit` above zero for narrow columns, where the division would
// otherwise fail.
double PillMotion::leanedX(double x) const
{
    const double c = columnWidth();
    const double p = pitch();
    const double t = x - centre(focused_);
    const double e = std::max(std::abs(t) - kSnap, 0.0);
    const double s = std::max(p - 2 * kSnap, 1.0);
    const double limit = 0.5 * 0.3 * std::max(s - 5.0 * (1.0 - std::exp(-s / 5.0)), 1.0);
    const double u = e - 5.0 * (1.0 - std::exp(-e / 5.0));
    const double lean = std::copysign(limit * std::tanh(0.3 * u / limit), t);
    return std::clamp(centre(focused_) + lean, c / 2.0, 2 * p + c / 2.0);
}

void PillMotion::followPointer(double x)
{
    const double c = columnWidth();
    const double p = pitch();
    // Picks the nearest column: at width 310, x = 180 gives 1.74 and so 1, x = 210 gives 2.02 and
    // so 2.
    const int k = std::clamp(int(std::trunc((x - c / 2.0 + p / 2.0) / p)), 0, 2);
    if (std::abs(x - centre(k)) <= kSnap) {
        if (k != focused_) {
            const int kick = k > focused_ ? 14 : -14;
            TimerHaptics::shared().focusChange();
            feed(kick, 0);
            // On the first move after entering, pillX_ is still empty; without this, changing
            // focused_ would already move the pill before the focus signals go out.
            setPillX(pillX()); // stays put: the pointer, not the focus, places it now
            focused_ = k;
            Q_EMIT focusedWheelChanged();
            Q_EMIT focusChangedByPointer(k, kick);
        }
        setPillX(centre(k));
        return;
    }
    // Focus does not change between snap zones, so the lean stays anchored to the last focused
    // column even when the pointer is nearer to another.
    setPillX(leanedX(x));
}

void PillMotion::settle()
{
    setPillX(std::nullopt);
    lastHover_.reset();
    calmWarp();
}

void PillMotion::calmWarp()
{
    // Only the inputs are cleared. The visible warp stays as it is until step() brings it back
    // frame by frame, so the ticker has to run.
    driver_.engine.motion = {};
    driver_.stretch = {};
    startTicker();
}

void PillMotion::feed(double dx, double dy, double sx, double sy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(sx) || !std::isfinite(sy))
        return;
    driver_.engine.feed(QPointF(dx, dy), now());
    if (sx != 0 || sy != 0) {
        // Stretch adds up over calls until calmWarp() clears it: 260 plus 20 is held at 270.
        driver_.stretch = QPointF(std::clamp(driver_.stretch.x() + sx, -kMaxStretch, kMaxStretch),
                                  std::clamp(driver_.stretch.y() + sy, -kMaxStretch, kMaxStretch));
    }
    startTicker();
}

void PillMotion::scrub(double dx, double dy)
{
    wheelGesture_ = true;
    // Only the horizontal part is also added to the stretch; vertical movement just kicks the
    // engine.
    feed(dx, dy, dx, 0);
}

void PillMotion::endScrub()
{
    wheelGesture_ = false;
    calmWarp();
}

void PillMotion::wheelTick(double dx, double dy)
{
    feed(dx, dy);
}

bool PillMotion::step(double dt, double now)
{
    if (!std::isfinite(dt) || dt < 0)
        dt = 0;
    driver_.step(dt, now);
    // warp_ is updated before either signal, so listeners of both read the new frame.
    if (!(driver_.warp == warp_)) {
        warp_ = driver_.warp;
        Q_EMIT warpChanged();
    }
    Q_EMIT stepped();
    return !driver_.isSettled();
}

QMatrix4x4 PillMotion::glassTransform() const
{
    GlassWarpEffect effect;
    effect.warp = warp_;
    effect.sigma = pill_lens::sigma(pillWidth());
    return QMatrix4x4(effect.transform(QSizeF(pillWidth(), pill_lens::kPillHeight)));
}

bool PillMotion::usesNativeGlass(bool privateGlassAvailable, bool reduceTransparency, bool increasedContrast) const
{
    return GlassButtonBackdrop::usesNativeGlass({privateGlassAvailable, reduceTransparency, increasedContrast});
}

bool PillMotion::ticking() const
{
    return ticker_ && ticker_->isRunning();
}

void PillMotion::setTestHooks(MonotonicClock* clock, std::function<void()> start)
{
    // The clock is not owned and must outlive its use here.
    clock_ = clock;
    starter_ = std::move(start);
}

double PillMotion::now() const
{
    // Has to be the clock the frames are timed by, because feed() and step() pass both times to
    // the same driver.
    return clock_ ? clock_->now() : processMonotonicClock().now();
}

void PillMotion::startTicker()
{
    if (starter_) {
        starter_();
        return;
    }
    if (!ticker_) {
        ticker_ = std::make_unique<GlassFrameTicker>(processMonotonicClock(), makePreciseFrameTimer());
        // Capturing `this` holds because the ticker is owned by this object and goes with it.
        ticker_->setStep([this](double dt, double t) { return step(dt, t); });
    }
    ticker_->start();
}

void PillMotion::setPillX(std::optional<double> x)
{
    // Compares the effective positions, not the optionals, so replacing an empty value with the
    // focused centre it already stood for sends no signal.
    const double before = pillX();
    pillX_ = x;
    if (pillX() != before)
        Q_EMIT pillXChanged();
}

void PillMotion::setHovering(bool on)
{
    if (on == hovering_)
        return;
    hovering_ = on;
    Q_EMIT hoveringChanged();
}

} // namespace tarvik
