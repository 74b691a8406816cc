/*
 * Keeps at most one scheduled call, which runs a tick and re-arms itself through kick for as long
 * as moving_ returned true.
 */
#include "ui-kit/motion/motion_ticker.h"

namespace tarvik {

MotionTicker::MotionTicker(Scheduler* scheduler, QObject* context, std::function<bool()> moving,
                           std::function<void()> tick)
    : scheduler_(scheduler), context_(context), moving_(std::move(moving)), tick_(std::move(tick))
{
}

MotionTicker::~MotionTicker()
{
    // The scheduled call captures this, so it must not outlive the ticker.
    if (scheduler_ && handle_ != Scheduler::kNoHandle)
        scheduler_->cancel(handle_);
}

bool MotionTicker::isTicking() const
{
    return scheduler_ && handle_ != Scheduler::kNoHandle && scheduler_->isPending(handle_);
}

void MotionTicker::kick()
{
    if (!scheduler_ || !context_ || isTicking())
        return;
    handle_ = scheduler_->after(kFrame, context_, [this] {
        handle_ = Scheduler::kNoHandle;
        // Asked before the tick, so the frame on which motion ends is still shown.
        const bool more = moving_();
        tick_();
        if (more)
            kick();
    });
}

} // namespace tarvik
