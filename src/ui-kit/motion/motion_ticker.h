#pragma once

#include "platform/scheduler.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace tarvik {

// Ticks at the frame rate while something it drives moves, and not at all otherwise: the
// frames of animated values that belong to no single window.
class MotionTicker {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // `moving` tells whether another frame is needed; `tick` shows one.
    MotionTicker(Scheduler* scheduler, QObject* context, std::function<bool()> moving, std::function<void()> tick);
    ~MotionTicker();
    MotionTicker(const MotionTicker&) = delete;
    MotionTicker& operator=(const MotionTicker&) = delete;

    // Something started moving: frames until it rests (the last frame shows it at rest).
    void kick();
    bool isTicking() const;

private:
    Scheduler* scheduler_;
    QPointer<QObject> context_;
    std::function<bool()> moving_;
    std::function<void()> tick_;
    Scheduler::Handle handle_ = Scheduler::kNoHandle;
};

} // namespace tarvik
