#pragma once

#include "app/screen_configurations.h"
#include "notch/view/notch_view_controller.h"
#include "platform/scheduler.h"
#include "platform/screen_provider.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QQmlEngine;
class QScreen;
class QWindow;

namespace tarvik {

struct AnimationSpec;
class ChangelogWindow;
class CustomGifFolder;
class ExpandedNoteManager;
class ExpandedNoteWindows;
class HudSideEffects;
class FileDragApproachMonitor;
class HapticFeedback;
class HoverShield;
class DragEdgeShield;
class PointerBarrier;
class PointerLocation;
class Indicator;
class NotchViewModel;
class PanelAssembly;
class SettingsWindow;
class Note;
class TarvikState;
class WelkorManager;

// The process-wide owner of the program's windows: one display kit (panel, state, root
// view and the observers that close the panel) per screen, rebuilt when the screens
// really change; what goes to every panel (indicators, settings, note windows, dynamic
// range) goes through it. Each panel is built by its assembly.
class WindowsManager : public QObject {
    Q_OBJECT
public:
    struct DisplayKit;

    static WindowsManager& shared();

    // Builds the first set of kits at once, as at start-up.
    explicit WindowsManager(QObject* parent = nullptr);
    ~WindowsManager() override;

    const std::vector<std::unique_ptr<DisplayKit>>& displayKits() const { return displayKits_; }

    // The camera notch of a screen in points; (0, 0) on a screen without one.
    static QSizeF notchSize(const ScreenInfo& screen);

    // Where a screen's panel lies: the screen's full width, at its top.
    static QRect panelFrame(const ScreenInfo& screen);

    // Screen changes.
    void screenDidChange();
    bool screenConfigurationChanged();
    void recordScreenConfigurations();
    void scheduleDisplayRebuild();
    void rebuildDisplayKits();

    // Shows (or clears) the volume or brightness indicator on every screen or the main one.
    void routeIndicator(const std::optional<Indicator>& indicator, bool allScreens);
    void routeIndicator(const std::optional<Indicator>& indicator, bool allScreens, const AnimationSpec& animation);
    // Opens the settings window; while widgets are edited on `state`, ends editing first.
    void showSettings(TarvikState* state, const QString& pane, QScreen* screen);

    void applyEDR(bool enabled);

    // Reloads the calendar's events; set by the composition root (none: nothing).
    std::function<void()> reloadCalendar;

    // Menus of our own report their tracking; the dismissal rules wait meanwhile.
    bool isTrackingContextMenu() const { return isTrackingContextMenu_; }
    void menuDidBeginTracking();
    void menuDidEndTracking();

    // Opens the settings window at `pane` (default pane when empty) on `screen`.
    virtual void openSettings(const QString& pane = {}, QScreen* screen = nullptr);
    virtual bool isSettingsWindowVisible() const;
    // The settings window, made on first use.
    SettingsWindow& ensureSettingsWindowController();
    // Back to the accessory policy unless a window of ours still needs the regular one.
    void restoreAccessoryPolicy(QWindow* closing = nullptr);
    virtual bool hasExpandedNoteWindow() const;
    // Opens a note in its own window on the screen of the kit that asked (the primary
    // screen when no kit has that id).
    void openExpandedNoteWindow(Note* note, const QUuid& displayKitId, bool isCodeMode);
    const ExpandedNoteWindows* expandedNoteWindows() const { return noteWindows_.get(); }
    // The panel window of the kit holding `state`; none when no current kit holds it.
    QWindow* notchPanelWindow(const TarvikState* state) const;

    // The what's-new window: opened, or raised when it is open. Once its first frame is on
    // screen the running version counts as seen.
    void showChangelog();
    const ChangelogWindow* changelogViewWindow() const { return changelogViewWindow_.get(); }

    // Whether any panel has put a frame on screen yet; `firstPanelDrawn` says when, once.
    bool hasDrawnPanel() const { return panelDrawn_; }
    // Called by a panel at each of its first frames.
    void panelDrawn();

    ExpandedNoteManager& expandedNoteManager() const { return *expandedNoteManager_; }
    WelkorManager& welkorManager() const { return *welkorManager_; }
    FileDragApproachMonitor& fileDragApproachMonitor() const { return *fileDragApproachMonitor_; }

Q_SIGNALS:
    void settingsRequested(const QString& pane);
    void displayKitsRebuilt();
    // The first frame of the first panel is on screen: work that start-up put off may run.
    void firstPanelDrawn();

protected:
    // Creation without the start-up steps, for subclasses that build panels their own way.
    struct NoStart {};
    WindowsManager(NoStart, QObject* parent);
    void start();

    // Builds one screen's panel into `kit` (its window, environment and focus rules).
    virtual void buildPanel(DisplayKit& kit);
    virtual void tearDownPanel(DisplayKit& kit);
    // Switches one panel's extended dynamic range.
    virtual void applyPanelEdr(DisplayKit& kit, bool on);
    // What a panel's composition reads beyond its environment.
    NotchViewController::Collaborators compositionFor(const DisplayKit& kit, NotchViewModel& model);

private:
    std::unique_ptr<DisplayKit> makeDisplayKit(const ScreenInfo& screen);
    void startHud();
    // The engine of every panel and note window, made on first use.
    QQmlEngine& qmlEngine();
    void followEdr();
    static bool edrWantedNow();

    ScreenProvider& screens_;
    Scheduler& scheduler_;
    // Before the kits: their states, actions and pointer models use these until they are gone.
    std::unique_ptr<HapticFeedback> haptics_;
    std::unique_ptr<PointerLocation> cursor_;
    std::unique_ptr<HoverShield> hoverShield_;
    std::unique_ptr<PointerBarrier> pointerBarrier_;
    std::unique_ptr<DragEdgeShield> dragEdgeShield_;
    std::vector<std::unique_ptr<DisplayKit>> displayKits_;
    ScreenConfigurations screenConfigurations_;
    Debouncer updateWindowsWorkItem_;
    bool isTrackingContextMenu_ = false;
    bool lastEdr_ = false;
    bool panelDrawn_ = false;
    std::unique_ptr<ExpandedNoteManager> expandedNoteManager_;
    std::unique_ptr<WelkorManager> welkorManager_;
    std::unique_ptr<FileDragApproachMonitor> fileDragApproachMonitor_;
    std::unique_ptr<QObject> edrObservation_;
    std::unique_ptr<QQmlEngine> qmlEngine_;
    // Outlives the settings window, whose panes copy into it off the GUI thread.
    std::unique_ptr<CustomGifFolder> customGifs_;
    std::unique_ptr<SettingsWindow> settingsWindow_;
    std::unique_ptr<ExpandedNoteWindows> noteWindows_;
    std::unique_ptr<ChangelogWindow> changelogViewWindow_;
    std::unique_ptr<HudSideEffects> hud_;
    // Builds and tears down the kits with the parts above, while the manager lives.
    std::unique_ptr<PanelAssembly> panels_;
};

} // namespace tarvik
