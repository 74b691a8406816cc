#pragma once

#include "notch/input/scroll_sample.h"
#include "platform/scheduler.h"

#include <functional>

namespace tarvik {

// Gives phases to the wheel events of one device in one window. X11 hands two-finger
// scrolling over as phase-less wheel events; this turns each burst of them into
// began, changed and ended, and leaves mouse-wheel notches as plain ticks. Events that
// arrive with phases pass through unchanged.
class WheelPhaseSynthesizer {
public:
    // The silence that ends a gesture; the next event after it begins a new one.
    static constexpr double kIdleGap = 0.1;
    // One notch of a mouse wheel, in eighths of a degree.
    static constexpr int kDetentAngle = 120;

    using Sink = std::function<void(const ScrollSample&)>;

    WheelPhaseSynthesizer(Scheduler& scheduler, Sink sink);
    WheelPhaseSynthesizer(const WheelPhaseSynthesizer&) = delete;
    WheelPhaseSynthesizer& operator=(const WheelPhaseSynthesizer&) = delete;

    // Takes one event (a sample made by `scrollSampleFrom`) and hands on what it becomes.
    void feed(const ScrollSample& input);
    // Ends an open gesture now.
    void end();
    bool inGesture() const { return active_; }

private:
    void endGesture();

    Sink sink_;
    Debouncer endTimer_;
    bool active_ = false;
    bool platformMomentum_ = false;
    ScrollSample last_;
};

} // namespace tarvik
