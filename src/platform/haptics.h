#pragma once

namespace tarvik {

// Trackpad haptic feedback. Only the level-change pattern, performed now, is ever used.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void performLevelChange() = 0;
};

} // namespace tarvik
