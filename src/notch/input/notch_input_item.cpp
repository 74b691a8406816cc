/*
 * Turns wheel and mouse events over an item into drag, wheel, click and press callbacks. Wheel
 * events become scroll samples, taken from the window's filter where it has them; scrollWheel()
 * applies the vertical band, then sends phase-less ticks to onWheel and the rest to the gesture
 * tracker. Presses go through takePress(), whether they hit the item or are caught on their way to
 * a child, and end in a release or an ungrab. RouterBridge links the content router to the item,
 * and that router counts as active only while content capture is on and a filter is held.
 */
#include "notch/input/notch_input_item.h"

#include "notch/input/content_scroll_router.h"
#include "notch/input/quick_item_probe.h"
#include "notch/input/scroll_sample.h"
#include "notch/input/window_scroll_filter.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace tarvik {

namespace {

// A release at least this far from its press is no click.
constexpr double kClickSlop = 4.0;

} // namespace

// The router's window: what lies under the pointer, and where its decisions go.
class RouterBridge final : public ItemProbe, public ContentRouteSink {
public:
    explicit RouterBridge(NotchInputItem& item) : item_(item) {}

    bool inWindow() const override;
    bool insideSelf(QPointF windowPosition) const override
    {
        return item_.boundingRect().contains(item_.mapFromScene(windowPosition));
    }
    std::vector<ProbeNode> itemsUnder(QPointF windowPosition) const override
    {
        // The item is looked through, so it appears in the chain only as an ancestor of something
        // hit.
        return probeItemsUnder(item_.window(), &item_, windowPosition);
    }
    void handleOwnScroll(const ScrollSample& sample) override { item_.handleScroll(sample); }
    void handleScroll(QObject* view, const ScrollSample& sample) override
    {
        // Straight to the tracker: the other item's vertical band is not checked on this path.
        if (auto* other = qobject_cast<NotchInputItem*>(view))
            other->handleScroll(sample);
    }
    void resend(const ScrollSample& sample) override;
    void wheel(QObject* view, QPointF delta) override
    {
        if (auto* other = qobject_cast<NotchInputItem*>(view); other && other->callbacks().onWheel)
            other->callbacks().onWheel(delta);
    }

private:
    NotchInputItem& item_;
};

struct NotchInputItem::Private {
    explicit Private(NotchInputItem& item) : bridge(item), router(bridge, bridge) {}

    Callbacks callbacks;
    ScrollGestureTracker tracker;
    HitPathProvider hitPathProvider;
    QVariant hitPathKey;
    std::optional<QPainterPath> resolvedHitPath;
    bool capturesContentDrags = false;
    bool yieldsVerticalToNotch = false;
    bool scrollOnly = false;
    std::optional<double> verticalBand;
    bool ignoringGesture = false;
    std::optional<QPointF> mouseDownPoint;

    QPointer<WindowScrollFilter> filter;
    // Must stay ahead of router: members are built in declaration order, and the router is
    // constructed with this bridge.
    RouterBridge bridge;
    ContentScrollRouter router;
    bool routerActive = false;
};

bool RouterBridge::inWindow() const
{
    return item_.d->filter;
}

void RouterBridge::resend(const ScrollSample& sample)
{
    if (item_.d->filter)
        item_.d->filter->dispatch(sample);
}

NotchInputItem::NotchInputItem(QQuickItem* parent)
    : QQuickItem(parent), d(std::make_unique<Private>(*this))
{
    setAcceptedMouseButtons(Qt::LeftButton);
    // A parent already in a window sends its scene change from the base constructor,
    // before itemChange is ours: join that window here.
    if (QQuickWindow* w = window())
        moveToWindow(w);
}

NotchInputItem::~NotchInputItem()
{
    // Torn down quietly: no callbacks to receivers that may be going too.
    if (d->filter)
        d->filter->removeItem(this);
}

void NotchInputItem::setCallbacks(Callbacks callbacks)
{
    // Copied to the tracker before the move below, which may leave the two functions empty.
    d->tracker.onDragChanged = callbacks.onDragChanged;
    d->tracker.onDragEnded = callbacks.onDragEnded;
    d->callbacks = std::move(callbacks);
}

const NotchInputItem::Callbacks& NotchInputItem::callbacks() const
{
    return d->callbacks;
}

void NotchInputItem::setHitPathProvider(HitPathProvider provider, const QVariant& key)
{
    // A held key skips the new provider entirely, so whatever the provider's result depends on
    // beyond the bounds must be reflected in the key.
    if (key.isValid() && key == d->hitPathKey)
        return;
    d->hitPathKey = key;
    d->hitPathProvider = std::move(provider);
    if (d->hitPathProvider)
        refreshHitPath();
    else
        setResolvedHitPath(std::nullopt);
}

void NotchInputItem::refreshHitPath()
{
    if (d->hitPathProvider)
        setResolvedHitPath(d->hitPathProvider(boundingRect()));
}

