#pragma once

#include "platform/drag_edge_zone.h"

namespace tarvik {

// Linux desktops take no drags at the top edge of the screen, so there is nothing to keep
// them from: the zone stays empty.
class LinuxDragEdgeZone final : public DragEdgeZone {
public:
    bool pointerInZone(double margin) const override;
};

} // namespace tarvik
