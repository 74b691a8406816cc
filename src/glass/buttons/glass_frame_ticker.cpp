/*
 * Drives frame steps from a repeating timer and a monotonic clock. start() notes the time and
 * hands tick() to the timer; tick() measures the real time passed, clamps it and calls the step,
 * which decides whether to go on.
 */
#include "glass_frame_ticker.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

class ElapsedClock final : public MonotonicClock {
public:
    ElapsedClock() { timer_.start(); }
    double now() const override { return double(timer_.nsecsElapsed()) * 1e-9; }

private:
    QElapsedTimer timer_;
};

class PreciseFrameTimer final : public FrameTimer {
public:
    PreciseFrameTimer()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(8);
    }
    void start(std::function<void()> onFrame) override
    {
        // A second start replaces the callback; without this both would run on every timeout.
        QObject::disconnect(connection_);
        connection_ = QObject::connect(&timer_, &QTimer::timeout, std::move(onFrame));
        timer_.start();
    }
    void stop() override
    {
        timer_.stop();
        QObject::disconnect(connection_);
    }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    QMetaObject::Connection connection_;
};

} // namespace

MonotonicClock& processMonotonicClock()
{
    static ElapsedClock clock;
    return clock;
}

std::unique_ptr<FrameTimer> makePreciseFrameTimer()
{
    return std::make_unique<PreciseFrameTimer>();
}

GlassFrameTicker::GlassFrameTicker(MonotonicClock& clock, std::unique_ptr<FrameTimer> timer)
    : clock_(clock), timer_(std::move(timer))
{
}

GlassFrameTicker::~GlassFrameTicker()
{
    // The timer's callback captures this, so it must not outlive the ticker.
    stop();
}

void GlassFrameTicker::start()
{
    if (running_)
        return;
    running_ = true;
    // Noted afresh at each start, so the time spent stopped does not enter the first step.
    last_ = clock_.now();
    timer_->start([this] { tick(); });
}

void GlassFrameTicker::tick()
{
    if (!running_)
        return;
    const double now = clock_.now();
    const double dt = now - last_;
    last_ = now;
    if (step_ && step_(clampedStep(dt), now))
        return;
    // Reached when no step is set or it returned false; harmless if the step has already called
    // stop().
    stop();
}

void GlassFrameTicker::stop()
{
    if (!running_)
        return;
    running_ = false;
    timer_->stop();
}

double GlassFrameTicker::clampedStep(double dt)
{
    if (!std::isfinite(dt))
        return 0.0;
    return std::clamp(dt, 0.0, 0.05);
}

} // namespace tarvik
