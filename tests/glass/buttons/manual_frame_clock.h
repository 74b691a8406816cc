#pragma once

#include "glass/buttons/glass_frame_ticker.h"

#include <memory>
#include <vector>

namespace tarvik::testing {

// Virtual time for glass tickers: the clock moves and frames fire only when told.
class ManualClock final : public MonotonicClock {
public:
    double now() const override { return now_; }
    void advance(double seconds) { now_ += seconds; }
    void set(double t) { now_ = t; }

private:
    double now_ = 100.0;
};

class ManualFrameTimer final : public FrameTimer {
public:
    void start(std::function<void()> onFrame) override
    {
        onFrame_ = std::move(onFrame);
        active_ = true;
        ++starts;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    // One frame, as the timer would fire it.
    void fire()
    {
        if (active_ && onFrame_)
            onFrame_();
    }
    int starts = 0;

private:
    std::function<void()> onFrame_;
    bool active_ = false;
};

// Makes manual timers and keeps a view of the latest.
struct ManualTimers {
    ManualFrameTimer* last = nullptr;
    std::function<std::unique_ptr<FrameTimer>()> factory()
    {
        return [this] {
            auto t = std::make_unique<ManualFrameTimer>();
            last = t.get();
            return std::unique_ptr<FrameTimer>(std::move(t));
        };
    }
};

} // namespace tarvik::testing
