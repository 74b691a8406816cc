/*
 * Turns one fire call into a timed pair of effects: animating rises at once, then a scheduled
 * callback lowers it and emits skip. Without a scheduler both happen before fire returns.
 */
#include "notch/view/pan_arrow_firing.h"

#include "notch/view/top_bar_rules.h"
#include "platform/scheduler.h"
#include "platform/services.h"

namespace tarvik {

PanArrowFiring::PanArrowFiring(QObject* parent) : QObject(parent), scheduler_(Services::current().scheduler)
{
}

PanArrowFiring::PanArrowFiring(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(&scheduler)
{
}

void PanArrowFiring::fire(bool next)
{
    setAnimating(true);
    const auto complete = [this, next] {
        setAnimating(false);
        Q_EMIT skip(next);
    };
    if (scheduler_)
        scheduler_->after(top_bar::kArrowFireSpring.settlingDuration(), this, complete);
    else
        complete();
}

void PanArrowFiring::setAnimating(bool on)
{
    // Overlapping firings signal only real flips, though each still emits its skip.
    if (on == animating_)
        return;
    animating_ = on;
    Q_EMIT animatingChanged();
}

} // namespace tarvik
