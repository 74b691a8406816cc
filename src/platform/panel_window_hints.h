#pragma once

class QWindow;

namespace tarvik {

// Makes a window a panel for the window manager: no frame, above other windows, on every
// workspace, absent from taskbars, pagers and window switchers, never focused unless a
// FocusBackend claims the keyboard for it.
class PanelWindowHints {
public:
    virtual ~PanelWindowHints() = default;

    // Call before the window is created or shown; the hints are renewed at every later
    // show, since window managers drop some of them when a window is hidden.
    virtual void apply(QWindow* window) = 0;
};

} // namespace tarvik
