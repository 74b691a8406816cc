/*
 * Relays a power monitor's status to QML, reading it afresh on each call and passing on its change
 * signal.
 */
#include "preview_battery.h"

#include "live-activities/power_monitor.h"

namespace tarvik {

QObject* PreviewBattery::monitor() const
{
    return monitor_.data();
}

void PreviewBattery::setMonitor(QObject* monitor)
{
    auto* m = qobject_cast<PowerMonitor*>(monitor);
    if (m == monitor_)
        return;
    // Otherwise the former monitor would go on raising statusChanged here.
    if (monitor_)
        disconnect(monitor_, nullptr, this, nullptr);
    monitor_ = m;
    if (m)
        connect(m, &PowerMonitor::statusChanged, this, &PreviewBattery::statusChanged);
    Q_EMIT monitorChanged();
    // The new monitor's readings may differ at once, before it signals any change.
    Q_EMIT statusChanged();
}

int PreviewBattery::percentage() const
{
    return monitor_ && monitor_->status() ? monitor_->status()->percentage : -1;
}

bool PreviewBattery::charging() const
{
    return monitor_ && monitor_->status() && monitor_->status()->isCharging;
}

int PreviewBattery::minutesUntilEmpty() const
{
    // -1 also stands for a status that carries no such time.
    return monitor_ && monitor_->status() ? monitor_->status()->minutesUntilEmpty.value_or(-1) : -1;
}

} // namespace tarvik
