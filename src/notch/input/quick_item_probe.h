#pragma once

#include "notch/input/content_scroll_router.h"

#include <QPointF>

#include <vector>

class QQuickItem;
class QQuickWindow;

namespace tarvik {

// The deepest visible, enabled item under a window point that could take pointer events,
// searched the way Qt Quick delivers them (front to back, children before their parent;
// the window's root item when nothing else answers). An input item with a hit path
// answers for itself inside the path and for nothing outside; `seeThrough` never answers
// for itself, only its children do.
QQuickItem* deepestItemAt(QQuickWindow* window, QPointF windowPosition, const QQuickItem* seeThrough = nullptr);

// The same search inside `root`'s subtree only; null when nothing in it answers.
QQuickItem* deepestItemIn(QQuickItem* root, QPointF scenePosition);

// Whether an item edits text and so keeps every scroll gesture begun over it.
bool isTextViewItem(const QQuickItem* item);

// The router's view of the items under a window point: the deepest one, then its
// ancestors up to the window's root item. `self` is the router's own item, looked
// through to what lies beneath it.
std::vector<ProbeNode> probeItemsUnder(QQuickWindow* window, const QQuickItem* self, QPointF windowPosition);

// One item as the router sees it.
ProbeNode probeNodeFor(const QQuickItem* item, const QQuickItem* self, QPointF windowPosition);

} // namespace tarvik
