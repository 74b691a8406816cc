/*
 * Works out from the pointer's position whether the notch is hovered, whether the panel lets the
 * mouse through and which outline takes input. Callers supply an open area, a closed area with
 * activity rectangles, or an introduction rectangle, and changing one refreshes what depends on
 * it. Hover sources are merged by updatePointer and reconcileHover, which reports changes through
 * applyHover_. An open notch is followed by a repeating tick, a closed one by motion monitors that
 * last while the pointer stays inside. Click-through is decided separately in
 * updateMousePassthrough, though from the same shapes, so a change to a shape affects both.
 */
#include "notch/interaction/notch_hover_tracker.h"

#include "notch/interaction/hover_geometry.h"
#include "notch/interaction/hover_shield.h"
#include "notch/interaction/pointer_passthrough.h"
#include "notch/outline/bubble_contour.h"
#include "notch/outline/glass_morph.h"
#include "notch/outline/outline_path.h"
#include "notch/outline/outline_shapes.h"
#include "platform/global_input_monitor.h"
#include "platform/pointer_location.h"
#include "platform/screen_provider.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvik {

namespace geo = hover_geometry;

namespace {

// Exact on purpose of the tick's resting test: QPointF's own == is approximate and could take a
// tiny move for none.
bool samePoint(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool sameSize(const QSizeF& a, const QSizeF& b)
{
    return a.width() == b.width() && a.height() == b.height();
}

// The global monitor has one motion switch for the whole program; several panels may want
// it at once, so it stays on while any of them does.
QHash<GlobalInputMonitor*, int>& motionWatchers()
{
    static QHash<GlobalInputMonitor*, int> counts;
    return counts;
}

QPainterPath rectPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// The closed area's shape on screen: its rectangle, or the bead outline it was measured for.
QPainterPath closedShape(const NotchHoverTracker::ClosedHoverArea& area)
{
    // The outline is computed at the origin and moved into place afterwards, as the hit tests do
    // with localPoint in the other direction.
    const QRectF local(0.0, 0.0, area.rect.width(), area.rect.height());
    if (!area.beadPose)
        return rectPath(area.rect);
    // The pose is limited to 0..1 here and in closedHoverHit, so the region and the hit test use
    // the same outline.
    const GlassBubbleFootprintShape shape{GlassMorph::fromPose(std::clamp(*area.beadPose, 0.0, 1.0)),
                                          area.notchSize, area.fineTuning, BubbleWarp::zero()};
    return geo::placed(shape.path(local), area.rect);
}

} // namespace

bool NotchHoverTracker::OpenHoverArea::operator==(const OpenHoverArea& o) const
{
    // setOpenHoverRect skips equal areas, so every field that shapes the open area has to be
    // compared here or a change to it would leave the old outline in use.
    return geo::sameRect(rect, o.rect) && sameSize(notchSize, o.notchSize) && topBarInset == o.topBarInset;
}

bool NotchHoverTracker::ClosedHoverArea::operator==(const ClosedHoverArea& o) const
{
    // The floor counts too: it limits how far refreshLiveClosedHoverArea may shrink the area.
    return geo::sameRect(rect, o.rect) && beadPose == o.beadPose && sameSize(notchSize, o.notchSize)
        && fineTuning == o.fineTuning && sameSize(floor, o.floor);
}

// The scheduler and pointer collaborators are used without a check and must be present. The
// shield, input monitor, screens and pressed-buttons function may be missing.
NotchHoverTracker::NotchHoverTracker(Collaborators collaborators, std::function<bool()> gestureRunning,
                                     QObject* parent)
    : QObject(parent), c_(std::move(collaborators)), gestureRunning_(std::move(gestureRunning))
{
    // The shield's active region is one part of the hit area, so the outline has to be rebuilt
    // when it changes.
    if (c_.hoverShield)
        connect(c_.hoverShield, &HoverShield::activeRegionChanged, this, &NotchHoverTracker::updateHitArea);
}

NotchHoverTracker::~NotchHoverTracker()
{
    for (const auto& connection : std::as_const(passthroughMonitors_))
        disconnect(connection);
    passthroughMonitors_.clear();
    // This and the next call also give back the tracker's share of the monitor's motion switch,
    // whose count outlives the tracker.
    removeClosedPointerMonitors();
    stopOpenHoverTimer();
    if (c_.hoverShield)
        c_.hoverShield->removeOwner(this);
}

QPointF NotchHoverTracker::pointerLocation() const
{
    return c_.pointer->location();
}

bool NotchHoverTracker::buttonHeld() const
{
    // Without a way to ask, no button counts as held.
    return c_.pressedButtons && c_.pressedButtons() != Qt::NoButton;
}

void NotchHoverTracker::setNotchHovered(bool hovered)
{
    if (hovered == notchHovered_)
        return;
    notchHovered_ = hovered;
    // The closed area shrinks to the drawn outline while the notch is not hovered, so a hover
    // change can resize it.
    refreshLiveClosedHoverArea();
}

bool NotchHoverTracker::pointerInOpenArea() const
{
    return openHoverRect_ && openHoverContains(*openHoverRect_, pointerLocation());
}

// ---- hover union --------------------------------------------------------------------------

void NotchHoverTracker::updatePointer(std::optional<bool> overNotch, std::optional<bool> overBand)
{
    // An empty argument leaves that source as it was; two empty ones merely ask for a new
    // reconcile.
    if (overNotch)
        pointerOverNotch_ = *overNotch;
    if (overBand)
        pointerOverBand_ = *overBand;
    // One reconcile per turn, reading the newest sources.
    if (hoverReconcileScheduled_)
        return;
    hoverReconcileScheduled_ = true;
    c_.scheduler->after(0.0, this, [this] { reconcileHover(); });
}

// Runs after the turn's updates, so a leave and an enter arriving together cancel out instead of
// making the notch flicker.
void NotchHoverTracker::reconcileHover()
{
    hoverReconcileScheduled_ = false;
    bool hovered = pointerOverNotch_ || pointerOverBand_;
    if (openHoverRect_) {
        // The open notch is held open by the pointer's position alone.
        hovered = openHoverContains(*openHoverRect_, pointerLocation());
        if (!hovered) {
            // Both sources are dropped with the open hover, or a stale one would count as hover
            // again once the open area is gone.
            pointerOverNotch_ = false;
            pointerOverBand_ = false;
        }
    }
    if (hovered == hoverUnionActive_) {
        // The shield's watchdog may have let go of a notch that is still hovered.
        if (hovered && c_.hoverShield)
            c_.hoverShield->setEngaged(true, this);
        return;
    }
    // Stored before the callbacks, so code they call back into sees the new state.
    hoverUnionActive_ = hovered;
    if (c_.hoverShield)
        c_.hoverShield->setEngaged(hovered, this);
    if (applyHover_)
        applyHover_(hovered);
}

// ---- open area ----------------------------------------------------------------------------

void NotchHoverTracker::setOpenHoverArea(const QRectF& rect, const QSizeF& notchSize, double topBarInset)
{
    setOpenHoverRect(OpenHoverArea{rect, notchSize, topBarInset});
}

void NotchHoverTracker::setOpenHoverRect(const std::optional<OpenHoverArea>& area)
{
    // Kept because the old area is still needed below to judge where the pointer was when the
    // notch closes.
    const std::optional<OpenHoverArea> previous = openHoverRect_;
    openHoverRect_ = area;
    if (previous == area)
        return;
    // startOpenHoverTimer does nothing while tracking is on, so a sleeping tick has to be armed
    // here to look at the changed area.
    wakeOpenHoverTick();
    if (!area) {
        // Must come before the path is reset, because openHoverContains tests against the stored
        // path. A pointer still inside keeps its sources, so closing under it does not by itself
        // end the hover.
        if (!openHoverContains(*previous, pointerLocation())) {
            pointerOverNotch_ = false;
            pointerOverBand_ = false;
        }
        openHoverPath_.reset();
        stopOpenHoverTimer();
    } else {
        const GlassBubbleFootprintShape shape{GlassMorph(0.0, 1.0, 1.0, 0.0, 0.0), area->notchSize, false,
                                              BubbleWarp::zero()};
        // Built once per area, in coordinates starting at the area's corner, and reused by the
        // tick, the shield region and the hit area.
        openHoverPath_ = std::make_unique<OutlinePath>(
            shape.outline(QRectF(0.0, 0.0, area->rect.width(), area->rect.height())));
        startOpenHoverTimer();
    }
    // These updates read both the area and its path, so they wait until the two agree again.
    updateMousePassthrough(false);
    updateHoverShieldRegion();
    updatePointer(std::nullopt, std::nullopt);
    updateHitArea();
}

// The area is the union of a corner capsule, a top band and the open outline. `area` must be the
// one openHoverPath_ was built for, since the last test mixes the two; without a path nothing is
// inside.
bool NotchHoverTracker::openHoverContains(const OpenHoverArea& area, QPointF p) const
{
    if (!openHoverPath_)
        return false;
    if (geo::cornerCapsuleContains(area.rect, p))
        return true;
    if (geo::topBand(area.rect, area.notchSize, area.topBarInset).contains(p))
        return true;
    return outlineContains(*openHoverPath_, geo::localPoint(area.rect, p));
}

void NotchHoverTracker::startOpenHoverTimer()
{
    if (openHoverTracking_)
        return;
    openHoverTracking_ = true;
    // Forgetting the last point makes the first tick evaluate the pointer even if it has not moved
    // since an earlier opening.
    lastOpenHoverPoint_.reset();
    // Where every move and button change is reported, the tick sleeps while the pointer
    // rests: an open notch at rest then asks the X server nothing.
    GlobalInputMonitor* monitor = c_.inputMonitor;
    // Without such a monitor no connection is made, and armOpenHoverTick then polls without pause.
    if (monitor && monitor->reportsEveryChange()) {
        const auto wake = [this] { wakeOpenHoverTick(); };
        openHoverMonitors_ << connect(monitor, &GlobalInputMonitor::mouseMoved, this, wake)
                           << connect(monitor, &GlobalInputMonitor::mouseDown, this, wake)
                           << connect(monitor, &GlobalInputMonitor::mouseUp, this, wake);
        // stopOpenHoverTimer leaves this switch on; installPassthroughMonitors turns on the same
        // one.
        monitor->setWatchingButtons(true);
        setMotionWatch(openHoverWatchingMotion_, true);
    }
    armOpenHoverTick();
}

void NotchHoverTracker::armOpenHoverTick()
{
    openHoverTimer_ = c_.scheduler->after(kOpenHoverInterval, this, [this] {
        // Cleared before the tick runs, so a wake from inside it can arm the next one. The check
        // after the tick then avoids arming a second.
        openHoverTimer_ = Scheduler::kNoHandle;
        const bool resting = !openHoverTick();
        if (!openHoverTracking_ || openHoverTimer_ != Scheduler::kNoHandle)
            return;
        if (resting && !openHoverMonitors_.isEmpty())
            return; // the next move or button change wakes it
        armOpenHoverTick();
    });
}

void NotchHoverTracker::wakeOpenHoverTick()
{
    // At most one tick is pending, so a burst of moves leads to a single evaluation after the
    // interval.
    if (openHoverTracking_ && openHoverTimer_ == Scheduler::kNoHandle)
        armOpenHoverTick();
}

void NotchHoverTracker::stopOpenHoverTimer()
{
    if (!openHoverTracking_)
        return;
    // Cleared first, so a wake arriving from here on arms nothing.
    openHoverTracking_ = false;
    if (openHoverTimer_ != Scheduler::kNoHandle)
        c_.scheduler->cancel(openHoverTimer_);
    openHoverTimer_ = Scheduler::kNoHandle;
    for (const auto& connection : std::as_const(openHoverMonitors_))
        disconnect(connection);
    openHoverMonitors_.clear();
    setMotionWatch(openHoverWatchingMotion_, false);
}

// Returns false when the pointer has not moved since the last evaluated tick, which lets the
// caller put the tick to sleep; the other outcomes ask for another one.
bool NotchHoverTracker::openHoverTick()
{
    // Done even while a button is held, because the click-through decision takes the button into
    // account itself.
    updateMousePassthrough(false);
    if (!openHoverRect_)
        return true;
    // A drag that began in the notch never changes the hover.
    if (buttonHeld())
        return true;
    // Reached with no button held. During a drag the last point stays unchanged, so the first tick
    // after the release compares with the place from before the drag.
    const QPointF p = pointerLocation();
    if (lastOpenHoverPoint_ && samePoint(*lastOpenHoverPoint_, p))
        return false;
    lastOpenHoverPoint_ = p;
    if (openHoverContains(*openHoverRect_, p)) {
        // A reconcile is requested only if the hover would change, which keeps moves within the
        // area cheap.
        if (!hoverUnionActive_)
            updatePointer(std::nullopt, std::nullopt);
    } else {
        pointerOverNotch_ = false;
        pointerOverBand_ = false;
        if (hoverUnionActive_)
            updatePointer(std::nullopt, std::nullopt);
    }
    return true;
}

// Repeats a leave for a notch that stayed open after its hover had ended. reconcileHover reports
// changes alone, so it would not send `false` a second time; this watch sends it once the pointer
// is outside the open area.
void NotchHoverTracker::watchDeferredLeave()
{
    if (deferredLeaveWatching_)
        return;
    deferredLeaveWatching_ = true;
    deferredLeaveStep();
}

void NotchHoverTracker::deferredLeaveStep()
{
    c_.scheduler->after(kDeferredLeaveInterval, this, [this] {
        // A renewed hover or a closed notch makes the watch pointless, and it ends without calling
        // anything.
        if (hoverUnionActive_ || !openHoverRect_) {
            deferredLeaveWatching_ = false;
            return;
        }
        if (openHoverContains(*openHoverRect_, pointerLocation())) {
            deferredLeaveStep();
            return;
        }
        // Cleared before the callback, so that the callback may start a new watch.
        deferredLeaveWatching_ = false;
        if (applyHover_)
            applyHover_(false);
    });
}

// ---- closed area --------------------------------------------------------------------------

void NotchHoverTracker::setClosedHoverRect(const std::optional<ClosedHoverArea>& area)
{
    const bool same = closedHoverRect_ == area;
    closedHoverRect_ = area;
    if (!same)
        refreshLiveClosedHoverArea();
}

void NotchHoverTracker::setClosedHoverArea(const QRectF& rect, const QVariant& beadPose, const QSizeF& notchSize,
                                        bool fineTuning)
{
    std::optional<double> pose;
    if (beadPose.isValid() && !beadPose.isNull())
        pose = beadPose.toDouble();
    setClosedHoverRect(ClosedHoverArea{rect, pose, notchSize, fineTuning});
}

void NotchHoverTracker::setPresentedPose(double pose)
{
    // Compared exactly here; refreshLiveClosedHoverArea rounds the pose, so most small steps of an
    // animation end there without an update.
    const bool changed = presentedPose_ != pose;
    presentedPose_ = pose;
    if (changed)
        refreshLiveClosedHoverArea();
}

// Derives the area actually tested from the measured one. It is the same area unless the notch is
// unhovered and drawn with a smaller pose than it was measured for.
void NotchHoverTracker::refreshLiveClosedHoverArea()
{
    std::optional<ClosedHoverArea> live;
    if (const auto& a = closedHoverRect_) {
        live = a;
        if (a->beadPose && !notchHovered_ && presentedPose_) {
            // Rounded to hundredths and kept from going negative: 0.437 becomes 0.44, and an
            // overshooting -0.02 becomes 0.
            const double q = std::max(std::round(*presentedPose_ * 100.0) / 100.0, 0.0);
            if (*a->beadPose > q) {
                // The drawn outline is smaller than the one the area was measured for.
                const GlassMorph mq = GlassMorph::fromPose(q);
                const GlassMorph ma = GlassMorph::fromPose(*a->beadPose);
                const QSizeF n = a->notchSize;
                const double gh = bubbleHeightGrowth(mq.bead, mq.open, n.height());
                // Width growth counts only together with height growth, so an outline that has not
                // grown in height gets none in width.
                const double gw = gh > 0.0 ? bubbleWidthGrowth(mq.bead, mq.open, n.width()) : 0.0;
                // The measured growth is taken out and the drawn one put in. If a width of 260
                // holds 60 of growth and the drawn outline has 20, the result is 220, or the
                // floor's width if that is larger.
                const double width = std::max(
                    a->rect.width() - bubbleWidthGrowth(ma.bead, ma.open, n.width()) + gw, a->floor.width());
                const double height = std::max(
                    a->rect.height() - bubbleHeightGrowth(ma.bead, ma.open, n.height()) + std::max(gh, 0.0),
                    a->floor.height());
                // Without height growth the pose is dropped, and the area is then tested as a
                // plain rectangle.
                live = ClosedHoverArea{geo::keepTopCentre(a->rect, width, height),
                                       gh > 0.0 ? std::optional<double>(q) : std::nullopt, n, a->fineTuning,
                                       a->floor};
            }
        }
    }
    // Stops here when rounding gave the same area, sparing the shield, click-through and outline
    // work.
    if (live == liveClosedHoverRect_)
        return;
    liveClosedHoverRect_ = live;
    updateHoverShieldRegion();
    updateMousePassthrough(false);
    updateHitArea();
}

void NotchHoverTracker::setClosedActivityRects(const QList<QRectF>& rects)
{
    // Sizes are compared first because this form of std::equal reads as many elements from the
    // second list as the first one has.
    if (rects.size() == closedActivityRects_.size()
        && std::equal(rects.begin(), rects.end(), closedActivityRects_.begin(), geo::sameRect))
        return;
    closedActivityRects_ = rects;
    // Activity rectangles count in the regions only beside a live closed area. They are stored
    // regardless and picked up when one appears.
    if (!liveClosedHoverRect_)
        return;
    updateHoverShieldRegion();
    updateMousePassthrough(false);
    updateHitArea();
}

bool NotchHoverTracker::overClosedActivity(QPointF p) const
{
    return std::any_of(closedActivityRects_.begin(), closedActivityRects_.end(),
                       [p](const QRectF& r) { return r.contains(p); });
}

std::optional<NotchHoverTracker::ClosedHit> NotchHoverTracker::closedHoverHit(const std::optional<QRectF>& wing) const
{
    // Empty means there is no closed area to ask about, which callers treat differently from a
    // pointer outside it.
    if (!liveClosedHoverRect_)
        return std::nullopt;
    const ClosedHoverArea& live = *liveClosedHoverRect_;
    const QPointF p = pointerLocation();
    const QPointF local = geo::localPoint(live.rect, p);
    const QRectF localRect(0.0, 0.0, live.rect.width(), live.rect.height());
    ClosedHit hit;
    if (!live.beadPose) {
        hit.inside = localRect.contains(local);
    } else {
        const GlassBubbleFootprintShape shape{GlassMorph::fromPose(std::clamp(*live.beadPose, 0.0, 1.0)),
                                              live.notchSize, live.fineTuning, BubbleWarp::zero()};
        hit.inside = outlineContains(shape.outline(localRect), local);
    }
    // Activities extend the closed area, so a pointer over one is inside even where the outline
    // ends.
    hit.inside = hit.inside || overClosedActivity(p);
    // Tested apart from `inside` and in the wing's own coordinates; without a wing the answer is
    // false.
    hit.inWing = wing && wing->contains(geo::wingPoint(live.rect, local));
    return hit;
}

void NotchHoverTracker::evaluateClosedPointer()
{
    // A running gesture or an open area owns the hover, so the closed test must not change the
    // sources then.
    if ((gestureRunning_ && gestureRunning_()) || openHoverRect_)
        return;
    const std::optional<ClosedHit> hit = closedHoverHit(leftWingRect_);
    // Without a closed area (the notch is open, or opening) the closed notch has nothing to
    // say: the notch's own hover source stays as it is.
    if (!hit)
        return;
    if (hit->inside) {
        if (setPointerOverLeftWing_)
            setPointerOverLeftWing_(hit->inWing);
        // Sets the band source alone; the notch's own source is left as last reported.
        updatePointer(std::nullopt, true);
        // Each watched move evaluates again and then says whether to go on. The nested install
        // does nothing while the monitors are in place, and the area is asked anew because the
        // evaluation may have changed it.
        installClosedPointerMonitors([this] {
            evaluateClosedPointer();
            const std::optional<ClosedHit> still = closedHoverHit();
            return still && still->inside;
        });
    } else {
        if (setPointerOverLeftWing_)
            setPointerOverLeftWing_(false);
        // Clears both sources, since a leave of the notch itself may not have been reported.
        updatePointer(false, false);
    }
}

// ---- click-through ------------------------------------------------------------------------

void NotchHoverTracker::setClosedPassthroughAllowed(bool allowed)
{
    if (allowed == closedPassthroughAllowed_)
        return;
    closedPassthroughAllowed_ = allowed;
    // Forced, because the rule has changed and not just the pointer's place.
    updateMousePassthrough(true);
}

void NotchHoverTracker::setIntroHoverRect(const std::optional<QRectF>& rect)
{
    // Two empty values are equal, and the rectangles are compared only when both are present.
    const bool same = introHoverRect_.has_value() == rect.has_value()
        && (!rect || geo::sameRect(*introHoverRect_, *rect));
    introHoverRect_ = rect;
    if (same)
        return;
    updateMousePassthrough(true);
    updateHitArea();
}

void NotchHoverTracker::setIntroHoverArea(const QVariant& rect)
{
    // An unset variant removes the area; converting it would give an empty rectangle, which still
    // counts as an introduction area.
    if (!rect.isValid() || rect.isNull())
        setIntroHoverRect(std::nullopt);
    else
        setIntroHoverRect(rect.toRectF());
}

void NotchHoverTracker::updateMousePassthrough(bool force)
{
    const bool held = buttonHeld();
    const QPointF p = pointerLocation();
    // The introduction rectangle goes before the open area and that before the closed one. With
    // none of them, or with closed click-through not allowed, the zone stays `inside`.
    PassthroughZone zone = PassthroughZone::inside;
    if (introHoverRect_) {
        zone = introHoverRect_->contains(p) ? PassthroughZone::inside : PassthroughZone::outsideSticky;
    } else if (openHoverRect_) {
        zone = openHoverContains(*openHoverRect_, p) ? PassthroughZone::inside : PassthroughZone::outsideSticky;
    } else if (closedPassthroughAllowed_ && liveClosedHoverRect_) {
        const std::optional<ClosedHit> hit = closedHoverHit();
        // The pointer has to be in the grown rectangle and on the closed shape, or over an
        // activity, which may lie outside that rectangle.
        const bool in = (geo::grownClosedRect(liveClosedHoverRect_->rect).contains(p) && hit && hit->inside)
            || overClosedActivity(p);
        zone = in ? PassthroughZone::inside : PassthroughZone::outsidePlain;
    }
    // An empty answer means the present setting stays. The held button and `force` are passed on
    // so that the decision can weigh them.
    const std::optional<bool> value = decidePassthrough(zone, mousePassthrough_, held, force);
    if (!value)
        return;
    // Stored before the setter is called, so a nested decision starts from the new value.
    mousePassthrough_ = *value;
    if (setMousePassthrough_)
        setMousePassthrough_(*value);
}

void NotchHoverTracker::schedulePassthroughUpdate()
{
    // Decided after the event has been handled; a burst of events needs one decision.
    if (passthroughUpdateScheduled_)
        return;
    passthroughUpdateScheduled_ = true;
    c_.scheduler->after(0.0, this, [this] {
        // Cleared before deciding, so an event caused by the decision can schedule another.
        passthroughUpdateScheduled_ = false;
        updateMousePassthrough(false);
    });
}

void NotchHoverTracker::installPassthroughMonitors()
{
    if (passthroughMonitorsInstalled_)
        return;
    // Set even without a monitor, because handleWindowEvent reads this flag to decide whether the
    // panel's own events schedule an update.
    passthroughMonitorsInstalled_ = true;
    GlobalInputMonitor* monitor = c_.inputMonitor;
    if (!monitor)
        return;
    const auto decide = [this] { schedulePassthroughUpdate(); };
    passthroughMonitors_ << connect(monitor, &GlobalInputMonitor::mouseDown, this, decide)
                         << connect(monitor, &GlobalInputMonitor::mouseUp, this, decide)
                         << connect(monitor, &GlobalInputMonitor::mouseMoved, this, decide);
    // Moves are only watched while the pointer is over the closed notch; elsewhere the
    // panel's own events and the open notch's tick see them.
    monitor->setWatchingButtons(true);
}

void NotchHoverTracker::installClosedPointerMonitors(std::function<bool()> keepWatching)
{
    // The first predicate stays in force until the monitors are removed; later calls do not
    // replace it.
    if (closedPointerMonitorsInstalled_)
        return;
    closedPointerMonitorsInstalled_ = true;
    keepWatchingClosed_ = std::move(keepWatching);
    if (GlobalInputMonitor* monitor = c_.inputMonitor) {
        closedPointerMonitors_ << connect(monitor, &GlobalInputMonitor::mouseMoved, this,
                                          [this] { closedPointerMoved(); });
        watchMotion(true);
    }
}

void NotchHoverTracker::closedPointerMoved()
{
    c_.scheduler->after(0.0, this, [this] {
        // The monitors may have been removed between the move and this turn.
        if (!closedPointerMonitorsInstalled_)
            return;
        // A copy is called, because the predicate can lead to removeClosedPointerMonitors, which
        // would clear the stored function while it runs.
        const std::function<bool()> keepWatching = keepWatchingClosed_;
        if (!keepWatching || !keepWatching())
            removeClosedPointerMonitors();
    });
}

void NotchHoverTracker::removeClosedPointerMonitors()
{
    for (const auto& connection : std::as_const(closedPointerMonitors_))
        disconnect(connection);
    closedPointerMonitors_.clear();
    closedPointerMonitorsInstalled_ = false;
    keepWatchingClosed_ = nullptr;
    // Does nothing when this tracker was not watching, so the removal may be called without a
    // matching install.
    watchMotion(false);
}

void NotchHoverTracker::watchMotion(bool on)
{
    setMotionWatch(watchingMotion_, on);
}

// `watching` is the caller's own share, so closed and open tracking each count once per monitor.
// If both are on the count is 2; ending one leaves 1 and motion stays on, and ending the other
// switches it off.
void NotchHoverTracker::setMotionWatch(bool& watching, bool on)
{
    GlobalInputMonitor* monitor = c_.inputMonitor;
    if (!monitor || on == watching)
        return;
    watching = on;
    auto& counts = motionWatchers();
    int& count = counts[monitor];
    count += on ? 1 : -1;
    if (on && count == 1) {
        monitor->setWatchingMotion(true);
    } else if (!on && count <= 0) {
        // `count` refers into this hash and must not be read after the entry is gone.
        counts.remove(monitor);
        monitor->setWatchingMotion(false);
    }
}

void NotchHoverTracker::updateHoverShieldRegion()
{
    if (!c_.hoverShield)
        return;
    // With no screens the shield keeps the region it was last given.
    if (!c_.screens || c_.screens->screens().isEmpty())
        return;
    // Stays empty when there is neither an open nor a closed area, and is still handed over so
    // that the earlier region is replaced.
    QPainterPath region;
    if (openHoverRect_ && openHoverPath_) {
        const QRectF& rect = openHoverRect_->rect;
        region.addPath(geo::placed(openHoverPath_->path, rect));
        // Takes the corner circle, whereas the hit area and the hover test use the corner capsule.
        region.addEllipse(geo::cornerCircle(rect));
        region.addRect(geo::topBand(rect, openHoverRect_->notchSize, openHoverRect_->topBarInset));
    } else if (liveClosedHoverRect_) {
        region = closedShape(*liveClosedHoverRect_);
        for (const QRectF& r : std::as_const(closedActivityRects_))
            region.addRect(r);
    }
    c_.hoverShield->setRegion(this, region);
}

void NotchHoverTracker::updateHitArea()
{
    // Where the click-through decision counts the pointer inside: the panel must take the
    // pointer's arrival there itself to hear about it.
    QList<QPainterPath> parts;
    // Follows the same order as updateMousePassthrough; if the two differed, the panel could miss
    // the pointer where the decision calls it inside.
    if (introHoverRect_) {
        parts << rectPath(*introHoverRect_);
    } else if (openHoverRect_ && openHoverPath_) {
        const QRectF& rect = openHoverRect_->rect;
        QPainterPath capsule;
        capsule.addPolygon(geo::cornerCapsule(rect));
        parts << geo::placed(openHoverPath_->path, rect) << capsule
              << rectPath(geo::topBand(rect, openHoverRect_->notchSize, openHoverRect_->topBarInset));
    } else if (liveClosedHoverRect_) {
        parts << closedShape(*liveClosedHoverRect_);
        for (const QRectF& r : std::as_const(closedActivityRects_))
            parts << rectPath(r);
    }
    if (c_.hoverShield) {
        // Added to whichever area applies, so the panel also takes input across the shield's
        // active region.
        const QPolygonF shield = c_.hoverShield->activeRegion();
        if (!shield.isEmpty()) {
            QPainterPath path;
            path.addPolygon(shield);
            parts << path;
        }
    }
    const QPolygonF next = parts.isEmpty() ? QPolygonF() : geo::unionOutline(parts).polygon;
    // An unchanged outline sends no signal, which matters because this runs on each refresh of the
    // areas.
    if (geo::samePolygon(next, hitArea_))
        return;
    hitArea_ = next;
    Q_EMIT hitAreaChanged();
}

void NotchHoverTracker::handleWindowEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Depends on the install flag, so window events decide nothing before
        // installPassthroughMonitors has been called.
        if (passthroughMonitorsInstalled_)
            schedulePassthroughUpdate();
        break;
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
        if (passthroughMonitorsInstalled_)
            schedulePassthroughUpdate();
        // While the closed watch is on, the move goes to its predicate. Otherwise a closed area is
        // evaluated directly, and this is how the watch begins when the pointer arrives inside.
        if (closedPointerMonitorsInstalled_)
            closedPointerMoved();
        else if (!openHoverRect_ && liveClosedHoverRect_)
            evaluateClosedPointer();
        break;
    default:
        break;
    }
}

} // namespace tarvik
