/*
 * Places its visible children side by side from the left and lets them glide to new places.
 * Changes to the model, the children or the visibility only ask for a polish, so several in a row
 * cost one layout. updatePolish() then gives each child's channel its target x, and show() copies
 * the animated values to the items, both there and on every animator frame. settledX() and
 * settledChanged speak of the targets, not of what is on screen in mid-flight. Without a scheduler
 * there is no animator, and children are placed directly.
 */
#include "nook/views/nook_row_layout.h"

#include "nook/views/nook_row_model.h"
#include "platform/services.h"

#include <QQuickWindow>
#include <QSet>

#include <algorithm>
#include <utility>

namespace tarvik {

NookRowLayout::NookRowLayout(QQuickItem* parent) : QQuickItem(parent)
{
    if (Scheduler* clock = Services::current().scheduler) {
        // Frames only while the row is on screen: a hidden row takes its places at once.
        animator_ = std::make_unique<PanelAnimator>(*clock, [this](FramePump::Tick tick) {
            QQuickWindow* w = window();
            return w && w->isExposed() && isVisible() ? WindowFramePump::create(w, std::move(tick)) : nullptr;
        });
        connect(animator_.get(), &PanelAnimator::advanced, this, &NookRowLayout::show);
    }
}

NookRowLayout::~NookRowLayout()
{
    // The base destructor still detaches the children after this class's members are gone, and
    // their signals would then call into them.
    for (const auto& watch : std::as_const(watches_))
        for (const auto& c : watch)
            QObject::disconnect(c);
    for (const auto& c : std::as_const(modelWatch_))
        QObject::disconnect(c);
}

void NookRowLayout::setModel(NookRowModel* model)
{
    if (model == model_)
        return;
    for (const auto& c : std::as_const(modelWatch_))
        QObject::disconnect(c);
    modelWatch_.clear();
    model_ = model;
    if (model) {
        // A change of the row moves its items on the spring it was made in.
        const auto changed = [this] {
            // The spring waits in pending_ until the next polish. If several changes come before
            // it, the last one decides, and one without animation makes the whole layout jump.
            if (model_ && model_->lastAnimation().animated)
                pending_ = model_->lastAnimation().spring;
            else
                pending_.reset();
            polish();
        };
        modelWatch_ << connect(model, &QAbstractItemModel::rowsInserted, this, changed)
                    << connect(model, &QAbstractItemModel::rowsRemoved, this, changed)
                    << connect(model, &QAbstractItemModel::rowsMoved, this, changed)
                    << connect(model, &QAbstractItemModel::dataChanged, this, changed)
                    << connect(model, &QAbstractItemModel::modelReset, this, changed);
    }
    Q_EMIT modelChanged();
}

double NookRowLayout::settledX(QQuickItem* child) const
{
    // This is where the child will come to rest, not where it is drawn now. A child not yet laid
    // out reports its own x.
    const auto it = places_.constFind(child);
    if (it != places_.constEnd() && animator_)
        return animator_->target(*it);
    return child ? child->x() : 0.0;
}

void NookRowLayout::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    switch (change) {
    case ItemChildAddedChange:
        watch(data.item);
        polish();
        break;
    case ItemChildRemovedChange:
        forget(data.item);
        polish();
        break;
    // updatePolish() skips a hidden row, so changes made meanwhile are caught up on when it shows
    // again.
    case ItemVisibleHasChanged:
        polish();
        break;
    default:
        break;
    }
}

void NookRowLayout::watch(QQuickItem* child)
{
    if (!child || watches_.contains(child))
        return;
    const auto relayOut = [this] { polish(); };
    // These changes set no spring, so unless a model change is also waiting, neighbours of a
    // resized child jump to their new places.
    watches_.insert(child, {connect(child, &QQuickItem::widthChanged, this, relayOut),
                            connect(child, &QQuickItem::heightChanged, this, relayOut),
                            connect(child, &QQuickItem::visibleChanged, this, relayOut)});
}

void NookRowLayout::forget(QQuickItem* child)
{
    for (const auto& c : watches_.take(child))
        QObject::disconnect(c);
    // The entry must go, because show() uses the keys of places_ as live items. Its channel is
    // kept for a later child.
    if (places_.contains(child))
        spare_.push_back(places_.take(child));
}

