/*
 * Holds the pointer below a band at a screen's top edge during a drag. `arm` stores the band,
 * raises the barrier on its floor and starts a repeating watchdog, whose tick calls `disarm` once
 * the left button is up. `disarm` clears `enabled_` at once but leaves the barrier to a delayed
 * `finishDisarm`, which lowers it and emits `released`. `raised_` can therefore outlast
 * `enabled_`, and an `arm` with the same band within the delay takes the standing barrier over.
 */
#include "notch/interaction/drag_edge_shield.h"

#include "platform/pointer_barrier.h"
#include "platform/pointer_location.h"

#include <algorithm>
#include <utility>

namespace tarvik {

// The sides count as inside, the floor does not: with `screenTop` 0 and `floorY` 38, y runs from
// -1 up to just under 38.
bool DragEdgeBand::contains(QPointF point, double extraDepth) const
{
    return minX <= point.x() && point.x() <= maxX && screenTop - 1.0 <= point.y()
           && point.y() < floorY + extraDepth;
}

double DragEdgeBand::floorBelow(double screenTop, double topInset)
{
    return screenTop + std::max(24.0, topInset) + 6.0;
}

DragEdgeBand DragEdgeBand::over(const QRectF& outline, const QRect& screenFrame, const QRect& visibleFrame,
                                double topInset)
{
    // A top bar 28 points high on a screen without an inset gives a floor 28 + 6 = 34 points down.
    const double inset = topInset > 0.0 ? topInset : double(std::max(0, visibleFrame.top() - screenFrame.top()));
    return {outline.left() - 6.0, outline.right() + 6.0, double(screenFrame.top()),
            floorBelow(screenFrame.top(), inset)};
}

DragEdgeShield::DragEdgeShield(Scheduler& scheduler, const PointerLocation& pointer, PointerBarrier* barrier,
                               std::function<Qt::MouseButtons()> pressedButtons, QObject* parent)
    : QObject(parent), scheduler_(scheduler), pointer_(pointer), barrier_(barrier),
      pressedButtons_(std::move(pressedButtons))
{
}

DragEdgeShield::~DragEdgeShield()
{
    scheduler_.cancel(watchdog_);
    scheduler_.cancel(pendingEnd_);
    if (barrier_ && raised_)
        barrier_->lower();
}

void DragEdgeShield::arm(double minX, double maxX, double screenTop, double floorY)
{
    const DragEdgeBand band{std::min(minX, maxX), std::max(minX, maxX), screenTop, floorY};
    band_ = band;
    // `enabled_` is set only after a successful raise, so `barrier_` is not null here. A failed
    // raise empties `raised_`, which makes the next `arm` try again.
    if (enabled_) {
        // Only the band moves; the barrier follows it when it stands elsewhere.
        if (raised_ != band)
            raised_ = barrier_->raise(band.minX, band.maxX, band.floorY) ? std::optional(band) : std::nullopt;
        return;
    }
    // Armed again before the end of a disarm: the barrier still stands, without a gap.
    if (!(raised_ && raised_ == band)) {
        raised_.reset();
        if (!barrier_ || !barrier_->raise(band.minX, band.maxX, band.floorY))
            return;
        raised_ = band;
    }
    scheduler_.cancel(std::exchange(pendingEnd_, Scheduler::kNoHandle));
    enabled_ = true;
    scheduler_.cancel(watchdog_);
    scheduleWatchdog();
}

void DragEdgeShield::scheduleWatchdog()
{
    watchdog_ = scheduler_.after(kWatchdogInterval, this, [this] {
        watchdog_ = Scheduler::kNoHandle;
        watchdogTick();
    });
}

void DragEdgeShield::watchdogTick()
{
    // Without a button source the first tick disarms.
    if (!pressedButtons_ || !(pressedButtons_() & Qt::LeftButton)) {
        disarm();
        return;
    }
    scheduleWatchdog();
}

void DragEdgeShield::disarm()
{
    scheduler_.cancel(std::exchange(watchdog_, Scheduler::kNoHandle));
    // A repeated call must not restart the delay already running.
    if (!enabled_)
        return;
    enabled_ = false;
    // The barrier holds the release and the drag's last moves a moment longer.
    pendingEnd_ = scheduler_.after(kDisarmDelay, this, [this] {
        pendingEnd_ = Scheduler::kNoHandle;
        finishDisarm();
    });
}

void DragEdgeShield::finishDisarm()
{
    if (enabled_)
        return;
    band_.reset();
    if (raised_) {
        raised_.reset();
        barrier_->lower();
    }
    Q_EMIT released();
}

// Already false during the disarm delay, although the band is still stored.
bool DragEdgeShield::pointerInZone(double extraDepth) const
{
    return enabled_ && band_ && band_->contains(pointer_.location(), extraDepth);
}

} // namespace tarvik