bool NotchInputItem::hasHitPath() const
{
    return d->resolvedHitPath.has_value();
}

QPainterPath NotchInputItem::hitPath() const
{
    return d->resolvedHitPath.value_or(QPainterPath());
}

void NotchInputItem::setHitPath(const QPainterPath& path)
{
    // Without this the next resize would let the old provider overwrite the path; clearing the key
    // lets the same provider be installed again later.
    d->hitPathProvider = {};
    d->hitPathKey = {};
    setResolvedHitPath(path);
}

void NotchInputItem::resetHitPath()
{
    d->hitPathProvider = {};
    d->hitPathKey = {};
    setResolvedHitPath(std::nullopt);
}

void NotchInputItem::setResolvedHitPath(std::optional<QPainterPath> path)
{
    // Set before the comparison, as path equality counts the fill rule: an unchanged outline
    // arriving with odd-even fill then raises no signal.
    if (path)
        path->setFillRule(Qt::WindingFill);
    if (path == d->resolvedHitPath)
        return;
    // An empty path is still a path: contains() then fails everywhere, whereas no path at all
    // brings back the item's ordinary bounds.
    d->resolvedHitPath = std::move(path);
    // Inside the path a press is this item's even over its children.
    setFiltersChildMouseEvents(d->resolvedHitPath.has_value());
    Q_EMIT hitPathChanged();
}

bool NotchInputItem::capturesContentDrags() const
{
    return d->capturesContentDrags;
}

void NotchInputItem::setCapturesContentDrags(bool on)
{
    if (d->capturesContentDrags == on)
        return;
    d->capturesContentDrags = on;
    updateContentRouter();
    Q_EMIT capturesContentDragsChanged();
}

bool NotchInputItem::yieldsVerticalToNotch() const
{
    return d->yieldsVerticalToNotch;
}

void NotchInputItem::setYieldsVerticalToNotch(bool on)
{
    if (d->yieldsVerticalToNotch == on)
        return;
    d->yieldsVerticalToNotch = on;
    Q_EMIT yieldsVerticalToNotchChanged();
}

bool NotchInputItem::scrollOnly() const
{
    return d->scrollOnly;
}

void NotchInputItem::setScrollOnly(bool on)
{
    if (d->scrollOnly == on)
        return;
    d->scrollOnly = on;
    // Clicks and hovering go through; wheel events still come.
    setAcceptedMouseButtons(on ? Qt::NoButton : Qt::LeftButton);
    Q_EMIT scrollOnlyChanged();
}

std::optional<double> NotchInputItem::verticalBand() const
{
    return d->verticalBand;
}

qreal NotchInputItem::verticalBandOrNaN() const
{
    return d->verticalBand.value_or(std::numeric_limits<qreal>::quiet_NaN());
}

void NotchInputItem::setVerticalBand(qreal band)
{
    // NaN stands for unset and equals nothing, itself included, so without this test it would be
    // stored and signalled on every call.
    if (std::isnan(band)) {
        resetVerticalBand();
        return;
    }
    if (d->verticalBand == band)
        return;
    d->verticalBand = band;
    Q_EMIT verticalBandChanged();
}

void NotchInputItem::resetVerticalBand()
{
    if (!d->verticalBand)
        return;
    d->verticalBand.reset();
    Q_EMIT verticalBandChanged();
}

bool NotchInputItem::contains(const QPointF& point) const
{
    // Once a path is set the bounds no longer count, neither to admit a point nor to refuse it.
    if (d->resolvedHitPath)
        return d->resolvedHitPath->contains(point);
    return QQuickItem::contains(point);
}

ScrollGestureTracker& NotchInputItem::tracker()
{
    return d->tracker;
}

void NotchInputItem::handleScroll(const ScrollSample& sample)
{
    d->tracker.handleScroll(sample);
}

ContentScrollRouter* NotchInputItem::activeContentRouter() const
{
    return d->routerActive ? &d->router : nullptr;
}

void NotchInputItem::updateContentRouter()
{
    const bool active = d->capturesContentDrags && d->filter;
    // Stopped only on the way from active to idle; callers change the switch or the filter first,
    // since both are read here.
    if (d->routerActive && !active)
        d->router.stop();
    d->routerActive = active;
}

void NotchInputItem::wheelEvent(QWheelEvent* event)
{
    // A sideways-only row with a lock routes its own gestures (the lock hands this item
    // what is the notch's): its wheel events are left to it.
    const std::vector<ProbeNode> under = probeItemsUnder(window(), this, event->scenePosition());
    if (std::any_of(under.begin(), under.end(), [](const ProbeNode& n) { return n.containsHorizontalLock; })) {
        event->ignore();
        return;
    }
    // Events from the window's filter carry the phases it gave them.
    const std::span<const ScrollSample> samples = d->filter ? d->filter->currentSamples() : std::span<const ScrollSample>();
    bool taken = false;
    // One wheel event can stand for several samples, handled in order; with none at hand a single
    // sample is made from the event itself.
    if (samples.empty()) {
        taken = scrollWheel(d->filter ? d->filter->sampleFrom(*event) : scrollSampleFrom(*event));
    } else {
        const QPointer<NotchInputItem> alive(this);
        for (const ScrollSample& sample : samples) {
            // A callback run by the previous sample may have destroyed this item, and d with it.
            if (!alive)
                return;
            taken = scrollWheel(sample);
        }
    }
    event->setAccepted(taken);
    if (taken && d->filter)
        d->filter->noteReceiver(this);
}

