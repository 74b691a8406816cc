/*
 * Chooses which ancestor of a lens is captured and answers questions about the item tree that
 * placing the drawing depends on.
 */
#include "glass/renderer/lens/capture_root.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tarvik {

std::optional<std::size_t> findCaptureRoot(const QSizeF& lens, const std::vector<QSizeF>& ancestors)
{
    if (ancestors.empty())
        return std::nullopt;
    // The nearest ancestor at least half as wide again wins: a lens 200 wide needs 300. If none
    // qualifies, the outermost one is taken.
    for (std::size_t i = 0; i < ancestors.size(); ++i)
        if (ancestors[i].width() >= lens.width() * 1.5 && ancestors[i].height() > 0)
            return i;
    return ancestors.size() - 1;
}

QQuickItem* findCaptureRoot(const QQuickItem* lens)
{
    if (!lens)
        return nullptr;
    const QQuickItem* top = lens->window() ? lens->window()->contentItem() : nullptr;
    std::vector<QQuickItem*> items;
    std::vector<QSizeF> sizes;
    // The window's content item is excluded. Both lists grow together, so an index into the sizes
    // also selects the item.
    for (QQuickItem* p = lens->parentItem(); p && p != top; p = p->parentItem()) {
        items.push_back(p);
        sizes.push_back(p->size());
    }
    const auto found = findCaptureRoot(lens->size(), sizes);
    return found ? items[*found] : nullptr;
}

bool arrangesChildren(const QQuickItem* item)
{
    return item && (item->inherits("QQuickBasePositioner") || item->inherits("QQuickLayout"));
}

bool itemIsWithin(const QQuickItem* item, const QQuickItem* ancestor)
{
    // The walk starts at the item itself, so an item counts as within itself.
    for (const QQuickItem* p = item; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

} // namespace tarvik
