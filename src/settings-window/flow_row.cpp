/*
 * Lays visible children out left to right in rows that wrap at the item's width, each row centred.
 * The flow_row functions hold the arithmetic: size() and place() both build on rows(), so the
 * height reported matches the rows placed. FlowRow feeds them implicit sizes in two stages:
 * relayout() answers the height at once, and updatePolish() positions the children later.
 */
#include "flow_row.h"

#include <algorithm>
#include <limits>

namespace tarvik {

namespace flow_row {
QList<Row> rows(const QList<QSizeF>& sizes, double maxWidth, double spacing)
{
    QList<Row> out;
    Row current;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSizeF s = sizes[i];
        // The very first item is taken whatever its width. With maxWidth 100 and spacing 10,
        // widths 40, 50 and 30 give a first row of exactly 100, and the third item starts a new
        // one.
        if (current.members.isEmpty() || current.width + spacing + s.width() <= maxWidth) {
            current.width += s.width() + (current.members.isEmpty() ? 0 : spacing);
            current.height = std::max(current.height, s.height());
            current.members << i;
        } else {
            out << current;
            current = Row{{i}, s.width(), s.height()};
        }
    }
    if (!current.members.isEmpty())
        out << current;
    return out;
}

QSizeF size(const QList<QSizeF>& sizes, std::optional<double> proposedWidth, double spacing)
{
    // No proposed width means no limit, so all items share one row.
    const QList<Row> built = rows(sizes, proposedWidth.value_or(std::numeric_limits<double>::infinity()), spacing);
    double widest = 0, height = 0;
    for (const Row& r : built) {
        widest = std::max(widest, r.width);
        height += r.height;
    }
    if (!built.isEmpty())
        height += spacing * double(built.size() - 1);
    return {proposedWidth.value_or(widest), height};
}

QList<QPointF> place(const QList<QSizeF>& sizes, const QRectF& bounds, double spacing)
{
    QList<QPointF> out(sizes.size());
    double top = bounds.top();
    for (const Row& r : rows(sizes, bounds.width(), spacing)) {
        // The offset is negative for a row wider than the bounds, which then overhangs both sides
        // equally.
        double x = bounds.left() + (bounds.width() - r.width) / 2;
        for (int i : r.members) {
            out[i] = QPointF(x, top);
            x += sizes[i].width() + spacing;
        }
        top += r.height + spacing;
    }
    return out;
}
} // namespace flow_row

FlowRow::FlowRow(QQuickItem* parent)
    : QQuickItem(parent)
{
}

void FlowRow::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, spacing_))
        return;
    spacing_ = spacing;
    Q_EMIT spacingChanged();
    relayout();
}

QList<QQuickItem*> FlowRow::placed(QList<QSizeF>* sizes) const
{
    QList<QQuickItem*> items;
    for (QQuickItem* child : childItems()) {
        // A hidden child leaves no gap either; its visibleChanged signal brings it back in.
        if (!child->isVisible())
            continue;
        items << child;
        sizes->append(QSizeF(child->implicitWidth(), child->implicitHeight()));
    }
    return items;
}

void FlowRow::relayout()
{
    // The height is answered at once: a layout around this one reads it before polishing.
    QList<QSizeF> sizes;
    placed(&sizes);
    setImplicitHeight(flow_row::size(sizes, width(), spacing_).height());
    polish();
}

void FlowRow::updatePolish()
{
    QList<QSizeF> sizes;
    const QList<QQuickItem*> items = placed(&sizes);
    const QList<QPointF> corners = flow_row::place(sizes, QRectF(0, 0, width(), 0), spacing_);
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setPosition(corners[i]);
        items[i]->setSize(sizes[i]);
    }
}

void FlowRow::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemChildAddedChange && data.item) {
        QQuickItem* child = data.item;
        connect(child, &QQuickItem::implicitWidthChanged, this, &FlowRow::relayout);
        connect(child, &QQuickItem::implicitHeightChanged, this, &FlowRow::relayout);
        connect(child, &QQuickItem::visibleChanged, this, &FlowRow::relayout);
    }
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) {
        // The child's signals would otherwise keep triggering relayout after it has left.
        if (change == ItemChildRemovedChange && data.item)
            disconnect(data.item, nullptr, this, nullptr);
        relayout();
    }
    QQuickItem::itemChange(change, data);
}

void FlowRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // relayout() sets the implicit height, which can change the item's own height and lead back
    // here; testing the width alone stops that loop.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

} // namespace tarvik
