/*
 * Reports the pointer as outside the zone, whatever the margin.
 */
#include "platform/linux/linux_drag_edge_zone.h"

namespace tarvik {

bool LinuxDragEdgeZone::pointerInZone(double) const
{
    return false;
}

} // namespace tarvik
