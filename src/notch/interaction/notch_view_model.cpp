#include "notch_view_model.h"

#include "notch/interaction/hover_geometry.h"
#include "notch/interaction/frame_pump.h"
#include "notch/interaction/hover_shield.h"
#include "notch/interaction/intro_pager.h"
#include "notch/interaction/pointer_passthrough.h"
#include "notch/outline/bubble_contour.h"
#include "notch/outline/glass_morph.h"
#include "notch/outline/outline_path.h"
#include "notch/outline/outline_shapes.h"
#include "platform/global_input_monitor.h"
#include "platform/pointer_location.h"
#include "platform/screen_provider.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "ui-kit/motion/drop_targets.h"
#include "ui-kit/motion/pan_padding.h"
#include "ui-kit/motion/springs.h"

#include <QEvent>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvik {

namespace geo = hover_geometry;

namespace {

bool samePoint(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool sameSize(const QSizeF& a, const QSizeF& b)
{
    return a.width() == b.width() && a.height() == b.height();
}

bool sameMargins(const QMarginsF& a, const QMarginsF& b)
{
    return a.top() == b.top() && a.left() == b.left() && a.bottom() == b.bottom() && a.right() == b.right();
}

struct SameOptionalPoint {
    bool operator()(const std::optional<QPointF>& a, const std::optional<QPointF>& b) const
    {
        return a.has_value() == b.has_value() && (!a || samePoint(*a, *b));
    }
};

struct SameRectMap {
    bool operator()(const QMap<QString, QRectF>& a, const QMap<QString, QRectF>& b) const
    {
        if (a.size() != b.size())
            return false;
        for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j)
            if (i.key() != j.key() || !geo::sameRect(i.value(), j.value()))
                return false;
        return true;
    }
};

struct SamePipelines {
    bool operator()(const QList<Pipeline>& a, const QList<Pipeline>& b) const { return samePipelines(a, b); }
};

struct SameMargins {
    bool operator()(const QMarginsF& a, const QMarginsF& b) const { return sameMargins(a, b); }
};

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
QPainterPath closedShape(const NotchViewModel::ClosedHoverArea& area)
{
    const QRectF local(0.0, 0.0, area.rect.width(), area.rect.height());
    if (!area.beadPose)
        return rectPath(area.rect);
    const GlassBubbleFootprintShape shape{GlassMorph::fromPose(std::clamp(*area.beadPose, 0.0, 1.0)),
                                          area.notchSize, area.fineTuning, BubbleWarp::zero()};
    return geo::placed(shape.path(local), area.rect);
}

} // namespace

bool NotchViewModel::OpenHoverArea::operator==(const OpenHoverArea& o) const
{
    return geo::sameRect(rect, o.rect) && sameSize(notchSize, o.notchSize) && topBarInset == o.topBarInset;
}

bool NotchViewModel::ClosedHoverArea::operator==(const ClosedHoverArea& o) const
{
    return geo::sameRect(rect, o.rect) && beadPose == o.beadPose && sameSize(notchSize, o.notchSize)
        && fineTuning == o.fineTuning;
}

NotchViewModel::NotchViewModel(Collaborators collaborators, QObject* parent)
    : QObject(parent), c_(std::move(collaborators)), introPager_(new IntroPager(this))
{
    if (c_.hoverShield)
        connect(c_.hoverShield, &HoverShield::activeRegionChanged, this, &NotchViewModel::updateHitArea);
}

NotchViewModel::~NotchViewModel()
{
    for (const auto& connection : std::as_const(passthroughMonitors_))
        disconnect(connection);
    passthroughMonitors_.clear();
    removeClosedPointerMonitors();
    stopOpenHoverTimer();
    if (c_.hoverShield)
        c_.hoverShield->removeOwner(this);
}

double NotchViewModel::nookPrewarmDelay()
{
    return bouncySpring.settlingDuration();
}

template <class T, class Eq>
bool NotchViewModel::store(T& field, const T& value, void (NotchViewModel::*changed)(), Eq eq)
{
    const bool same = eq(field, value);
    field = value;
    if (same)
        return false;
    Q_EMIT(this->*changed)();
    return true;
}

QPointF NotchViewModel::pointer() const
{
    return c_.pointer->location();
}

bool NotchViewModel::buttonHeld() const
{
    return c_.pressedButtons && c_.pressedButtons() != Qt::NoButton;
}

// ---- drops ------------------------------------------------------------------------------

void NotchViewModel::setDroppingCoords(const std::optional<QPointF>& point)
{
    if (store(droppingCoords_, point, &NotchViewModel::droppingCoordsChanged, SameOptionalPoint{}))
        updateHoveredDropAction();
}

