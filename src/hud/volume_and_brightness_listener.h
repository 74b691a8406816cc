#pragma once

namespace tarvik {

// The media, volume and brightness key listener.
class VolumeAndBrightnessListener {
public:
    // Brings back the desktop's own volume and brightness overlay (once, at quit).
    static void restoreSystemHUD();
};

} // namespace tarvik
