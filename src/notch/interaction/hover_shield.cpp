/*
 * Keeps a set of engaged owners and a map of their regions, and publishes the union of those
 * regions while the set is not empty. Engaging, releasing and the watchdog all switch through
 * setActive, which restarts the timer, rebuilds the published polygon and signals. The watchdog
 * empties the owner set when the pointer lies outside the stored regions. Region edits made while
 * the shield is off wait in the map for the next activation.
 */
#include "hover_shield.h"

#include "hover_geometry.h"
#include "notch/outline/outline_path.h"
#include "platform/global_input_monitor.h"
#include "platform/pointer_location.h"
#include "platform/screen_provider.h"

namespace tarvik {

HoverShield::HoverShield(Scheduler& scheduler, const PointerLocation& pointer, const ScreenProvider* screens,
                         GlobalInputMonitor* monitor, QObject* parent)
    : QObject(parent), scheduler_(scheduler), pointer_(pointer), screens_(screens), monitor_(monitor)
{
}

HoverShield::~HoverShield()
{
    if (watchdogScheduler_)
        watchdogScheduler_->cancel(watchdog_);
    followMoves(false);
}

void HoverShield::setEngaged(bool engaged, const QObject* owner)
{
    const bool wasEmpty = owners_.isEmpty();
    if (engaged)
        owners_.insert(owner);
    else
        owners_.remove(owner);
    if (owners_.isEmpty() == wasEmpty)
        return;
    // Always permitted here: the input region needs no accessibility grant and no tap.
    setActive(!owners_.isEmpty());
}

void HoverShield::setRegion(const QObject* owner, const QPainterPath& region)
{
    if (region.isEmpty()) {
        if (regions_.remove(owner) == 0)
            return;
    } else {
        // The comparison uses the polygon that unionOutline returns, not the path passed in, so
        // repeating an outline stops here without a rebuild or another watchdog look.
        const OutlinePath outline = hover_geometry::unionOutline({region});
        Region& stored = regions_[owner];
        if (hover_geometry::samePolygon(stored.polygon, outline.polygon))
            return;
        stored = {outline.path, outline.polygon, outline.bounds};
    }
    if (active_) {
        rebuildActiveRegion();
        wakeWatchdog(); // a region drawn in may have left the pointer outside
    }
}

void HoverShield::removeOwner(const QObject* owner)
{
    // Released first: if this was the last owner, the shield is already off when the region goes,
    // and the polygon is not rebuilt a second time.
    setEngaged(false, owner);
    setRegion(owner, {});
}

QPainterPath HoverShield::region(const QObject* owner) const
{
    const auto it = regions_.constFind(owner);
    return it == regions_.cend() ? QPainterPath() : it->path;
}

bool HoverShield::regionsContain(QPointF point) const
{
    for (const Region& r : regions_)
        if (r.bounds.contains(point) && outlineContains(r.polygon, point))
            return true;
    return false;
}

QPolygonF HoverShield::activeRegion() const
{
    return activeRegion_;
}

void HoverShield::setActive(bool active)
{
    // A pending look is cancelled on each switch, so two timers cannot overlap.
    if (watchdogScheduler_)
        watchdogScheduler_->cancel(watchdog_);
    watchdog_ = Scheduler::kNoHandle;
    const bool changed = active != active_;
    active_ = active;
    followMoves(active_);
    if (active_)
        armWatchdog();
    rebuildActiveRegion();
    if (changed)
        Q_EMIT activeChanged();
}

void HoverShield::followMoves(bool on)
{
    // A filled moves_ means motion watching was switched on here, so this test keeps the
    // setWatchingMotion calls paired. With a monitor that may miss moves it stays empty, which is
    // what makes the watchdog poll.
    if (on == bool(moves_))
        return;
    if (on) {
        if (!monitor_ || !monitor_->reportsEveryChange())
            return;
        moves_ = connect(monitor_, &GlobalInputMonitor::mouseMoved, this, &HoverShield::wakeWatchdog);
        monitor_->setWatchingMotion(true);
    } else {
        disconnect(moves_);
        moves_ = {};
        if (monitor_)
            monitor_->setWatchingMotion(false);
    }
}

void HoverShield::armWatchdog()
{
    watchdogScheduler_ = &scheduler_;
    watchdog_ = watchdogScheduler_->after(kWatchdogInterval, this, [this] {
        // The handle is cleared first because this timer is spent. Re-arming comes before the tick
        // so that a tick ending in setActive(false) cancels the new timer; armed afterwards, it
        // would keep running with the shield off.
        watchdog_ = Scheduler::kNoHandle;
        // Told of every move, it sleeps until the next one; else it keeps looking.
        if (!moves_)
            armWatchdog();
        watchdogTick();
    });
}

void HoverShield::wakeWatchdog()
{
    // A burst of moves shares one look, 0.25 s after the first; a move after that look arms the
    // next.
    if (active_ && watchdog_ == Scheduler::kNoHandle)
        armWatchdog();
}

void HoverShield::watchdogTick()
{
    if (!screens_ || screens_->screens().isEmpty())
        return;
    if (regionsContain(pointer_.location()))
        return;
    // The owners are not told; an owner still hovered engages again on its next reconcile.
    owners_.clear();
    setActive(false);
}

void HoverShield::rebuildActiveRegion()
{
    QPolygonF next;
    if (active_ && !regions_.isEmpty()) {
        QList<QPainterPath> parts;
        parts.reserve(regions_.size());
        for (const Region& r : regions_)
            parts.append(r.path);
        next = hover_geometry::unionOutline(parts).polygon;
    }
    if (hover_geometry::samePolygon(next, activeRegion_))
        return;
    activeRegion_ = next;
    Q_EMIT activeRegionChanged();
}

} // namespace tarvik
