#include "live_activities_glue.h"

#include "live-activities/active_live_activities_manager.h"
#include "live-activities/live_activity_halves.h"
#include "live-activities/live_activity_selection_manager.h"
#include "live-activities/power_monitor.h"
#include "panel/tarvik_state.h"
#include "update_items.h"

#include <QQmlEngine>

namespace tarvik {

LiveActivities* LiveActivities::create(QQmlEngine*, QJSEngine*)
{
    static auto* instance = new LiveActivities;
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

ActiveLiveActivitiesManager* LiveActivities::activities() const
{
    return &ActiveLiveActivitiesManager::shared();
}

LiveActivitySelectionManager* LiveActivities::selection() const
{
    return &LiveActivitySelectionManager::shared();
}

PowerMonitor* LiveActivities::powerMonitor() const
{
    return &PowerMonitor::shared();
}

void LiveActivities::beginUpdate(WelkorManager* welkorManager, ActiveLiveActivitiesManager* activities) const
{
    if (activities)
        tarvik::beginUpdate(welkorManager, *activities);
}

void LiveActivities::updateIconHovered(TarvikState* state, bool hovering, bool enableQuickPeek) const
{
    if (state)
        tarvik::updateIconHovered(*state, hovering, enableQuickPeek);
}

bool LiveActivities::firstPeekAnchoredAt(const QVariant& quickPeeks, QPointF anchor) const
{
    return tarvik::firstPeekAnchoredAt(quickPeeks, anchor);
}

QString LiveActivities::traySymbol(int shownCount) const
{
    return trayCountSymbol(shownCount);
}

QString LiveActivities::iconSymbol(const QString& liveActivity) const
{
    const auto activity = json::fromRawValue<LiveActivity>(liveActivity);
    return activity ? liveActivitySymbol(*activity) : QString();
}

QUrl LiveActivities::symbolSource(const QString& name) const
{
    return QUrl(QStringLiteral("qrc:/tarvik/symbols/") + name + QStringLiteral(".svg"));
}

} // namespace tarvik