bool NotchInputItem::scrollWheel(const ScrollSample& sample)
{
    if (d->verticalBand) {
        const QPointF local = mapFromScene(sample.position);
        // Distance from the vertical middle: at y 130 in an item 200 high it is |130 - 100| = 30.
        const bool outside = outsideBand(std::abs(local.y() - height() / 2.0), *d->verticalBand);
        // The band is judged once, where the gesture begins.
        if (sample.phase == ScrollPhase::began)
            d->ignoringGesture = outside;
        const bool skip = sample.hasPhase() ? d->ignoringGesture : outside;
        // Cleared only after skip is worked out, so the ending sample still shares the fate of its
        // gesture.
        if (endsGesture(sample.phase))
            d->ignoringGesture = false;
        if (skip)
            return false;
    }
    // Without an onWheel callback a plain tick goes to the tracker like any other sample.
    if (!sample.hasPhase() && !sample.isMomentum() && d->callbacks.onWheel) {
        d->callbacks.onWheel(sample.delta);
        return true;
    }
    handleScroll(sample);
    return true;
}

bool NotchInputItem::takePress(const QMouseEvent& event)
{
    if (d->scrollOnly || !d->callbacks.onClick || event.button() != Qt::LeftButton)
        return false;
    // Secondary clicks fall through to what lies behind the path.
    if (d->resolvedHitPath && event.modifiers().testFlag(Qt::ControlModifier))
        return false;
    // Kept in scene coordinates, so an item that moves or resizes during the press does not count
    // as pointer travel.
    d->mouseDownPoint = event.scenePosition();
    if (d->callbacks.onPressChanged)
        d->callbacks.onPressChanged(true);
    return true;
}

void NotchInputItem::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(takePress(*event));
}

void NotchInputItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (!d->callbacks.onClick || !d->mouseDownPoint) {
        event->ignore();
        return;
    }
    event->accept();
    // Emptied before any callback, so an ungrab following the release finds no press and does not
    // report false a second time.
    const QPointF pressedAt = *std::exchange(d->mouseDownPoint, std::nullopt);
    const QPointer<NotchInputItem> alive(this);
    if (d->callbacks.onPressChanged)
        d->callbacks.onPressChanged(false);
    // onPressChanged may have destroyed the item or swapped its callbacks, hence both checks. From
    // (10, 10) to (13, 12) is about 3.6, a click; to (14, 10) is exactly 4, none.
    if (alive && d->callbacks.onClick && QLineF(pressedAt, event->scenePosition()).length() < kClickSlop)
        d->callbacks.onClick();
}

void NotchInputItem::mouseUngrabEvent()
{
    // The press was taken away (a popup, the window hidden): it is over, without a click.
    if (d->mouseDownPoint) {
        d->mouseDownPoint.reset();
        if (d->callbacks.onPressChanged)
            d->callbacks.onPressChanged(false);
    }
}

bool NotchInputItem::childMouseEventFilter(QQuickItem* item, QEvent* event)
{
    Q_UNUSED(item);
    // Only the press needs catching: the grab taken below brings its release straight to this
    // item.
    if (event->type() != QEvent::MouseButtonPress || !d->resolvedHitPath)
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    // A press outside the path, or one takePress() refuses, goes on to the child.
    if (!contains(mapFromScene(press->scenePosition())) || !takePress(*press))
        return false;
    press->setExclusiveGrabber(press->point(0), this);
    return true;
}

void NotchInputItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        moveToWindow(value.window);
}

void NotchInputItem::moveToWindow(QQuickWindow* window)
{
    // The constructor and a scene change can name the same window; registering twice is avoided
    // here.
    if (d->filter && d->filter->window() == window)
        return;
    if (d->filter) {
        d->filter->removeItem(this);
        d->filter = nullptr;
        updateContentRouter(); // held events of the old window are dropped
        // Nothing in the old window can end a captured gesture any more.
        if (d->tracker.capturing())
            d->tracker.emitDragEnded();
    }
    if (window) {
        d->filter = WindowScrollFilter::forWindow(window);
        d->filter->addItem(this);
        updateContentRouter();
    }
}

void NotchInputItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The provider sees only the local bounds, which a mere move leaves unchanged.
    if (newGeometry.size() != oldGeometry.size())
        refreshHitPath();
}

} // namespace tarvik
