#include "liquid_pane_state.h"

#include "platform/scheduler.h"
#include "ui-kit/frame_pump.h"

#include <QQuickWindow>

#include <algorithm>

namespace tarvik {

LiquidPaneState::LiquidPaneState(QObject* parent)
    : QObject(parent), pumps_([](QQuickWindow* window, std::function<void()> tick) {
          return WindowFramePump::create(window, std::move(tick));
      })
{
    easing_.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
}

LiquidPaneState::~LiquidPaneState() = default;

void LiquidPaneState::setTransluscent(bool on)
{
    if (transluscent_ == on)
        return;
    const bool initial = !transluscent_.has_value();
    transluscent_ = on;
    const double target = on ? 0 : kFoldDistance;
    Q_EMIT transluscentChanged();
    Q_EMIT foldChanged();
    // The first value is where the pane starts, not a change: no resize.
    if (initial || !shown_ || reduceMotion_ || !clock_ || !window_) {
        stopResize();
        setFoldOverride(std::nullopt);
        setHeightCut(target);
        return;
    }
    // A switch during a resize turns it around from where it is now; the target is always
    // the folded or the unfolded height, never the present one plus the distance.
    fromCut_ = heightCut_;
    toCut_ = target;
    startTime_ = clock_->now();
    if (!pump_) {
        pump_ = pumps_ ? pumps_(window_, [this] { tick(); }) : nullptr;
        if (!pump_) {
            setFoldOverride(std::nullopt);
            setHeightCut(target);
            return;
        }
        Q_EMIT resizingChanged();
    }
    setFoldOverride(on ? std::nullopt : std::optional<bool>(false));
}

void LiquidPaneState::tick()
{
    if (!pump_ || !clock_)
        return;
    const double t = std::clamp((clock_->now() - startTime_) / kResizeSeconds, 0.0, 1.0);
    if (t >= 1) {
        setHeightCut(toCut_);
        stopResize();
        setFoldOverride(std::nullopt);
        return;
    }
    setHeightCut(fromCut_ + (toCut_ - fromCut_) * easing_.valueForProgress(t));
}

void LiquidPaneState::stopResize()
{
    if (!pump_)
        return;
    pump_->invalidate();
    // The tick that ends the resize runs inside the pump: let go of it after that turn.
    retired_ = std::move(pump_);
    if (clock_)
        clock_->after(0, this, [this] { retired_.reset(); });
    Q_EMIT resizingChanged();
}

void LiquidPaneState::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    Q_EMIT shownChanged();
}

void LiquidPaneState::setWindow(QQuickWindow* window)
{
    if (window_ == window)
        return;
    window_ = window;
    Q_EMIT windowChanged();
}

QObject* LiquidPaneState::scheduler() const
{
    return clock_;
}

void LiquidPaneState::setScheduler(QObject* scheduler)
{
    auto* clock = qobject_cast<Scheduler*>(scheduler);
    if (clock_ == clock)
        return;
    clock_ = clock;
    Q_EMIT schedulerChanged();
}

void LiquidPaneState::setFoldOverride(std::optional<bool> value)
{
    if (foldOverride_ == value)
        return;
    foldOverride_ = value;
    Q_EMIT foldChanged();
}

void LiquidPaneState::setHeightCut(double cut)
{
    if (heightCut_ == cut)
        return;
    heightCut_ = cut;
    Q_EMIT heightCutChanged();
}

} // namespace tarvik
