#include "volume_monitor.h"

namespace tarvik {

VolumeMonitor& VolumeMonitor::shared()
{
    static auto* instance = new VolumeMonitor;
    return *instance;
}

} // namespace tarvik
