#pragma once

#include "app/windows_manager.h"

#include <QPointer>

class QQuickItem;

namespace tarvik {

class ForceFocusableWindow;
class PanelEnvironment;
class PanelFocusRules;
class PanelPointerWiring;

// One screen's panel: its window hosting the root view, the screen's notch state, the
// notch size measured there, and the rules that close the panel when the user works
// elsewhere.
struct WindowsManager::DisplayKit {
    QUuid id;
    ScreenInfo screen;
    QSizeF notchSize;
    std::unique_ptr<TarvikState> tarvik;
    std::unique_ptr<PanelEnvironment> environment;
    std::unique_ptr<ForceFocusableWindow> window;
    std::unique_ptr<PanelFocusRules> focusRules;
    QPointer<QQuickItem> rootView;
    // Owned by the window; lets go of the pointer model when the panel goes away.
    QPointer<PanelPointerWiring> pointerWiring;

    DisplayKit();
    ~DisplayKit();
};

} // namespace tarvik
