/*
 * Holds the click, hover and animation logic behind the update notice. A click asks the updater
 * for a check and then lowers the activity, while hovering raises or clears a quick peek.
 * UpdateButtonPlayback keeps hover and play state apart, so leaving does not stop a run.
 */
#include "update_items.h"

#include "live-activities/active_live_activities_manager.h"
#include "panel/tarvik_state.h"
#include "platform/updater.h"
#include "updates/welkor_manager.h"

namespace tarvik {

void beginUpdate(const WelkorManager* welkorManager, ActiveLiveActivitiesManager& activities)
{
    Updater* updater = welkorManager ? welkorManager->updaterController() : nullptr;
    if (updater && updater->isAvailable())
        updater->checkForUpdates();
    // Lowered even when no updater could be asked, so the click still takes effect on the
    // activity.
    activities.replaceActive(LiveActivity::updateAvailable, false);
}

void UpdateButtonPlayback::setHover(bool hovering)
{
    if (hovering != hovered_) {
        hovered_ = hovering;
        Q_EMIT hoveredChanged();
    }
    // Re-entering during a run starts nothing; only finished(true) lets a later entry play again.
    if (hovering && !playing_) {
        playing_ = true;
        Q_EMIT playingChanged();
    }
}

void UpdateButtonPlayback::finished(bool completed)
{
    if (!completed || !playing_)
        return;
    playing_ = false;
    Q_EMIT playingChanged();
}

void UpdateButtonPlayback::startRun(QObject* player) const
{
    if (!player)
        return;
    // The int overload by name: the player also seeks to named markers.
    const int from = player->property("startFrame").toInt() + 1;
    // A startFrame of 0, which a missing property also yields, starts the run at frame 1.
    QMetaObject::invokeMethod(player, "gotoAndPlay", Q_ARG(int, from));
}

void updateIconHovered(TarvikState& state, bool hovering, bool enableQuickPeek)
{
    if (!enableQuickPeek)
        return;
    if (!hovering) {
        state.showQuickPeeks(std::nullopt);
        return;
    }
    TarvikState::QuickPeek peek;
    peek.icon = QStringLiteral("sparkles");
    peek.text = QStringLiteral("New update available for TARVIK!");
    peek.iconColor = QColor(255, 204, 0);
    peek.anchor = QPointF(0, 0);
    state.showQuickPeeks(TarvikState::QuickPeeks{peek});
}

bool firstPeekAnchoredAt(const QVariant& quickPeeks, QPointF anchor)
{
    const QVariantList list = quickPeeks.toList();
    // An empty list gives false, while an entry without an anchor reads as (0, 0).
    return !list.isEmpty() && list.first().toMap().value(QStringLiteral("anchor")).toPointF() == anchor;
}

} // namespace tarvik