void NotchViewModel::setAvailableActions(const QList<Pipeline>& actions)
{
    store(availableActions_, actions, &NotchViewModel::availableActionsChanged, SamePipelines{});
}

void NotchViewModel::setTargetsCoords(const QMap<QString, QRectF>& coords)
{
    if (store(targetsCoords_, coords, &NotchViewModel::targetsCoordsChanged, SameRectMap{}))
        updateHoveredDropAction();
}

void NotchViewModel::updateHoveredDropAction()
{
    DropTargetFrames frames;
    for (auto it = targetsCoords_.cbegin(); it != targetsCoords_.cend(); ++it)
        frames.append({it.key(), it.value()});
    store(hoveredDropAction_, ::tarvik::hoveredDropAction(droppingCoords_, frames),
          &NotchViewModel::hoveredDropActionChanged);
}

QVariant NotchViewModel::qmlHoveredDropAction() const
{
    return hoveredDropAction_ ? QVariant(*hoveredDropAction_) : QVariant();
}

// ---- press, hover, pan ------------------------------------------------------------------

void NotchViewModel::setPressing(bool pressing)
{
    store(pressing_, pressing, &NotchViewModel::pressingChanged);
}

void NotchViewModel::setHovering(bool hovering)
{
    if (!hovering_ && hovering && c_.hapticFeedback)
        c_.hapticFeedback();
    // A press that left the notch ends with the hover, even when the hover had already ended.
    if (!hovering)
        setPressing(false);
    // A hovered closed notch keeps its whole hover area.
    if (store(hovering_, hovering, &NotchViewModel::hoveringChanged))
        refreshLiveClosedHoverArea();
}

void NotchViewModel::setCancelPan(bool cancel)
{
    store(cancelPan_, cancel, &NotchViewModel::cancelPanChanged);
}

void NotchViewModel::setPanRawPadding(const QMarginsF& padding)
{
    if (storeAnimated(panRawPadding_, padding, &NotchViewModel::panRawPaddingChanged, SameMargins{}))
        updatePanPadding();
}

void NotchViewModel::updatePanPadding()
{
    storeAnimated(panPadding_, ::tarvik::panPadding(panRawPadding_), &NotchViewModel::panPaddingChanged,
                  SameMargins{});
    storeAnimated(horizontalPanPadding_, ::tarvik::horizontalPanPadding(panRawPadding_),
                  &NotchViewModel::horizontalPanPaddingChanged, SameMargins{});
}

void NotchViewModel::setPanGestureCounter(int counter)
{
    store(panGestureCounter_, counter, &NotchViewModel::panGestureCounterChanged);
}

// ---- warm-up and close sequencing ----------------------------------------------------------

void NotchViewModel::setGlassWarm(bool warm)
{
    if (store(glassWarm_, warm, &NotchViewModel::glassWarmChanged))
        beginNookPrewarm();
}

void NotchViewModel::beginNookPrewarm()
{
    const qint64 token = ++nookPrewarmToken_;
    if (!glassWarm_) {
        setNookPrewarmArmed(false);
        return;
    }
    c_.scheduler->after(nookPrewarmDelay(), this, [this, token] {
        if (nookPrewarmToken_ == token && glassWarm_ && !nookPrewarmArmed_)
            setNookPrewarmArmed(true);
    });
}

void NotchViewModel::setNookPrewarmArmed(bool armed)
{
    store(nookPrewarmArmed_, armed, &NotchViewModel::nookPrewarmArmedChanged);
}

void NotchViewModel::setHoverCollapsing(bool collapsing)
{
    store(hoverCollapsing_, collapsing, &NotchViewModel::hoverCollapsingChanged);
}

void NotchViewModel::setNookClosing(bool closing)
{
    store(nookClosing_, closing, &NotchViewModel::nookClosingChanged);
}

qint64 NotchViewModel::beginHoverCollapse()
{
    ++hoverCollapseToken_;
    setHoverCollapsing(true);
    return hoverCollapseToken_;
}

qint64 NotchViewModel::beginNookClose()
{
    ++nookCloseToken_;
    setNookClosing(true);
    return nookCloseToken_;
}

// ---- hover union --------------------------------------------------------------------------

