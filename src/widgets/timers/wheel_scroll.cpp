/*
 * Turns drags, flings, wheel clicks, taps and values set from outside into one position, counted
 * in rows, for a number wheel. A drag moves the position directly; everything else sets target_
 * and starts the ticker, whose calls to step() pull the position there. Both ways meet in
 * applyPosition(), which reports each new whole value and plays its tick, unless silent_ says the
 * destination was already dealt with. The haptics half is one shared player that limits ticks per
 * unit.
 */
#include "widgets/timers/wheel_scroll.h"

#include "glass/buttons/glass_frame_ticker.h"
#include "notch/input/notch_input_item.h"
#include "platform/haptics.h"
#include "platform/scheduler.h"

#include <QPointer>

#include <cmath>

namespace tarvik {

namespace {

// Not owned: the installed object has to stay alive until another one, or null, is installed.
TimerHaptics* g_sharedTimerHaptics = nullptr;

constexpr double kWheelRow = 30.0;
constexpr double kWheelBand = 0.6;
constexpr double kWheelStiffness = 385.5314219175531;
constexpr double kWheelDamping = 32.20132469929538;

} // namespace

TimerHaptics::TimerHaptics(Haptics* haptics, Scheduler* scheduler, std::function<bool()> disabled)
    : haptics_(haptics), scheduler_(scheduler), disabled_(std::move(disabled))
{
}

TimerHaptics& TimerHaptics::shared()
{
    // With no Haptics, enabled() is false, so callers may play ticks before an install without a
    // null check.
    static TimerHaptics none(nullptr, nullptr, {});
    return g_sharedTimerHaptics ? *g_sharedTimerHaptics : none;
}

void TimerHaptics::installShared(TimerHaptics* haptics)
{
    g_sharedTimerHaptics = haptics;
}

// A refused tick leaves the stored time alone, so calls at 0, 10 and 20 ms play the first and
// third. Without a scheduler the time is 0 on every call, and each unit passes just once.
bool TimerHaptics::allowTick(TimerWheelUnit unit)
{
    const double now = scheduler_ ? scheduler_->now() : 0.0;
    auto& last = lastTick_[int(unit)];
    if (last && now - *last < 0.016)
        return false;
    last = now;
    return true;
}

void TimerHaptics::tick(TimerWheelUnit unit)
{
    // The switch is asked first, so a muted tick does not use up the unit's 16 ms.
    if (!enabled() || !allowTick(unit))
        return;
    switch (unit) {
    case TimerWheelUnit::hours:
        haptics_->performGeneric();
        if (scheduler_)
            scheduler_->after(0.04, &guard_, [this] {
                // Asked again because the user may have turned haptics off during the 40 ms.
                if (enabled())
                    haptics_->performGeneric();
            });
        break;
    case TimerWheelUnit::minutes: haptics_->performAlignment(); break;
    case TimerWheelUnit::seconds: haptics_->performLevelChange(); break;
    }
}

void TimerHaptics::focusChange()
{
    // Does not pass allowTick(), so a focus change neither waits for a wheel's tick nor delays
    // one.
    if (!enabled())
        return;
    haptics_->performLevelChange();
    if (scheduler_)
        scheduler_->after(0.08, &guard_, [this] {
            if (enabled())
                haptics_->performLevelChange();
        });
}

WheelScroll::WheelScroll(QObject* parent) : QObject(parent) {}

WheelScroll::~WheelScroll() = default;

void WheelScroll::setLower(int v)
{
    if (v == lower_)
        return;
    lower_ = v;
    Q_EMIT rangeChanged();
}

void WheelScroll::setUpper(int v)
{
    if (v == upper_)
        return;
    // Raised to lower_ because std::clamp in clampValue() needs lower_ <= upper_: with lower_ 5, a
    // request for 3 stores 5.
    upper_ = std::max(v, lower_);
    Q_EMIT rangeChanged();
}

void WheelScroll::setUnitIndex(int v)
{
    // Out-of-range indexes are pinned, -1 to hours and 7 to seconds, which also keeps the index
    // into lastTick_ valid.
    const auto u = TimerWheelUnit(std::clamp(v, 0, 2));
    if (u == unit_)
        return;
    unit_ = u;
    Q_EMIT rangeChanged();
}

int WheelScroll::value() const
{
    // The clamp matters in the rubber band: 59.55 rounds to 60 but has to read as 59.
    return clampValue(int(std::lround(position_)));
}

void WheelScroll::applyPosition(double p)
{
    if (!std::isfinite(p))
        return;
    if (p != position_) {
        position_ = p;
        Q_EMIT positionChanged();
    }
    // A silent glide still moves the picture, but the rows it passes are neither committed nor
    // ticked.
    if (silent_)
        return;
    const int v = value();
    if (v != lastValue_) {
        // Stored before the signal, so a handler that passes the same value back to setValue()
        // ends at its equality check.
        lastValue_ = v;
        Q_EMIT valueCommitted(v);
        TimerHaptics::shared().tick(unit_);
    }
}

void WheelScroll::dragChanged(double translation)
{
    if (!std::isfinite(translation))
        return;
    // The first call of a drag catches the wheel where it is, even in mid-glide, and drops the old
    // target so that step() cannot pull against the finger.
    if (!dragStart_) {
        dragStart_ = position_;
        const bool wasAnimating = target_.has_value();
        target_.reset();
        silent_ = false;
        stopTicker();
        if (wasAnimating)
            Q_EMIT animatingChanged();
        Q_EMIT interacted();
    }
    // The translation is the total since the drag began, not an increment: from row 10, 60 points
    // down gives 10 - 60 / 30 = 8.
    const double raw = *dragStart_ - translation / kWheelRow;
    double shown = raw;
    if (raw < lower_) {
        const double over = lower_ - raw;
        // One row too far shows 0.6 / 1.6 = 0.375 rows, three rows 1.8 / 3.6 = 0.5; the result
        // approaches 0.6 without reaching it.
        shown = lower_ - over * kWheelBand / (over + kWheelBand);
    } else if (raw > upper_) {
        const double over = raw - upper_;
        shown = upper_ + over * kWheelBand / (over + kWheelBand);
    }
    applyPosition(shown);
}

void WheelScroll::dragEnded(double velocity)
{
    if (!dragStart_)
        return;
    dragStart_.reset();
    const double v = std::isfinite(velocity) ? velocity / -kWheelRow : 0.0;
    // From row 10 at -600 points per second, v is 20 rows per second and the landing 13.2, so the
    // target is 13.
    const double landing = position_ + 0.16 * v;
    // Limited before the cast because converting a double outside int's range is undefined.
    target_ = clampValue(int(std::clamp(std::round(landing), -1e6, 1e6)));
    velocity_ = std::clamp(v, -1e4, 1e4);
    Q_EMIT animatingChanged();
    startTicker();
}

bool WheelScroll::step(double dt)
{
    if (!target_)
        return false;
    // A long pause between frames counts as 50 ms at most, so the wheel does not leap after a
    // stall.
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0, 0.05) : 0.0;
    // A 10 ms frame gives ceil(2.4) = 3 substeps of 3.3 ms. Velocity is updated before position,
    // which keeps the stiff spring stable.
    const int n = std::max(1, int(std::ceil(240.0 * dt)));
    const double h = n >= 2 ? dt / n : dt;
    double p = position_;
    double v = std::isfinite(velocity_) ? velocity_ : 0.0;
    const double t = *target_;
    for (int i = 0; i < n; ++i) {
        const double a = -kWheelStiffness * (p - t) - kWheelDamping * v;
        v += a * h;
        p += v * h;
    }
    velocity_ = v;
    // Both limits are needed, since a fast wheel may be close to the target while only passing it.
    if (std::abs(p - t) < 0.001 && std::abs(v) < 0.01) {
        applyPosition(t);
        target_.reset();
        velocity_ = 0;
        // Cleared after the last applyPosition(), so the end of a silent glide commits nothing
        // either.
        silent_ = false;
        Q_EMIT animatingChanged();
        return false;
    }
    applyPosition(p);
    return true;
}

