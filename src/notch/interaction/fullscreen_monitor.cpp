#include "fullscreen_monitor.h"

namespace tarvik {

FullscreenMonitor& FullscreenMonitor::shared()
{
    static auto* instance = new FullscreenMonitor;
    return *instance;
}

} // namespace tarvik
