#pragma once

#include "app/windows_manager.h"
#include "notch/view/notch_view_controller.h"

#include <QPointer>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace tarvik {

class NotchPanelBridge;
class NotchPointerGestures;
class NotchViewModel;
class PanelEnvironment;
class RootViewLogic;
class ScreenProvider;

// A panel's composition: what its controller reads beyond the panel's environment, the
// root view built with the objects it binds to, and the process-wide state the
// controller follows.
class PanelComposition {
public:
    // What the root view is handed when it is made.
    struct RootViewParts {
        RootViewLogic* logic = nullptr;
        PanelEnvironment* notchEnvironment = nullptr;
        NotchPointerGestures* gestures = nullptr;
        NotchPanelBridge* bridge = nullptr;
    };

    PanelComposition(Scheduler& scheduler, ScreenProvider& screens);

    NotchViewController::Collaborators collaboratorsFor(const WindowsManager::DisplayKit& kit,
                                                        NotchViewModel& model) const;
    // Makes the root view filling `window`; none (with a warning) when it cannot be built.
    QQuickItem* createRootView(QQmlEngine& engine, QQuickWindow& window, const RootViewParts& parts) const;
    // Recomputes `controller` when the live activities, the reduced-motion switch or the
    // screens' full-screen state change.
    static void followSharedState(NotchViewController* controller);
    // Whether the live activities that may be shown hold any, and the media one.
    static bool anyLiveActivity();
    static bool mediaActivity();

private:
    Scheduler& scheduler_;
    QPointer<ScreenProvider> screens_;
};

} // namespace tarvik
