#pragma once

#include <functional>
#include <memory>

namespace tarvik {

// Monotonic seconds ("media time") for frame steps.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual double now() const = 0;
};

// A repeating frame timer on the GUI thread; it calls back until stopped.
class FrameTimer {
public:
    virtual ~FrameTimer() = default;
    virtual void start(std::function<void()> onFrame) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// The clock of the process (a QElapsedTimer started on first use).
MonotonicClock& processMonotonicClock();
// A precise Qt timer of 8 ms: integer milliseconds cannot hit 1/120 s, so frames measure
// their own step from the clock instead.
std::unique_ptr<FrameTimer> makePreciseFrameTimer();

// Steps a closure about 120 times a second while it asks to keep going, and stops itself
// otherwise. One per animated thing (a glass button group, a pill, a wheel).
class GlassFrameTicker {
public:
    // Given the frame step in seconds (0 to 0.05) and the current time; true keeps running.
    using Step = std::function<bool(double dt, double now)>;

    GlassFrameTicker(MonotonicClock& clock, std::unique_ptr<FrameTimer> timer);
    ~GlassFrameTicker();
    GlassFrameTicker(const GlassFrameTicker&) = delete;
    GlassFrameTicker& operator=(const GlassFrameTicker&) = delete;

    void setStep(Step step) { step_ = std::move(step); }
    // Starts the timer unless it runs; the first frame measures from now.
    void start();
    // One frame (the timer's callback).
    void tick();
    void stop();
    bool isRunning() const { return running_; }
    double now() const { return clock_.now(); }

    // The step a frame hands on: a stall counts as 0.05 s, a backwards or broken clock as 0.
    static double clampedStep(double dt);

private:
    MonotonicClock& clock_;
    std::unique_ptr<FrameTimer> timer_;
    Step step_;
    double last_ = 0.0;
    bool running_ = false;
};

} // namespace tarvik
