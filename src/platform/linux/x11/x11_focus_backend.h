#pragma once

#include "platform/focus_backend.h"

namespace tarvik::x11 {

// Focus through the window manager (_NET_ACTIVE_WINDOW) when one handles it, otherwise
// through the X input focus directly.
class X11FocusBackend final : public FocusBackend {
public:
    void claimKey(QWindow* window) override;
    void handBack(QWindow* window) override;
    bool isKey(const QWindow* window) const override;
    Qt::MouseButtons pressedButtons() const override;
};

} // namespace tarvik::x11
