#pragma once

namespace tarvik {

// Control of the desktop's own volume and brightness overlay. The operations may block
// and are called off the GUI thread, except `restore()` at quit.
class SystemHud {
public:
    virtual ~SystemHud() = default;
    virtual bool isSupported() const = 0;
    // Keeps the desktop's overlay from showing.
    virtual void suppress() = 0;
    // Brings the desktop's overlay back.
    virtual void restore() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace tarvik
