/*
 * Finds what lies under a window point and describes it for scroll routing. deepestAt() searches
 * the item tree front to back for the innermost item that could take a pointer; probeItemsUnder()
 * then climbs from it to the root and turns each item into a ProbeNode. A role set through
 * NotchScroll overrides what a Flickable's or text editor's type would say. The item doing the
 * asking is looked through in the search, but still appears in the chain when it encloses the hit.
 */
#include "notch/input/quick_item_probe.h"

#include "notch/input/horizontal_scroll_lock.h"
#include "notch/input/notch_input_item.h"
#include "notch/input/notch_scroll.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// Flickable.flickableDirection's HorizontalFlick.
constexpr int kHorizontalFlick = 0x1;

NotchScroll::Role roleOf(const QQuickItem* item)
{
    const NotchScroll* marks = NotchScroll::marksOf(item);
    return marks ? marks->role() : NotchScroll::Role::Auto;
}

bool isTextView(const QQuickItem* item)
{
    const NotchScroll::Role role = roleOf(item);
    return role == NotchScroll::Role::TextView
        || (role == NotchScroll::Role::Auto && item->inherits("QQuickTextEdit"));
}

// Any explicit role, HorizontalLock included, stops a Flickable from counting as a scroll view.
bool isScrollView(const QQuickItem* item)
{
    return roleOf(item) == NotchScroll::Role::Auto && item->inherits("QQuickFlickable");
}

bool holdsHorizontalLock(const QQuickItem* item)
{
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [](const QQuickItem* child) {
        return qobject_cast<const HorizontalOnlyScrollLock*>(child) || roleOf(child) == NotchScroll::Role::HorizontalLock
            || holdsHorizontalLock(child);
    });
}

// Whether Qt Quick could hand a pointer event to the item itself. A purely visual layer
// (a flying picture's layer over the whole panel) takes none and hides nothing beneath it.
bool takesPointer(const QQuickItem* item)
{
    if (item->acceptedMouseButtons() != Qt::NoButton || item->acceptHoverEvents() || item->acceptTouchEvents())
        return true;
    if (qobject_cast<const NotchInputItem*>(item) || roleOf(item) != NotchScroll::Role::Auto || isTextView(item)
        || isScrollView(item))
        return true;
    // Pointer handlers are QObject children, not visual ones, so childItems() would miss them.
    const QObjectList& children = item->children();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject* c) { return c->inherits("QQuickPointerHandler"); });
}

// `seeThrough` answers for nothing itself: the router looks for what lies beneath its own
// item, which (an open notch) may cover the whole panel.
QQuickItem* deepestAt(QQuickItem* item, QPointF scenePosition, const QQuickItem* seeThrough)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const QPointF local = item->mapFromScene(scenePosition);
    // A hit path speaks for the whole subtree: inside it the children are not searched, outside it
    // they are not found either and the search goes on to items behind.
    if (auto* input = qobject_cast<NotchInputItem*>(item); input && input->hasHitPath() && item != seeThrough)
        return input->contains(local) ? item : nullptr;
    // Only a clipping item cuts its children off; otherwise they may stick out and still be hit.
    if (item->clip() && !item->contains(local))
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    // Stable, because equal z falls back to child order: A(0), B(1), C(0) sort to A, C, B and are
    // tried from the back as B, C, A.
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (QQuickItem* hit = deepestAt(*it, scenePosition, seeThrough))
            return hit;
    // The window root answers even if it takes no pointer itself, so a point over nothing else
    // still yields a chain of one node.
    const bool answers = (item->window() && item == item->window()->contentItem()) || (item != seeThrough && takesPointer(item));
    return answers && item->contains(local) ? item : nullptr;
}

} // namespace

bool isTextViewItem(const QQuickItem* item)
{
    return isTextView(item);
}

QQuickItem* deepestItemIn(QQuickItem* root, QPointF scenePosition)
{
    return root ? deepestAt(root, scenePosition, nullptr) : nullptr;
}

QQuickItem* deepestItemAt(QQuickWindow* window, QPointF windowPosition, const QQuickItem* seeThrough)
{
    return window ? deepestAt(window->contentItem(), windowPosition, seeThrough) : nullptr;
}

ProbeNode probeNodeFor(const QQuickItem* item, const QQuickItem* self, QPointF windowPosition)
{
    ProbeNode node;
    // In the item's own coordinates: y 20 in an item 100 high gives |20 - 50| = 30.
    node.distanceFromMiddle = std::abs(item->mapFromScene(windowPosition).y() - item->height() / 2.0);
    // Order matters: an asking NotchInputItem must be caught as self before the gestureView case.
    // An item matching no case keeps the node's default kind.
    if (item->window() && item == item->window()->contentItem()) {
        node.kind = ProbeNode::Kind::windowRoot;
    } else if (item == self) {
        node.kind = ProbeNode::Kind::self;
    } else if (auto* input = qobject_cast<const NotchInputItem*>(item)) {
        node.kind = ProbeNode::Kind::gestureView;
        node.view = const_cast<NotchInputItem*>(input);
        node.verticalBand = input->verticalBand();
        node.hasHitPathOrClick = input->hasHitPath() || bool(input->callbacks().onClick);
        node.yieldsVerticalToNotch = input->yieldsVerticalToNotch();
        node.hasWheelHandler = bool(input->callbacks().onWheel);
    } else if (isTextView(item)) {
        node.kind = ProbeNode::Kind::textView;
    } else if (isScrollView(item)) {
        node.kind = ProbeNode::Kind::scrollView;
        // Items declared in a Flickable live in its contentItem; with none there, hasDocument is
        // false and the lock search is skipped.
        const auto* content = item->property("contentItem").value<QQuickItem*>();
        const QList<QQuickItem*> documents = content ? content->childItems() : QList<QQuickItem*>();
        node.hasDocument = !documents.isEmpty();
        if (node.hasDocument) {
            // A list view keeps items declared in it beside its content, not in it.
            node.containsHorizontalLock = holdsHorizontalLock(item);
            node.documentIsText = isTextView(documents.first());
        }
        if (const NotchScroll* marks = NotchScroll::marksOf(item)) {
            node.gateBand = marks->band();
            node.gateDeclines = !marks->accepts();
        }
        node.verticalScrollingOff = item->property("flickableDirection").toInt() == kHorizontalFlick;
        // An unset content size (-1) is the view's own.
        const qreal contentWidth = item->property("contentWidth").toReal();
        const qreal contentHeight = item->property("contentHeight").toReal();
        // A contentWidth of -1 in a view 300 wide counts as 300; a width of 0 is kept as 0.
        node.documentSize = QSizeF(contentWidth < 0 ? item->width() : contentWidth,
                                   contentHeight < 0 ? item->height() : contentHeight);
        node.clipSize = item->size();
    }
    return node;
}

std::vector<ProbeNode> probeItemsUnder(QQuickWindow* window, const QQuickItem* self, QPointF windowPosition)
{
    std::vector<ProbeNode> chain;
    // Innermost first; a null window or a point that hits nothing gives an empty chain.
    for (const QQuickItem* item = deepestItemAt(window, windowPosition, self); item; item = item->parentItem())
        chain.push_back(probeNodeFor(item, self, windowPosition));
    return chain;
}

} // namespace tarvik
