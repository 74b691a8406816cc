#pragma once

#include "platform/panel_window_hints.h"

namespace tarvik::x11 {

// EWMH hints for panels. The window type is _NET_WM_WINDOW_TYPE_DOCK: window managers keep
// docks above normal windows, on every workspace, undecorated and out of window switchers,
// and do not focus them on click, yet still let one take the keyboard when it asks. A
// NOTIFICATION window is meant to be override-redirect and some window managers place,
// stack or time it out as a popup of their own.
class X11PanelWindowHints final : public PanelWindowHints {
public:
    void apply(QWindow* window) override;
};

} // namespace tarvik::x11
