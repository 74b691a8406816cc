#pragma once

#include "app/windows_manager.h"

#include <QObject>
#include <QPointer>

class QQuickItem;

namespace tarvik {

class ForceFocusableWindow;
class NotchActions;
class NotchPanelBridge;
class NotchPointerGestures;
class NotchScrollGestures;
class NotchViewController;
class PanelDrawnArea;
class NotchViewModel;
class PanelEnvironment;
class PanelFocusRules;
class Scheduler;
class TarvikState;

// Joins one panel's pointer model to its window, state and notch view: the hover and
// click-through handlers, the window's click area, the notch's actions with the content
// environment that carries them, the pointer and scroll gestures, and the input item on
// the notch that feeds them. Lives as long as the panel's window.
class PanelPointerWiring : public QObject {
    Q_OBJECT
public:
    // Made before the panel's root view, which is handed the bridge, the gestures and the
    // content environment; `kit` already holds its window, state, environment and focus rules.
    PanelPointerWiring(WindowsManager& manager, WindowsManager::DisplayKit& kit, NotchViewModel& model,
                       Scheduler& scheduler, HapticFeedback* haptics);

    NotchPanelBridge* bridge() const { return bridge_; }
    NotchPointerGestures* gestures() const { return gestures_; }
    // The notch content's environment: the panel's, with the notch's actions.
    PanelEnvironment* notchEnvironment() const { return content_; }

    // Puts the input item on the notch of the built root view; `controller` (may be none)
    // takes its clicks and presses and gives the closed bead's footprint.
    void attachNotch(QQuickItem* root, NotchViewController* controller, PanelDrawnArea* drawn = nullptr);
    // Lets go of the pointer model and of a menu still open as the panel goes away.
    void tearDown();

private:
    void followDisabledState();
    void makePointerGestures(WindowsManager& manager);
    NotchScrollGestures* makeScrollGestures();

    Scheduler& scheduler_;
    QPointer<ForceFocusableWindow> window_;
    QPointer<TarvikState> state_;
    QPointer<PanelEnvironment> env_;
    QPointer<PanelFocusRules> rules_;
    QPointer<NotchViewModel> model_;
    NotchPanelBridge* bridge_ = nullptr;
    NotchActions* actions_ = nullptr;
    PanelEnvironment* content_ = nullptr;
    NotchPointerGestures* gestures_ = nullptr;
};

} // namespace tarvik
