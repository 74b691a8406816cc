#pragma once

namespace tarvik {

// The strip along the top edge of the screen where system drags are kept from being taken
// by the desktop. Drop views ask whether the pointer is in it.
class DragEdgeZone {
public:
    virtual ~DragEdgeZone() = default;
    // Whether the pointer is inside the zone grown by `margin` points; false while there
    // is no zone.
    virtual bool pointerInZone(double margin) const = 0;
};

} // namespace tarvik
