#pragma once

#include "app/panel_composition.h"
#include "app/windows_manager.h"

class QQmlEngine;

namespace tarvik {

class DragEdgeShield;
class ExpandedNoteManager;
class HapticFeedback;
class HoverShield;
class NotchSideEffects;
class NotchViewModel;
class PanelEnvironment;
class PointerLocation;
class WelkorManager;

// Builds one screen's panel into its display kit and takes it down again: the panel's
// environment, its window, its pointer model and root view, the focus rules, the pointer
// wiring and the side effects, joined to the shared parts the manager keeps.
class PanelAssembly {
public:
    // What every panel shares; the manager keeps them alive longer than any panel.
    struct Shared {
        Scheduler* scheduler = nullptr;
        ScreenProvider* screens = nullptr;
        HapticFeedback* haptics = nullptr;
        PointerLocation* cursor = nullptr;
        HoverShield* hoverShield = nullptr;
        DragEdgeShield* dragEdgeShield = nullptr;
        ExpandedNoteManager* expandedNoteManager = nullptr;
        WelkorManager* welkorManager = nullptr;
    };

    PanelAssembly(WindowsManager& manager, const Shared& shared);

    const PanelComposition& composition() const { return composition_; }

    // Builds `kit`'s panel with `engine` and shows it, in extended dynamic range when
    // `edrWanted` and its screen can.
    void build(WindowsManager::DisplayKit& kit, QQmlEngine& engine, bool edrWanted);
    void tearDown(WindowsManager::DisplayKit& kit);

private:
    void makeEnvironment(WindowsManager::DisplayKit& kit);
    void makeWindow(WindowsManager::DisplayKit& kit);
    NotchViewModel* makePointerModel();
    void makeFocusRules(WindowsManager::DisplayKit& kit);
    NotchSideEffects* makeSideEffects(WindowsManager::DisplayKit& kit, NotchViewModel& model, PanelEnvironment& content);

    WindowsManager& manager_;
    Shared shared_;
    PanelComposition composition_;
};

} // namespace tarvik
