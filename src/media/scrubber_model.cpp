/*
 * Decides which playback position a scrubber shows: the dragged one while it is held, otherwise
 * the manager's live elapsed time. Drags, timer ticks and the manager's signals all end in
 * refresh, which makes that choice and announces real changes. Two one-shot scheduler callbacks
 * drive the rest: one re-arms itself while playback is shown, the other drops the dragged position
 * some time after a release.
 */
#include "scrubber_model.h"

#include "media/media_manager.h"
#include "media/media_views.h"

#include <cmath>
#include <limits>

namespace tarvik {

QString scrubberTimeText(double seconds)
{
    // Written as a negated test so that NaN also becomes 0.
    if (!(seconds > 0))
        seconds = 0;
    // The cap keeps the conversion to qint64 defined for huge or infinite input. 75.9 is cut to 75
    // and gives "1:15".
    const double whole = std::trunc(std::min(seconds, double(std::numeric_limits<qint64>::max() / 2)));
    const qint64 n = qint64(whole);
    return QStringLiteral("%1:%2").arg(n / 60).arg(n % 60, 2, 10, QLatin1Char('0'));
}

ScrubberModel::ScrubberModel(QObject* parent) : QObject(parent) {}

ScrubberModel::~ScrubberModel()
{
    cancel(tick_);
    cancel(clear_);
}

Scheduler* ScrubberModel::scheduler() const
{
    return views_ ? views_->scheduler() : nullptr;
}

void ScrubberModel::cancel(Scheduler::Handle& handle)
{
    if (handle != Scheduler::kNoHandle)
        if (Scheduler* s = scheduler())
            s->cancel(handle);
    // Reset even when the scheduler is gone, so that a stale handle is not cancelled later on
    // another one.
    handle = Scheduler::kNoHandle;
}

void ScrubberModel::setManager(MediaManager* manager)
{
    if (manager_ == manager)
        return;
    if (manager_)
        disconnect(manager_, nullptr, this, nullptr);
    manager_ = manager;
    if (manager_) {
        connect(manager_, &MediaManager::elapsedTimeChanged, this, &ScrubberModel::refresh);
        connect(manager_, &MediaManager::isPlayingChanged, this, [this] {
            refresh();
            armTick();
        });
    }
    Q_EMIT inputsChanged();
    refresh();
    armTick();
}

void ScrubberModel::setViews(MediaViews* views)
{
    if (views_ == views)
        return;
    // Must come before views_ changes, because cancel reaches the scheduler through it and the
    // handles belong to the old one.
    cancel(tick_);
    cancel(clear_);
    views_ = views;
    Q_EMIT inputsChanged();
    armTick();
}

void ScrubberModel::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    Q_EMIT inputsChanged();
    refresh();
    armTick();
}

void ScrubberModel::refresh()
{
    double p = dragPosition_ ? *dragPosition_ : manager_ ? manager_->liveElapsedTime() : 0;
    if (!(p > 0))
        p = 0;
    if (p == position_)
        return;
    position_ = p;
    Q_EMIT positionChanged();
}

// Once a second, only while shown and playing: a paused scrubber has nothing to move.
void ScrubberModel::armTick()
{
    // Cancelling first keeps at most one tick pending, however often the inputs change.
    cancel(tick_);
    Scheduler* s = scheduler();
    if (!s || !active_ || !manager_ || !manager_->isPlaying())
        return;
    tick_ = s->after(1.0, this, [this] {
        // This callback has fired, so its handle is dropped before armTick could try to cancel it.
        tick_ = Scheduler::kNoHandle;
        refresh();
        armTick();
    });
}

void ScrubberModel::drag(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    // A drag begun before the last release's clearing keeps its own position.
    ++dragToken_;
    cancel(clear_);
    dragPosition_ = seconds;
    dragged_ = true;
    refresh();
}

void ScrubberModel::release()
{
    // The dragged position outlives the release for a while, so dragged_ is what stops a second
    // release from seeking again.
    if (!dragged_ || !dragPosition_)
        return;
    dragged_ = false;
    if (manager_)
        manager_->seek(*dragPosition_);
    const std::uint64_t token = ++dragToken_;
    Scheduler* s = scheduler();
    if (!s) {
        dragPosition_.reset();
        refresh();
        return;
    }
    // The callback carries the token of its own release. If that was 2 and a new drag has made it
    // 3, the new drag's position stays.
    clear_ = s->after(clearDelay, this, [this, token] {
        clear_ = Scheduler::kNoHandle;
        if (token != dragToken_)
            return;
        dragPosition_.reset();
        refresh();
    });
}

} // namespace tarvik
