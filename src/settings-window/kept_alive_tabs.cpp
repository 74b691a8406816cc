/*
 * Keeps two parallel lists, indexed by tab, of what is built and what is still warming. Selecting
 * a tab builds it at once and schedules the warm-up, whose delayed steps build the remaining tabs
 * in turn and later end their warming. Every delayed step carries the token it was scheduled
 * under, so a new count turns the pending ones into no-ops.
 */
#include "kept_alive_tabs.h"

#include "platform/scheduler.h"

namespace tarvik {

void KeptAliveTabsController::setCount(int count)
{
    count = std::max(count, 0);
    if (count == this->count())
        return;
    ++token_;
    // Lets the next selection schedule a warm-up for the new set of tabs.
    warmScheduled_ = false;
    built_ = QList<bool>(count, false);
    warming_ = QList<bool>(count, false);
    Q_EMIT countChanged();
    Q_EMIT builtChanged();
    Q_EMIT warmingChanged();
    if (selected_ != -1) {
        selected_ = -1;
        Q_EMIT selectedChanged();
    }
}

QObject* KeptAliveTabsController::scheduler() const
{
    return scheduler_;
}

void KeptAliveTabsController::setScheduler(QObject* scheduler)
{
    auto* s = qobject_cast<Scheduler*>(scheduler);
    if (s == scheduler_)
        return;
    scheduler_ = s;
    Q_EMIT schedulerChanged();
}

void KeptAliveTabsController::setWarmsUp(bool on)
{
    if (on == warmsUp_)
        return;
    warmsUp_ = on;
    Q_EMIT warmsUpChanged();
    if (on && selected_ >= 0)
        scheduleWarmUp();
}

int KeptAliveTabsController::rowIndex(int selection) const
{
    return selection >= 0 && selection < count() ? selection : 0;
}

void KeptAliveTabsController::select(int index)
{
    if (index < 0 || index >= count())
        return;
    if (selected_ != index) {
        selected_ = index;
        Q_EMIT selectedChanged();
    }
    // The selected tab has to be usable now; its pending finishWarm then finds the flag clear and
    // returns.
    if (warming_[index]) {
        warming_[index] = false;
        Q_EMIT warmingChanged();
    }
    if (!built_[index]) {
        built_[index] = true;
        Q_EMIT builtChanged();
    }
    scheduleWarmUp();
}

void KeptAliveTabsController::scheduleWarmUp()
{
    // The flag stays unset when the warm-up is held back or has no scheduler, so a later call can
    // still start it.
    if (warmScheduled_ || !warmsUp_ || !scheduler_)
        return;
    warmScheduled_ = true;
    const std::uint64_t token = token_;
    for (int p = 0; p < count(); ++p)
        scheduler_->after((p + 1) * kWarmSpacing, this, [this, p, token] { warm(p, token); });
}

void KeptAliveTabsController::warm(int index, std::uint64_t token)
{
    // The token test must come first: only a matching token shows that `index` still fits the
    // lists.
    if (token != token_ || !live_ || built_[index])
        return;
    built_[index] = true;
    warming_[index] = true;
    Q_EMIT builtChanged();
    Q_EMIT warmingChanged();
    if (scheduler_)
        scheduler_->after(kWarmHold, this, [this, index, token] { finishWarm(index, token); });
}

void KeptAliveTabsController::finishWarm(int index, std::uint64_t token)
{
    if (token != token_ || !warming_[index])
        return;
    warming_[index] = false;
    Q_EMIT warmingChanged();
}

} // namespace tarvik
