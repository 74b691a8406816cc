#pragma once

namespace tarvik {

// Trackpad haptic feedback, performed now: the level-change pattern, and the alignment
// pattern of a glass button that engages.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void performLevelChange() = 0;
    virtual void performAlignment() = 0;
};

} // namespace tarvik
