#include "power_monitor.h"

namespace tarvik {

PowerMonitor& PowerMonitor::shared()
{
    static auto* instance = new PowerMonitor;
    return *instance;
}

void PowerMonitor::setStatus(const std::optional<BatteryStatus>& status)
{
    if (status == status_)
        return;
    status_ = status;
    Q_EMIT statusChanged();
}

} // namespace tarvik