PanelAnimator::Id NookRowLayout::channel(double x)
{
    // A new child has to stand at `x` at once. A fresh channel starts there, while a reused one
    // may still be moving from its former child.
    if (spare_.empty())
        return animator_->add(x);
    const PanelAnimator::Id id = spare_.back();
    spare_.pop_back();
    // A target equal to the old one would leave its motion running.
    if (animator_->target(id) == x)
        animator_->set(id, x + 1, std::nullopt);
    animator_->set(id, x, std::nullopt);
    return id;
}

QList<QQuickItem*> NookRowLayout::inOrder() const
{
    // A delegate's own index, not its stacking, says where it stands; one the model has
    // let go (index -1) may linger a moment and takes no place. Other children follow.
    std::vector<std::pair<int, QQuickItem*>> cells;
    QList<QQuickItem*> others;
    for (QQuickItem* child : childItems()) {
        if (!child->isVisible())
            continue;
        const QVariant index = child->metaObject()->indexOfProperty("index") >= 0 ? child->property("index") : QVariant();
        if (!index.isValid())
            others << child;
        else if (index.toInt() >= 0)
            cells.emplace_back(index.toInt(), child);
    }
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QQuickItem*> out;
    for (const auto& cell : cells)
        out << cell.second;
    return out + others;
}

void NookRowLayout::layOutPlainly()
{
    double x = 0, height = 0;
    for (QQuickItem* child : inOrder()) {
        // Widths of 100 and 150 put the children at 0 and 100 and make the row 250 wide.
        child->setX(x);
        x += child->width();
        height = std::max(height, child->height());
    }
    setImplicitSize(x, height);
    if (x != settledWidth_) {
        settledWidth_ = x;
        Q_EMIT settledChanged();
    }
}

void NookRowLayout::updatePolish()
{
    // The spring is taken out even if the row turns out to be hidden, so it cannot animate some
    // later, unrelated layout.
    const std::optional<Spring> spring = std::exchange(pending_, std::nullopt);
    // Hidden, every child reads as hidden: the row is laid out again when it shows.
    if (!isVisible())
        return;
    if (!animator_) {
        layOutPlainly();
        return;
    }
    bool settled = false;
    double x = 0, height = 0;
    QSet<QQuickItem*> placed;
    for (QQuickItem* child : inOrder()) {
        placed.insert(child);
        const auto it = places_.constFind(child);
        // A child without a channel appears in its place at once, while those already placed move
        // there on the spring. With widths 100, 50 and 150 the targets are 0, 100 and 150, and the
        // row ends at 300.
        if (it == places_.constEnd()) {
            places_.insert(child, channel(x));
            settled = true;
        } else if (animator_->target(*it) != x) {
            animator_->set(*it, x, spring);
            settled = true;
        }
        x += child->width();
        height = std::max(height, child->height());
    }
    // Children that are now hidden or let go by the model give up their channels, so one that
    // comes back appears in its place and does not fly in from the old one.
    for (auto it = places_.begin(); it != places_.end();) {
        if (placed.contains(it.key())) {
            ++it;
            continue;
        }
        spare_.push_back(it.value());
        it = places_.erase(it);
    }
    // The row's width moves on the same spring as its items, except at the first layout, which
    // takes it directly. The height below is not animated.
    if (!width_)
        width_ = animator_->add(x);
    else
        animator_->set(*width_, x, spring);
    setImplicitHeight(height);
    show();
    // This is sent once per layout that changed a target, not per frame. The width is compared
    // too, because hiding the last child shortens the row without moving any other.
    if (settled || x != settledWidth_) {
        settledWidth_ = x;
        Q_EMIT settledChanged();
    }
}

void NookRowLayout::show()
{
    for (auto it = places_.constBegin(); it != places_.constEnd(); ++it)
        it.key()->setX(animator_->value(it.value()));
    if (width_)
        setImplicitWidth(animator_->value(*width_));
    // Listeners hear only of the start and end of a motion, not of the frames between.
    const bool moving = animator_->isMoving();
    if (moving != moving_) {
        moving_ = moving;
        Q_EMIT movingChanged();
    }
}

} // namespace tarvik
