#pragma once

namespace tarvik {

// A horizontal line the pointer may cross only downward, so a drag cannot climb past it.
class PointerBarrier {
public:
    virtual ~PointerBarrier() = default;
    // Puts the line at `y` from `minX` to `maxX` (global logical coordinates, y down) in
    // place of any line raised before. Answers whether it stands.
    virtual bool raise(double minX, double maxX, double y) = 0;
    // Takes the line away; nothing when none stands.
    virtual void lower() = 0;
};

} // namespace tarvik
