/*
 * Holds the state of a drag over the notch and works out which drop target lies under it. The
 * pointer position, the offered actions and the target frames are the three inputs; a setter that
 * sees a change signals it and then calls updateHoveredDropAction. That step derives the hovered
 * key afresh and signals only when the key differs.
 */
#include "notch/interaction/notch_drop_state.h"

#include "notch/interaction/hover_geometry.h"
#include "ui-kit/motion/drop_targets.h"

namespace tarvik {

namespace {

bool sameRectMap(const QMap<QString, QRectF>& a, const QMap<QString, QRectF>& b)
{
    if (a.size() != b.size())
        return false;
    // QMap iterates in key order, so equal maps line up pair by pair. The size check above keeps j
    // from running past its end.
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j)
        if (i.key() != j.key() || !hover_geometry::sameRect(i.value(), j.value()))
            return false;
    return true;
}

} // namespace

void NotchDropState::setDroppingCoords(const std::optional<QPointF>& point)
{
    // Coordinates are compared one by one because QPointF's own == is fuzzy and could swallow a
    // tiny move.
    const bool same = droppingCoords_.has_value() == point.has_value()
        && (!point || (droppingCoords_->x() == point->x() && droppingCoords_->y() == point->y()));
    droppingCoords_ = point;
    if (same)
        return;
    Q_EMIT droppingCoordsChanged();
    updateHoveredDropAction();
}

void NotchDropState::setAvailableActions(const QList<Pipeline>& actions)
{
    const bool same = samePipelines(availableActions_, actions);
    availableActions_ = actions;
    if (same)
        return;
    Q_EMIT availableActionsChanged();
    // Frames of withdrawn actions go before the hovered target is worked out again, and their
    // removal is signalled once however many went.
    if (dropHiddenTargets())
        Q_EMIT targetsCoordsChanged();
    updateHoveredDropAction();
}

QStringList NotchDropState::shownTargets() const
{
    // The tray comes first and is listed even when no action is offered, so it wins where its
    // frame overlaps an action's.
    QStringList keys{QLatin1String(kTrayDropTarget)};
    for (const Pipeline& p : availableActions_)
        keys << p.id;
    return keys;
}

bool NotchDropState::dropHiddenTargets()
{
    const QStringList shown = shownTargets();
    bool dropped = false;
    for (auto it = targetsCoords_.begin(); it != targetsCoords_.end();) {
        if (shown.contains(it.key())) {
            ++it;
        } else {
            it = targetsCoords_.erase(it);
            dropped = true;
        }
    }
    return dropped;
}

bool NotchDropState::setTargetFrame(const QString& key, const QRectF& frame)
{
    if (!shownTargets().contains(key))
        return false;
    auto it = targetsCoords_.find(key);
    if (it == targetsCoords_.end())
        targetsCoords_.insert(key, frame);
    else if (!writeIfChanged(*it, frame))
        return false;
    Q_EMIT targetsCoordsChanged();
    updateHoveredDropAction();
    return true;
}

void NotchDropState::setTargetsCoords(const QMap<QString, QRectF>& coords)
{
    const bool same = sameRectMap(targetsCoords_, coords);
    // The map is stored unfiltered; a frame under a key not on show cannot be hovered, because the
    // lookup goes through shownTargets.
    targetsCoords_ = coords;
    if (same)
        return;
    Q_EMIT targetsCoordsChanged();
    updateHoveredDropAction();
}

void NotchDropState::updateHoveredDropAction()
{
    DropTargetFrames frames;
    for (const QString& key : shownTargets()) {
        const auto it = targetsCoords_.constFind(key);
        if (it != targetsCoords_.cend())
            frames.append({key, *it});
    }
    // Qualified because the member of the same name would otherwise hide the free function.
    const std::optional<QString> hovered = ::tarvik::hoveredDropAction(droppingCoords_, frames);
    if (hovered == hoveredDropAction_)
        return;
    hoveredDropAction_ = hovered;
    Q_EMIT hoveredDropActionChanged();
}

} // namespace tarvik
