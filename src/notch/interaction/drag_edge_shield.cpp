#include "drag_edge_shield.h"

namespace tarvik {

DragEdgeShield& DragEdgeShield::shared()
{
    static auto* instance = new DragEdgeShield;
    return *instance;
}

bool DragEdgeShield::isPointerInZone(double) const
{
    // The shield starts disabled and without a zone, and nothing arms it yet.
    return false;
}

} // namespace tarvik
