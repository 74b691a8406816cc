#include "live_activities_glue.h"

#include "live-activities/active_live_activities_manager.h"
#include "live-activities/bluetooth_items.h"
#include "live-activities/bluetooth_manager.h"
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

BluetoothManager* LiveActivities::bluetoothManager() const
{
    return &BluetoothManager::shared();
}

namespace {

BluetoothMoment momentNamed(const QString& moment)
{
    for (auto candidate : {BluetoothMoment::connected, BluetoothMoment::disconnected, BluetoothMoment::caseCharging,
                           BluetoothMoment::caseCharged, BluetoothMoment::budsCharging, BluetoothMoment::budsCharged})
        if (bluetoothMomentName(candidate) == moment)
            return candidate;
    return BluetoothMoment::connected;
}

} // namespace

QVariantMap LiveActivities::bluetoothReel(const QString& productId, const QString& moment) const
{
    const auto product = BluetoothProduct::product(productId);
    const std::optional<BluetoothReel> reel = product ? product->reel(momentNamed(moment)) : std::nullopt;
    if (!reel)
        return {};
    return {{QStringLiteral("intro"), reel->intro.value_or(QUrl())},
            {QStringLiteral("loop"), reel->loop.value_or(QUrl())},
            {QStringLiteral("edgeLight"), product->isDark}};
}

QVariantMap LiveActivities::bluetoothMark(const QString& moment, bool isConnecting, int percent) const
{
    const BluetoothMoment m = momentNamed(moment);
    const BluetoothMomentMark mark = bluetoothMomentMark(m, isConnecting, percent >= 0 ? std::optional(percent) : std::nullopt);
    return {{QStringLiteral("symbol"), mark.symbol},
            {QStringLiteral("colorName"), mark.colorName},
            {QStringLiteral("percentText"), mark.percentText}};
}

QString LiveActivities::bluetoothDeviceSymbol(const QString& currentDeviceIcon) const
{
    return tarvik::bluetoothDeviceSymbol(currentDeviceIcon);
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
