/*
 * Shows and clears the title and artist peeks on the notch's state, driven by two triggers:
 * hovering and title changes. Each trigger has its own delayed step on the scheduler,
 * hoverExitWork_ and quickPeekTimer_, and both steps end in clearPeeks(). With quick peeks
 * enabled, the start of a hover cancels the title timer, so that timer no longer ends a peek under
 * the pointer.
 */
#include "media_peek.h"

#include "media/media_manager.h"
#include "media/media_views.h"
#include "panel/tarvik_state.h"

namespace tarvik {

namespace {

void cancelMediaPeekStep(Scheduler* scheduler, Scheduler::Handle& handle)
{
    if (handle != Scheduler::kNoHandle && scheduler)
        scheduler->cancel(handle);
    handle = Scheduler::kNoHandle;
}

} // namespace

MediaPeekController::MediaPeekController(QObject* parent) : QObject(parent) {}

MediaPeekController::~MediaPeekController()
{
    // Gone from the notch: nothing of ours stays pending, and its peeks go with it.
    cancelMediaPeekStep(scheduler_, hoverExitWork_);
    cancelMediaPeekStep(scheduler_, quickPeekTimer_);
    clearPeeks();
}

void MediaPeekController::setScheduler(Scheduler* scheduler)
{
    // Handles belong to the scheduler that issued them, so set this before any step is pending.
    scheduler_ = scheduler;
}

Scheduler* MediaPeekController::scheduler()
{
    if (!scheduler_)
        scheduler_ = MediaViews::shared().scheduler();
    return scheduler_;
}

void MediaPeekController::setState(TarvikState* state)
{
    if (state_ == state)
        return;
    if (state_)
        disconnect(state_, nullptr, this, nullptr);
    state_ = state;
    if (state_)
        connect(state_, &TarvikState::pointerOverLeftWingChanged, this, &MediaPeekController::updatePeekHover);
    Q_EMIT inputsChanged();
}

void MediaPeekController::setModel(MediaManager* model)
{
    if (model_ == model)
        return;
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    // The title at appearance raises nothing; only later changes do.
    lastTitle_ = model_ ? model_->track().title : QString();
    if (model_)
        connect(model_, &MediaManager::trackChanged, this, &MediaPeekController::trackChanged);
    Q_EMIT inputsChanged();
}

void MediaPeekController::setDirectHover(bool hovering)
{
    if (directHover_ == hovering)
        return;
    directHover_ = hovering;
    Q_EMIT inputsChanged();
    updatePeekHover();
}

bool MediaPeekController::clearPending() const
{
    // Reads the field and not scheduler(), so asking does not install the fallback.
    return scheduler_ && scheduler_->isPending(hoverExitWork_);
}

bool MediaPeekController::titleTimerPending() const
{
    return scheduler_ && scheduler_->isPending(quickPeekTimer_);
}

void MediaPeekController::updatePeekHover()
{
    const bool hovering = directHover_ || (state_ && state_->pointerOverLeftWing());
    if (hovering == peekHovering_)
        return;
    peekHovering_ = hovering;
    Scheduler* clock = scheduler();
    // Any change of hover voids a planned clear: leave the cover at 0 s and the clear is due at
    // 0.15 s; reach the wing at 0.1 s and it is cancelled, with the peeks still up.
    cancelMediaPeekStep(clock, hoverExitWork_);
    if (hovering) {
        if (!enableQuickPeek_)
            return;
        cancelMediaPeekStep(clock, quickPeekTimer_);
        // A list already shown, whoever raised it, stays as it is.
        if (state_ && !state_->_quickPeek())
            showMediaPeeks();
        return;
    }
    if (!clock)
        return;
    // A pointer moving between the cover and the wing stays within this delay.
    hoverExitWork_ = clock->after(kHoverExitDelay, this, [this] {
        hoverExitWork_ = Scheduler::kNoHandle;
        clearPeeks();
    });
}

void MediaPeekController::trackChanged()
{
    if (!model_)
        return;
    const Track& track = model_->track();
    if (track.title == lastTitle_)
        return;
    // Recorded before the checks below, so a title that arrives with no state or with title peeks
    // off is not announced late.
    lastTitle_ = track.title;
    if (!state_)
        return;
    // With title changes at 0 s and 2 s, the second title shows for only 0.5 s, as the timer from
    // the first still ends at 2.5 s.
    if (state_->_quickPeek()) {
        // Whatever shows is replaced by the new title; the first change's timer still ends it.
        showMediaPeeks();
        return;
    }
    if (!quickPeekEvent_ || track == Track::unknown())
        return;
    Scheduler* clock = scheduler();
    // A timer can outlive its peeks when something else cleared them; left running, it would cut
    // the new ones short.
    cancelMediaPeekStep(clock, quickPeekTimer_);
    showMediaPeeks();
    if (!clock)
        return;
    quickPeekTimer_ = clock->after(kTitlePeekDuration, this, [this] {
        quickPeekTimer_ = Scheduler::kNoHandle;
        clearPeeks();
    });
}

void MediaPeekController::showMediaPeeks()
{
    if (!state_)
        return;
    // Read now, not from the last drawn track.
    const QString title = model_ ? model_->track().title : QString();
    const QString artist = model_ ? model_->track().artist : QString();
    TarvikState::QuickPeek first;
    first.icon = QStringLiteral("music.note");
    first.text = title;
    first.anchor = QPointF(0, 0);
    TarvikState::QuickPeek second;
    second.icon = QStringLiteral("music.mic");
    second.text = artist;
    second.anchor = QPointF(0, 0);
    state_->showQuickPeeks(TarvikState::QuickPeeks{first, second});
}

void MediaPeekController::clearPeeks()
{
    // Empties the state's list whoever filled it, since no record is kept here of who raised the
    // peeks.
    if (state_)
        state_->showQuickPeeks(std::nullopt);
}

} // namespace tarvik
