/*
 * Sorts scroll gestures begun over a sideways row into those the row scrolls and those a notch
 * input item takes. The router holds back the began sample, compares the axes of the first real
 * movement, then either hands both samples to the notch or replays the began through the window
 * filter and lets the rest pass. The item supplies the router with geometry and delivery, and
 * registers with its window's filter once it has both a window and an enclosing Flickable. The
 * choice stays in route_ until the next began, so samples must arrive in gesture order.
 */
#include "notch/input/horizontal_scroll_lock.h"

#include "notch/input/notch_input_item.h"
#include "notch/input/quick_item_probe.h"
#include "notch/input/window_scroll_filter.h"

#include <QQuickWindow>

#include <cmath>
#include <utility>

namespace tarvik {

HorizontalLockRouter::Verdict HorizontalLockRouter::route(const ScrollSample& sample)
{
    // A replayed began comes back here while route() is still running, so it passes before it can
    // reset the route just chosen.
    if (replaying_ || !around_.attached())
        return Verdict::pass;

    // The row never coasts on the inertia of a gesture the notch took.
    if (sample.isMomentum())
        return route_ == LockRoute::notch ? Verdict::consume : Verdict::pass;

    if (!sample.hasPhase() || sample.phase == ScrollPhase::mayBegin)
        return Verdict::pass;

    if (sample.phase == ScrollPhase::began) {
        pendingBegan_.reset();
        notch_ = nullptr;
        if (around_.insideRow(sample.position) && !around_.overRenameField(sample.position)) {
            route_ = LockRoute::undecided;
            pendingBegan_ = sample;
            return Verdict::consume;
        }
        route_ = LockRoute::row;
        return Verdict::pass;
    }

    if (route_ == LockRoute::notch) {
        // The rest of the gesture is the notch's wherever the pointer goes.
        if (!notch_)
            return Verdict::pass;
        around_.handToNotch(notch_, sample);
        return Verdict::consume;
    }
    if (route_ != LockRoute::undecided)
        return Verdict::pass;

    if (endsGesture(sample.phase)) {
        // Too short to tell: the row gets the whole gesture.
        route_ = LockRoute::row;
        // Emptied before the replay, which goes first so that the row sees the began ahead of the
        // ending sample that passes below.
        if (auto began = std::exchange(pendingBegan_, std::nullopt))
            replay(*began);
        return Verdict::pass;
    }

    // No direction yet: the began stays held and the next sample is asked again.
    if (sample.delta.x() == 0 && sample.delta.y() == 0)
        return Verdict::consume;

    const std::optional<ScrollSample> began = std::exchange(pendingBegan_, std::nullopt);
    // A tie goes to the row: (3, 3) fails the test, while (2, -5) is vertical since 5 > 2. A
    // vertical movement with no notch item under it also falls through to the row.
    if (std::abs(sample.delta.y()) > std::abs(sample.delta.x())) {
        if (QObject* target = around_.notchTarget(sample.position)) {
            route_ = LockRoute::notch;
            notch_ = target;
            // The first hand-over runs callbacks that may destroy the target, so the second sample
            // is sent only if it still exists.
            const QPointer<QObject> alive(target);
            if (began)
                around_.handToNotch(target, *began);
            if (alive)
                around_.handToNotch(target, sample);
            return Verdict::consume;
        }
    }
    route_ = LockRoute::row;
    if (began)
        replay(*began);
    return Verdict::pass;
}

void HorizontalLockRouter::replay(const ScrollSample& sample)
{
    // The window hands the sample to the lock again; it must pass.
    replaying_ = true;
    around_.replay(sample);
    replaying_ = false;
}

void HorizontalLockRouter::detach()
{
    // route_ is kept: a gesture already given to the notch finds notch_ null afterwards, so its
    // later movements pass instead of reaching the old target.
    pendingBegan_.reset();
    notch_ = nullptr;
}

namespace {

QQuickItem* enclosingFlickable(const QQuickItem* item)
{
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem())
        if (p->inherits("QQuickFlickable"))
            return p;
    return nullptr;
}

// The notch's own input item: one that takes whole gestures (no band, not a widget's
// that yields to the notch). A later one in tree order wins.
void findNotchInput(QQuickItem* item, QPointF scenePosition, NotchInputItem*& found)
{
    // Hiding or disabling an item rules out its whole subtree; bounds do not, so children lying
    // outside their parent are still found.
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (auto* input = qobject_cast<NotchInputItem*>(item);
        input && !input->verticalBand() && !input->yieldsVerticalToNotch()
        && input->contains(input->mapFromScene(scenePosition)))
        found = input;
    for (QQuickItem* child : item->childItems())
        findNotchInput(child, scenePosition, found);
}

} // namespace

HorizontalOnlyScrollLock::HorizontalOnlyScrollLock(QQuickItem* parent)
    : QQuickItem(parent), router_(*this)
{
}

HorizontalOnlyScrollLock::~HorizontalOnlyScrollLock()
{
    if (filter_)
        filter_->removeLock(this);
}

void HorizontalOnlyScrollLock::componentComplete()
{
    QQuickItem::componentComplete();
    ensureAttached(window());
}

void HorizontalOnlyScrollLock::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        ensureAttached(value.window);
    else if (change == ItemParentHasChanged)
        ensureAttached(window());
}

void HorizontalOnlyScrollLock::ensureAttached(QQuickWindow* w)
{
    QQuickItem* flickable = enclosingFlickable(this);
    if (!w || !flickable) {
        detach();
        return;
    }
    if (!filter_ || filter_->window() != w) {
        // Leaves the old filter first, since detach() also clears filter_ and row_, which are then
        // set anew.
        detach();
        filter_ = WindowScrollFilter::forWindow(w);
        filter_->addLock(this);
    }
    row_ = flickable;
}

void HorizontalOnlyScrollLock::detach()
{
    if (filter_)
        filter_->removeLock(this);
    filter_ = nullptr;
    row_ = nullptr;
    router_.detach();
}

bool HorizontalOnlyScrollLock::attached() const
{
    return filter_ && row_;
}

bool HorizontalOnlyScrollLock::insideRow(QPointF windowPosition) const
{
    return row_ && row_->contains(row_->mapFromScene(windowPosition));
}

bool HorizontalOnlyScrollLock::overRenameField(QPointF windowPosition) const
{
    if (!row_)
        return false;
    // Climbs from the deepest item hit, so a point on something nested in a text editor counts
    // too; the row itself is not tested.
    for (const QQuickItem* item = deepestItemIn(row_, windowPosition); item && item != row_; item = item->parentItem())
        if (isTextViewItem(item))
            return true;
    return false;
}

QObject* HorizontalOnlyScrollLock::notchTarget(QPointF windowPosition) const
{
    NotchInputItem* found = nullptr;
    if (QQuickWindow* w = window())
        findNotchInput(w->contentItem(), windowPosition, found);
    return found;
}

void HorizontalOnlyScrollLock::handToNotch(QObject* target, const ScrollSample& sample)
{
    if (auto* input = qobject_cast<NotchInputItem*>(target))
        input->scrollWheel(sample);
}

void HorizontalOnlyScrollLock::replay(const ScrollSample& sample)
{
    if (filter_)
        filter_->dispatch(sample);
}

} // namespace tarvik