void NotchViewModel::updatePointer(std::optional<bool> overNotch, std::optional<bool> overBand)
{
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

void NotchViewModel::reconcileHover()
{
    hoverReconcileScheduled_ = false;
    bool hovered = pointerOverNotch_ || pointerOverBand_;
    if (openHoverRect_) {
        // The open notch is held open by the pointer's position alone.
        hovered = openHoverContains(*openHoverRect_, pointer());
        if (!hovered) {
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
    hoverUnionActive_ = hovered;
    if (c_.hoverShield)
        c_.hoverShield->setEngaged(hovered, this);
    if (applyHover)
        applyHover(hovered);
}

// ---- open area ----------------------------------------------------------------------------

void NotchViewModel::setOpenHoverArea(const QRectF& rect, const QSizeF& notchSize, double topBarInset)
{
    setOpenHoverRect(OpenHoverArea{rect, notchSize, topBarInset});
}

void NotchViewModel::setOpenHoverRect(const std::optional<OpenHoverArea>& area)
{
    const std::optional<OpenHoverArea> previous = openHoverRect_;
    openHoverRect_ = area;
    if (previous == area)
        return;
    wakeOpenHoverTick();
    if (!area) {
        if (!openHoverContains(*previous, pointer())) {
            pointerOverNotch_ = false;
            pointerOverBand_ = false;
        }
        openHoverPath_.reset();
        stopOpenHoverTimer();
    } else {
        const GlassBubbleFootprintShape shape{GlassMorph(0.0, 1.0, 1.0, 0.0, 0.0), area->notchSize, false,
                                              BubbleWarp::zero()};
        openHoverPath_ = std::make_unique<OutlinePath>(
            shape.outline(QRectF(0.0, 0.0, area->rect.width(), area->rect.height())));
        startOpenHoverTimer();
    }
    updateMousePassthrough(false);
    updateHoverShieldRegion();
    updatePointer(std::nullopt, std::nullopt);
    updateHitArea();
}

bool NotchViewModel::openHoverContains(const OpenHoverArea& area, QPointF p) const
{
    if (!openHoverPath_)
        return false;
    if (geo::cornerCapsuleContains(area.rect, p))
        return true;
    if (geo::topBand(area.rect, area.notchSize, area.topBarInset).contains(p))
        return true;
    return outlineContains(*openHoverPath_, geo::localPoint(area.rect, p));
}

void NotchViewModel::startOpenHoverTimer()
{
    if (openHoverTracking_)
        return;
    openHoverTracking_ = true;
    lastOpenHoverPoint_.reset();
    // Where every move and button change is reported, the tick sleeps while the pointer
    // rests: an open notch at rest then asks the X server nothing.
    GlobalInputMonitor* monitor = c_.inputMonitor;
    if (monitor && monitor->reportsEveryChange()) {
        const auto wake = [this] { wakeOpenHoverTick(); };
        openHoverMonitors_ << connect(monitor, &GlobalInputMonitor::mouseMoved, this, wake)
                           << connect(monitor, &GlobalInputMonitor::mouseDown, this, wake)
                           << connect(monitor, &GlobalInputMonitor::mouseUp, this, wake);
        monitor->setWatchingButtons(true);
        setMotionWatch(openHoverWatchingMotion_, true);
    }
    armOpenHoverTick();
}

void NotchViewModel::armOpenHoverTick()
{
    openHoverTimer_ = c_.scheduler->after(kOpenHoverInterval, this, [this] {
        openHoverTimer_ = Scheduler::kNoHandle;
        const bool resting = !openHoverTick();
        if (!openHoverTracking_ || openHoverTimer_ != Scheduler::kNoHandle)
            return;
        if (resting && !openHoverMonitors_.isEmpty())
            return; // the next move or button change wakes it
        armOpenHoverTick();
    });
}

void NotchViewModel::wakeOpenHoverTick()
{
    if (openHoverTracking_ && openHoverTimer_ == Scheduler::kNoHandle)
        armOpenHoverTick();
}

void NotchViewModel::stopOpenHoverTimer()
{
    if (!openHoverTracking_)
        return;
    openHoverTracking_ = false;
    if (openHoverTimer_ != Scheduler::kNoHandle)
        c_.scheduler->cancel(openHoverTimer_);
    openHoverTimer_ = Scheduler::kNoHandle;
    for (const auto& connection : std::as_const(openHoverMonitors_))
        disconnect(connection);
    openHoverMonitors_.clear();
    setMotionWatch(openHoverWatchingMotion_, false);
}

bool NotchViewModel::openHoverTick()
{
    updateMousePassthrough(false);
    if (!openHoverRect_)
        return true;
    // A drag that began in the notch never changes the hover.
    if (buttonHeld())
        return true;
    const QPointF p = pointer();
    if (lastOpenHoverPoint_ && samePoint(*lastOpenHoverPoint_, p))
        return false;
    lastOpenHoverPoint_ = p;
    if (openHoverContains(*openHoverRect_, p)) {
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

void NotchViewModel::watchDeferredLeave()
{
    c_.scheduler->after(kDeferredLeaveInterval, this, [this] {
        if (hoverUnionActive_ || !openHoverRect_) {
            deferredLeaveWatching = false;
            return;
        }
        if (openHoverContains(*openHoverRect_, pointer())) {
            watchDeferredLeave();
            return;
        }
        deferredLeaveWatching = false;
        if (applyHover)
            applyHover(false);
    });
}

// ---- closed area --------------------------------------------------------------------------

void NotchViewModel::setClosedHoverRect(const std::optional<ClosedHoverArea>& area)
{
    const bool same = closedHoverRect_ == area;
    closedHoverRect_ = area;
    if (!same)
        refreshLiveClosedHoverArea();
}

void NotchViewModel::setClosedHoverArea(const QRectF& rect, const QVariant& beadPose, const QSizeF& notchSize,
                                        bool fineTuning)
{
    std::optional<double> pose;
    if (beadPose.isValid() && !beadPose.isNull())
        pose = beadPose.toDouble();
    setClosedHoverRect(ClosedHoverArea{rect, pose, notchSize, fineTuning});
}

void NotchViewModel::setPresentedPose(double pose)
{
    const bool changed = presentedPose_ != pose;
    presentedPose_ = pose;
    if (changed)
        refreshLiveClosedHoverArea();
}

void NotchViewModel::refreshLiveClosedHoverArea()
{
    std::optional<ClosedHoverArea> live;
    if (const auto& a = closedHoverRect_) {
        live = a;
        if (a->beadPose && !hovering_ && presentedPose_) {
            const double q = std::max(std::round(*presentedPose_ * 100.0) / 100.0, 0.0);
            if (*a->beadPose > q) {
                // The drawn outline is smaller than the one the area was measured for.
                const GlassMorph mq = GlassMorph::fromPose(q);
                const GlassMorph ma = GlassMorph::fromPose(*a->beadPose);
                const QSizeF n = a->notchSize;
                const double gh = bubbleHeightGrowth(mq.bead, mq.open, n.height());
                const double gw = gh > 0.0 ? bubbleWidthGrowth(mq.bead, mq.open, n.width()) : 0.0;
                const double width = a->rect.width() - bubbleWidthGrowth(ma.bead, ma.open, n.width()) + gw;
                const double height =
                    a->rect.height() - bubbleHeightGrowth(ma.bead, ma.open, n.height()) + std::max(gh, 0.0);
                live = ClosedHoverArea{geo::keepTopCentre(a->rect, width, height),
                                       gh > 0.0 ? std::optional<double>(q) : std::nullopt, n, a->fineTuning};
            }
        }
    }
    if (live == liveClosedHoverRect_)
        return;
    liveClosedHoverRect_ = live;
    updateHoverShieldRegion();
    updateMousePassthrough(false);
    updateHitArea();
}

std::optional<NotchViewModel::ClosedHit> NotchViewModel::closedHoverHit(const std::optional<QRectF>& wing) const
{
    if (!liveClosedHoverRect_)
        return std::nullopt;
    const ClosedHoverArea& live = *liveClosedHoverRect_;
    const QPointF local = geo::localPoint(live.rect, pointer());
    const QRectF localRect(0.0, 0.0, live.rect.width(), live.rect.height());
    ClosedHit hit;
    if (!live.beadPose) {
        hit.inside = localRect.contains(local);
    } else {
        const GlassBubbleFootprintShape shape{GlassMorph::fromPose(std::clamp(*live.beadPose, 0.0, 1.0)),
                                              live.notchSize, live.fineTuning, BubbleWarp::zero()};
        hit.inside = outlineContains(shape.outline(localRect), local);
    }
    hit.inWing = wing && wing->contains(geo::wingPoint(live.rect, local));
    return hit;
}

void NotchViewModel::evaluateClosedPointer()
{
    if (isPanning || openHoverRect_)
        return;
    const std::optional<ClosedHit> hit = closedHoverHit(leftWingRect);
    if (hit && hit->inside) {
        if (setPointerOverLeftWing)
            setPointerOverLeftWing(hit->inWing);
        updatePointer(std::nullopt, true);
        installClosedPointerMonitors([this] {
            evaluateClosedPointer();
            const std::optional<ClosedHit> still = closedHoverHit();
            return still && still->inside;
        });
    } else {
        if (setPointerOverLeftWing)
            setPointerOverLeftWing(false);
        updatePointer(false, false);
    }
}

// ---- click-through ------------------------------------------------------------------------

void NotchViewModel::setClosedPassthroughAllowed(bool allowed)
{
    if (allowed == closedPassthroughAllowed_)
        return;
    closedPassthroughAllowed_ = allowed;
    updateMousePassthrough(true);
}

void NotchViewModel::setIntroHoverRect(const std::optional<QRectF>& rect)
{
    const bool same = introHoverRect_.has_value() == rect.has_value()
        && (!rect || geo::sameRect(*introHoverRect_, *rect));
    introHoverRect_ = rect;
    if (same)
        return;
    updateMousePassthrough(true);
    updateHitArea();
}

void NotchViewModel::setIntroHoverArea(const QVariant& rect)
{
    if (!rect.isValid() || rect.isNull())
        setIntroHoverRect(std::nullopt);
    else
        setIntroHoverRect(rect.toRectF());
}

void NotchViewModel::updateMousePassthrough(bool force)
{
    const bool held = buttonHeld();
    const QPointF p = pointer();
    PassthroughZone zone = PassthroughZone::inside;
    if (introHoverRect_) {
        zone = introHoverRect_->contains(p) ? PassthroughZone::inside : PassthroughZone::outsideSticky;
    } else if (openHoverRect_) {
        zone = openHoverContains(*openHoverRect_, p) ? PassthroughZone::inside : PassthroughZone::outsideSticky;
    } else if (closedPassthroughAllowed_ && liveClosedHoverRect_) {
        const std::optional<ClosedHit> hit = closedHoverHit();
        const bool in = geo::grownClosedRect(liveClosedHoverRect_->rect).contains(p) && hit && hit->inside;
        zone = in ? PassthroughZone::inside : PassthroughZone::outsidePlain;
    }
    const std::optional<bool> value = decidePassthrough(zone, mousePassthrough_, held, force);
    if (!value)
        return;
    mousePassthrough_ = *value;
    if (setMousePassthrough)
        setMousePassthrough(*value);
}

void NotchViewModel::schedulePassthroughUpdate()
{
    // Decided after the event has been handled; a burst of events needs one decision.
    if (passthroughUpdateScheduled_)
        return;
    passthroughUpdateScheduled_ = true;
    c_.scheduler->after(0.0, this, [this] {
        passthroughUpdateScheduled_ = false;
        updateMousePassthrough(false);
    });
}

void NotchViewModel::installPassthroughMonitors()
{
    if (passthroughMonitorsInstalled_)
        return;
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

void NotchViewModel::installClosedPointerMonitors(std::function<bool()> keepWatching)
{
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

void NotchViewModel::closedPointerMoved()
{
    c_.scheduler->after(0.0, this, [this] {
        if (!closedPointerMonitorsInstalled_)
            return;
        const std::function<bool()> keepWatching = keepWatchingClosed_;
        if (!keepWatching || !keepWatching())
            removeClosedPointerMonitors();
    });
}

void NotchViewModel::removeClosedPointerMonitors()
{
    for (const auto& connection : std::as_const(closedPointerMonitors_))
        disconnect(connection);
    closedPointerMonitors_.clear();
    closedPointerMonitorsInstalled_ = false;
    keepWatchingClosed_ = nullptr;
    watchMotion(false);
}

void NotchViewModel::watchMotion(bool on)
{
    setMotionWatch(watchingMotion_, on);
}

void NotchViewModel::setMotionWatch(bool& watching, bool on)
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
        counts.remove(monitor);
        monitor->setWatchingMotion(false);
    }
}

void NotchViewModel::updateHoverShieldRegion()
{
    if (!c_.hoverShield)
        return;
    if (!c_.screens || c_.screens->screens().isEmpty())
        return;
    QPainterPath region;
    if (openHoverRect_ && openHoverPath_) {
        const QRectF& rect = openHoverRect_->rect;
        region.addPath(geo::placed(openHoverPath_->path, rect));
        region.addEllipse(geo::cornerCircle(rect));
        region.addRect(geo::topBand(rect, openHoverRect_->notchSize, openHoverRect_->topBarInset));
    } else if (liveClosedHoverRect_) {
        region = closedShape(*liveClosedHoverRect_);
    }
    c_.hoverShield->setRegion(this, region);
}

void NotchViewModel::updateHitArea()
{
    // Where the click-through decision counts the pointer inside: the panel must take the
    // pointer's arrival there itself to hear about it.
    QList<QPainterPath> parts;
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
    }
    if (c_.hoverShield) {
        const QPolygonF shield = c_.hoverShield->activeRegion();
        if (!shield.isEmpty()) {
            QPainterPath path;
            path.addPolygon(shield);
            parts << path;
        }
    }
    const QPolygonF next = parts.isEmpty() ? QPolygonF() : geo::unionOutline(parts).polygon;
    if (geo::samePolygon(next, hitArea_))
        return;
    hitArea_ = next;
    Q_EMIT hitAreaChanged();
}

bool NotchViewModel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (passthroughMonitorsInstalled_)
            schedulePassthroughUpdate();
        break;
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
        if (passthroughMonitorsInstalled_)
            schedulePassthroughUpdate();
        if (closedPointerMonitorsInstalled_)
            closedPointerMoved();
        else if (!openHoverRect_ && liveClosedHoverRect_)
            evaluateClosedPointer();
        if (event->type() == QEvent::MouseMove)
            Q_EMIT localPointerMoved();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---- scrub, swipes and pulls --------------------------------------------------------------

double NotchViewModel::scrubSettleDelay()
{
    return std::max(glassSpring.settlingDuration(), settleSpring.settlingDuration());
}

template <class T, class Eq>
bool NotchViewModel::storeAnimated(T& field, const T& value, void (NotchViewModel::*changed)(), Eq eq)
{
    const bool same = eq(field, value);
    field = value;
    if (same)
        return false;
    noteAnimation();
    Q_EMIT(this->*changed)();
    return true;
}

void NotchViewModel::noteAnimation()
{
    if (animation_.noteChange())
        Q_EMIT gestureAnimationChanged();
}

void NotchViewModel::animate(std::optional<Spring> animation, const std::function<void()>& changes)
{
    animation_.run(animation, changes);
}

void NotchViewModel::inScrubSpring(const std::function<void()>& changes)
{
    if (inScrubBatch)
        changes();
    else
        animate(kScrubSpring, changes);
}

void NotchViewModel::beginScrub(bool closing, double floor)
{
    flushScrubQueue();
    if (scrubCommitting) {
        // Taken over from where the released notch has got to.
        scrubCommitting = false;
        setIsScrubSettling(false);
        ++scrubCommitToken;
        scrubFloor = floor;
        setScrubClosing(closing);
        scrubPastThreshold = false;
        scrubRaw = scrubExpansion_.value_or(closing ? 1.0 : floor);
        setScrubOvershoot(0.0);
        return;
    }
    if (scrubExpansion_)
        return;
    scrubFloor = floor;
    setScrubClosing(closing);
    scrubPastThreshold = false;
    scrubRaw = closing ? 1.0 : floor;
    setScrubOvershoot(0.0);
    setScrubLateral(0.0);
    animate(kScrubSpring, [&] {
        setScrubExpansion(closing ? 1.0 : floor);
        setIsScrubActive(true);
    });
}

void NotchViewModel::feedScrub(double delta)
{
    if (!scrubExpansion_)
        return;
    const double raw = std::min(std::max(scrubRaw + delta * (1.0 - scrubFloor) / kScrubTravel,
                                         scrubFloor - kScrubRawBelowFloor),
                                kScrubRawMax);
    scrubRaw = raw;
    const double shown = std::clamp(raw, std::min(scrubFloor, 1.0), 1.0);
    inScrubSpring([&] {
        setScrubExpansion(shown);
        setScrubOvershoot(raw - shown);
    });
    scrubHalfwayCheck(shown);
}

void NotchViewModel::scrubHalfwayCheck(double shown)
{
    const double halfway = (scrubFloor + 1.0) / 2.0;
    const bool past = scrubClosing_ ? shown <= halfway : shown >= halfway;
    if (past == scrubPastThreshold)
        return;
    scrubPastThreshold = past;
    playHaptic();
}

void NotchViewModel::feedScrubLateral(double delta, double expansion)
{
    const double weight = expansion >= 0.0 ? 0.18 + 0.82 * std::min(expansion, 1.0) : 0.18;
    const double lateral = std::clamp(scrubLateral_ + weight * delta, -kScrubLateralLimit, kScrubLateralLimit);
    if (lateral == scrubLateral_)
        return;
    inScrubSpring([&] { setScrubLateral(lateral); });
}

bool NotchViewModel::scrubShouldCommit(double velocity) const
{
    if (!scrubExpansion_)
        return false;
    if (velocity > kScrubFlickVelocity)
        return !scrubClosing_; // a fast opening flick never completes a close
    if (velocity < -kScrubFlickVelocity)
        return scrubClosing_;
    const double projected =
        *scrubExpansion_ + velocity * (1.0 - scrubFloor) / kScrubTravel * kScrubProjection;
    const double halfway = (1.0 + scrubFloor) / 2.0;
    return scrubClosing_ ? projected <= halfway : projected >= halfway;
}

void NotchViewModel::endScrub(double target)
{
    flushScrubQueue();
    scrubCommitting = true;
    setIsScrubSettling(true);
    const qint64 token = ++scrubCommitToken;
    setScrubExpansion(target);
    setIsScrubActive(true);
    scrubRaw = target;
    setScrubOvershoot(0.0);
    setScrubLateral(0.0);
    endWarp();
    c_.scheduler->after(scrubSettleDelay(), this, [this, token] {
        if (scrubCommitting && scrubCommitToken == token)
            finishScrub();
    });
}

void NotchViewModel::finishScrub()
{
    flushScrubQueue();
    endWarp();
    setScrubExpansion(std::nullopt);
    setIsScrubActive(false);
    setScrubClosing(false);
    scrubPastThreshold = false;
    scrubCommitting = false;
    setIsScrubSettling(false);
    scrubRaw = 0.0;
    setScrubOvershoot(0.0);
    setScrubLateral(0.0);
}

void NotchViewModel::enqueueScrubWork(std::function<void()> work)
{
    scrubQueue.push_back(std::move(work));
    scrubPumpIdleTicks = 0;
    if (scrubPump)
        return;
    const QPointer<NotchViewModel> self(this);
    if (makeScrubPump)
        scrubPump = makeScrubPump([self] {
            if (self)
                self->scrubPumpTick();
        });
    if (!scrubPump)
        flushScrubQueue();
}

void NotchViewModel::scrubPumpTick()
{
    if (!scrubQueue.empty()) {
        flushScrubQueue();
        return;
    }
    if (++scrubPumpIdleTicks <= kScrubPumpIdleFrames)
        return;
    // Idle for about half a second: no frames until the next work comes.
    if (scrubPump) {
        scrubPump->invalidate();
        scrubPump.reset();
    }
}

void NotchViewModel::flushScrubQueue()
{
    if (scrubQueue.empty())
        return;
    std::vector<std::function<void()>> batch;
    batch.swap(scrubQueue);
    const bool nested = std::exchange(inScrubBatch, true);
    animate(kScrubSpring, [&] {
        for (const auto& work : batch)
            work();
    });
    inScrubBatch = nested;
    // The queue keeps its storage from one frame to the next.
    batch.clear();
    if (scrubQueue.empty())
        scrubQueue.swap(batch);
}

QPointF NotchViewModel::warpPull() const
{
    QPointF v(18.0 * std::tanh(scrubLateral_ / 90.0) + warpMotion.motion.x(),
              18.0 * std::tanh(scrubOvershoot_ / 0.15) + warpMotion.motion.y());
    const double length = std::hypot(v.x(), v.y());
    // A soft limit: the pull approaches 30 pt and never reaches it.
    if (length > 0.0)
        v *= 30.0 * std::tanh(length / 30.0) / length;
    return v;
}

void NotchViewModel::setWarpPull(QPointF pull)
{
    BubbleWarp warp = scrubWarp_;
    warp.pull = pull;
    setScrubWarp(warp);
}

void NotchViewModel::feedWarp(double dx, double dy)
{
    if (!warpActive) {
        warpActive = true;
        warpMotion.motion = {};
    }
    QPointF& m = warpMotion.motion;
    m = QPointF(22.0 * std::tanh((2.0 * dx + 0.5 * m.x()) / 22.0), 22.0 * std::tanh((2.0 * dy + 0.5 * m.y()) / 22.0));
    warpMotion.lastFeed = c_.scheduler->now();
    inScrubSpring([&] { setScrubWarp(BubbleWarp{warpPull(), false, 0.0}); });

    c_.scheduler->cancel(warpIdleWork);
    // The motion term relaxes once the fingers stop, leaving the stretch.
    warpIdleWork = c_.scheduler->after(kWarpRelaxDelay, this, [this] {
        warpIdleWork = Scheduler::kNoHandle;
        if (!warpActive)
            return;
        warpMotion.motion = {};
        animate(kScrubSpring, [&] { setScrubWarp(BubbleWarp{warpPull(), false, 0.0}); });
    });
}

void NotchViewModel::endWarp()
{
    if (!warpActive && std::abs(scrubWarp_.pull.x()) < 0.01 && std::abs(scrubWarp_.pull.y()) < 0.01)
        return;
    warpActive = false;
    c_.scheduler->cancel(warpIdleWork);
    warpIdleWork = Scheduler::kNoHandle;
    warpMotion.motion = {};
    animate(kScrubSpring, [&] { setWarpPull({}); });
}

void NotchViewModel::feedTabSwipe(double delta, int direction)
{
    const double offset = std::clamp(tabSwipe_ + delta, -kTabSwipeLimit, kTabSwipeLimit);
    if (offset == tabSwipe_)
        return;
    inScrubSpring([&] { setTabSwipe(offset); });
    const bool past = direction * offset >= kTabSwipeMark;
    if (past == tabSwipePast)
        return;
    tabSwipePast = past;
    playHaptic();
}

void NotchViewModel::endTabSwipe()
{
    setTabSwipe(0.0);
    tabSwipeAxis.reset();
    tabSwipePast = false;
}

void NotchViewModel::feedIntroPull(double delta)
{
    introPullRaw = std::clamp(introPullRaw + delta / kScrubTravel, kIntroPullMin, kIntroPullMax);
    inScrubSpring([&] { setScrubOvershoot(introPullRaw); });
}

void NotchViewModel::endIntroPull()
{
    introPullRaw = 0.0;
    setScrubOvershoot(0.0);
    setScrubLateral(0.0);
}

void NotchViewModel::setScrubExpansion(const std::optional<double>& expansion)
{
    storeAnimated(scrubExpansion_, expansion, &NotchViewModel::scrubExpansionChanged);
}

void NotchViewModel::setIsScrubActive(bool active)
{
    storeAnimated(isScrubActive_, active, &NotchViewModel::isScrubActiveChanged);
}

void NotchViewModel::setScrubOvershoot(double overshoot)
{
    storeAnimated(scrubOvershoot_, overshoot, &NotchViewModel::scrubOvershootChanged);
}

void NotchViewModel::setScrubLateral(double lateral)
{
    storeAnimated(scrubLateral_, lateral, &NotchViewModel::scrubLateralChanged);
}

void NotchViewModel::setScrubClosing(bool closing)
{
    storeAnimated(scrubClosing_, closing, &NotchViewModel::scrubClosingChanged);
}

void NotchViewModel::setEditPullArmed(bool armed)
{
    storeAnimated(editPullArmed_, armed, &NotchViewModel::editPullArmedChanged);
}

void NotchViewModel::setIsScrubSettling(bool settling)
{
    storeAnimated(isScrubSettling_, settling, &NotchViewModel::isScrubSettlingChanged);
}

void NotchViewModel::setTabSwipe(double offset)
{
    storeAnimated(tabSwipe_, offset, &NotchViewModel::tabSwipeChanged);
}

void NotchViewModel::setScrubWarp(const BubbleWarp& warp)
{
    storeAnimated(scrubWarp_, warp, &NotchViewModel::scrubWarpChanged);
}

// ---- the panel as a whole -----------------------------------------------------------------

void NotchViewModel::setNotchState(NotchState state)
{
    store(notchState_, state, &NotchViewModel::notchStateChanged);
}

void NotchViewModel::updateDisabledState(const GeneralSettings& settings, bool screenLacksNotch)
{
    if (screenLacksNotch && !settings.enableOnNonNotchScreens)
        setNotchState(NotchState::disabled);
    else if (notchState_ == NotchState::disabled)
        setNotchState(NotchState::standardContent);
}

void NotchViewModel::setScaleDown(double scale)
{
    storeAnimated(scaleDown_, scale, &NotchViewModel::scaleDownChanged);
}

void NotchViewModel::setAnimatingBack(bool animating)
{
    store(animatingBack_, animating, &NotchViewModel::animatingBackChanged);
}

void NotchViewModel::setShowIntro(bool show)
{
    store(showIntro_, show, &NotchViewModel::showIntroChanged);
}

// ---- QML faces ----------------------------------------------------------------------------

QVariant NotchViewModel::qmlDroppingCoords() const
{
    return droppingCoords_ ? QVariant(*droppingCoords_) : QVariant();
}

QVariantList NotchViewModel::qmlAvailableActions() const
{
    QVariantList list;
    for (const Pipeline& p : availableActions_)
        list.append(QVariantMap{{QStringLiteral("id"), p.id},
                                {QStringLiteral("label"), p.label},
                                {QStringLiteral("icon"), p.icon}});
    return list;
}

QVariantMap NotchViewModel::qmlTargetsCoords() const
{
    QVariantMap map;
    for (auto it = targetsCoords_.cbegin(); it != targetsCoords_.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariant NotchViewModel::qmlScrubExpansion() const
{
    return scrubExpansion_ ? QVariant(*scrubExpansion_) : QVariant();
}

QVariantMap NotchViewModel::qmlGestureAnimation() const
{
    const Spring spring = animation_.latest().value_or(Spring{});
    return {{QStringLiteral("animated"), animation_.latest().has_value()},
            {QStringLiteral("response"), spring.response},
            {QStringLiteral("dampingFraction"), spring.dampingFraction}};
}

} // namespace tarvik