void WheelScroll::select(int requested)
{
    Q_EMIT interacted();
    const int v = clampValue(requested);
    // The destination is committed at once and the glide there is silent, so going from 5 to 20
    // reports 20 alone and not the rows between.
    if (v != lastValue_) {
        lastValue_ = v;
        Q_EMIT valueCommitted(v);
        TimerHaptics::shared().tick(unit_);
    }
    silent_ = true;
    const bool was = target_.has_value();
    target_ = v;
    if (!was)
        Q_EMIT animatingChanged();
    startTicker();
}

// For values from the model: it emits neither valueCommitted nor interacted, so nothing echoes
// back. During a drag the finger wins and the value is dropped, not kept for later.
void WheelScroll::setValue(int requested)
{
    const int v = clampValue(requested);
    if (v == lastValue_ || dragStart_)
        return;
    lastValue_ = v;
    silent_ = true;
    const bool was = target_.has_value();
    target_ = v;
    if (!was)
        Q_EMIT animatingChanged();
    startTicker();
}

void WheelScroll::wheelClick(double dx, double dy)
{
    if (std::isfinite(dy) && dy != 0) {
        // Quick clicks count from where the running glide is going, not where it is.
        const int base = target_ ? *target_ : value();
        select(dy < 0 ? base + 1 : base - 1);
    }
    Q_EMIT wheelTicked(dx, dy);
}

void WheelScroll::tapAt(double y)
{
    if (!std::isfinite(y))
        return;
    // 75 is the middle of the wheel, where the current row sits: at position 10, a tap at y = 105
    // selects row 11.
    select(int(std::lround((y - 75.0) / kWheelRow + position_)));
}

void WheelScroll::startTicker()
{
    if (starter_) {
        starter_();
        return;
    }
    if (!ticker_) {
        // Made on the first glide, so a wheel that is never moved has no ticker.
        ticker_ = std::make_unique<GlassFrameTicker>(processMonotonicClock(), makePreciseFrameTimer());
        ticker_->setStep([this](double dt, double) { return step(dt); });
    }
    ticker_->start();
}

void WheelScroll::stopTicker()
{
    if (ticker_)
        ticker_->stop();
}

void WheelScroll::attachInput(QQuickItem* item)
{
    auto* input = qobject_cast<NotchInputItem*>(item);
    if (!input)
        return;
    // The callbacks are held by the input item, which may outlive this wheel.
    const QPointer<WheelScroll> self(this);
    NotchInputItem::Callbacks callbacks;
    callbacks.onDragChanged = [self](QSizeF translation, QPointF smoothed, QSizeF, const std::function<void()>&) {
        if (!self)
            return;
        self->dragChanged(translation.height());
        Q_EMIT self->scrubbed(smoothed.x(), smoothed.y());
    };
    callbacks.onDragEnded = [self](QSizeF, QPointF, QSizeF velocity) {
        if (!self)
            return;
        self->dragEnded(velocity.height());
        Q_EMIT self->scrubEnded();
    };
    callbacks.onWheel = [self](QPointF delta) {
        // The samples point the way the content moves; the rule reads the wheel's turn.
        if (self)
            self->wheelClick(-delta.x(), -delta.y());
    };
    input->setCallbacks(std::move(callbacks));
}

} // namespace tarvik
