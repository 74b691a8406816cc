#pragma once

namespace tarvik {

// Control of the desktop's own volume and brightness overlay.
class SystemHud {
public:
    virtual ~SystemHud() = default;
    virtual bool isSupported() const = 0;
    // Brings the desktop's overlay back (called once at quit).
    virtual void restore() = 0;
};

} // namespace tarvik
