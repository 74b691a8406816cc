#include "power_monitor.h"

namespace tarvik {

PowerMonitor& PowerMonitor::shared()
{
    static auto* instance = new PowerMonitor;
    return *instance;
}

} // namespace tarvik
