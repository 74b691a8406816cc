/*
 * Counts a step up to 3 through scheduler callbacks, where each one queues the next. Callbacks
 * capture the run number, and one from an older run does nothing.
 */
#include "onboarding/reveal_sequence.h"

#include "onboarding/onboarding_services.h"
#include "platform/scheduler.h"

#include <QPointer>

namespace tarvik {

RevealSequence::RevealSequence(QObject* parent) : RevealSequence(onboardingServices().scheduler, parent) {}

RevealSequence::RevealSequence(Scheduler* scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

void RevealSequence::start(bool again)
{
    // A callback still waiting holds the old number, so a restart cannot step the sequence twice
    // as fast.
    ++run_;
    if (again) {
        if (step_ != 3) {
            step_ = 3;
            Q_EMIT stepChanged();
        }
        return;
    }
    next(kFirst);
}

void RevealSequence::cancel()
{
    ++run_;
}

void RevealSequence::next(double after)
{
    if (!scheduler_ || step_ >= 3)
        return;
    const quint64 run = run_;
    const QPointer<RevealSequence> self(this);
    scheduler_->after(after, this, [self, run] {
        if (!self || self->run_ != run)
            return;
        ++self->step_;
        Q_EMIT self->stepChanged();
        self->next(kNext);
    });
}

} // namespace tarvik
