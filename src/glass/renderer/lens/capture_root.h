#pragma once

#include <QSizeF>

#include <optional>
#include <vector>

class QQuickItem;

namespace tarvik {

// Which ancestor a lens captures, given its own size and its ancestors' sizes from its
// parent upwards: the first at least 1.5 times as wide with some height, else the topmost;
// none without ancestors.
std::optional<std::size_t> findCaptureRoot(const QSizeF& lens, const std::vector<QSizeF>& ancestors);

// The same over an item's parents. The window's content item is never a capture root: a
// lens must draw above what it captures, and nothing lies above the content item.
QQuickItem* findCaptureRoot(const QQuickItem* lens);

// Whether the item places its children itself (a positioner or a layout).
bool arrangesChildren(const QQuickItem* item);

// Whether `item` is `ancestor` or lies inside it.
bool itemIsWithin(const QQuickItem* item, const QQuickItem* ancestor);

} // namespace tarvik
