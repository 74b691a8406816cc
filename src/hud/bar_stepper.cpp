/*
 * Moves the lit index one bar per timer tick, each tick scheduling the next, so at most one is
 * pending; a new target cancels it and spaces the remaining steps afresh.
 */
#include "bar_stepper.h"

#include <cstdlib>

namespace tarvik {

BarStepper::BarStepper(Scheduler& scheduler, int initial, QObject* parent)
    : QObject(parent), scheduler_(scheduler), lit_(initial), target_(initial)
{
}

BarStepper::~BarStepper()
{
    scheduler_.cancel(tick_);
}

void BarStepper::setTarget(int target)
{
    if (target == target_)
        return;
    target_ = target;
    scheduler_.cancel(tick_);
    tick_ = Scheduler::kNoHandle;
    const int distance = std::abs(target_ - lit_);
    if (distance == 0)
        return;
    // From 4 to 9 the interval is 0.125 / 5 = 0.025 s.
    step(kRunTime / distance);
}

void BarStepper::step(double interval)
{
    tick_ = scheduler_.after(interval, this, [this, interval] {
        tick_ = Scheduler::kNoHandle;
        if (lit_ == target_)
            return; // the tick after the last step ends the run
        lit_ += lit_ < target_ ? 1 : -1;
        Q_EMIT litIndexChanged();
        step(interval);
    });
}

} // namespace tarvik
