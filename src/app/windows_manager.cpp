/*
 * Keeps one display kit for each screen, with its panel and its state, and owns the services those
 * panels share. `start()` records the screens, builds the kits and then starts what looks at them:
 * the file-drag monitor, the tray's rename hold, the dynamic-range setting and the level
 * indicators. A real change of screens discards all kits and builds new ones after a delay, so
 * kits and their states are not to be held across it. The settings, note and what's-new windows
 * are made on first use and kept apart from the kits.
 */
#include "windows_manager.h"

#include "app/display_kit.h"
#include "app/force_focusable_window.h"
#include "app/panel_assembly.h"
#include "app/panel_focus_rules.h"
#include "app/qml_engine.h"
#include "app/shared_instances.h"
#include "app/utilities.h"
#include "app/windows/expanded_note_window.h"
#include "hud/hud_side_effects.h"
#include "hud/volume_and_brightness_listener.h"
#include "notch/interaction/current_wallpaper_manager.h"
#include "notch/interaction/drag_edge_shield.h"
#include "ui-kit/frame_pump.h"
#include "notch/interaction/hover_shield.h"
#include "panel/haptic_feedback.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "platform/audio_output.h"
#include "platform/custom_gif.h"
#include "platform/file_ops.h"
#include "platform/drag_pasteboard.h"
#include "platform/focus_backend.h"
#include "platform/input_region.h"
#include "platform/linux/x11/x11_pointer_barrier.h"
#include "platform/pointer_location.h"
#include "platform/services.h"
#include "platform/start_up_trace.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_inner_path.h"
#include "settings-model/settings_keys.h"
#include "settings-window/settings_window.h"
#include "tray/file_drag_approach_monitor.h"
#include "tray/tray.h"
#include "tray/tray_rules.h"
#include "ui-kit/assets.h"
#include "updates/changelog_window.h"
#include "updates/welkor_manager.h"
#include "widgets/calendar/calendar_helpers.h"
#include "widgets/calendar/calendar_manager.h"
#include "widgets/notes/expanded_note_manager.h"
#include "widgets/todo-mirror-shortcuts/camera_manager.h"
#include "widgets/todo-mirror-shortcuts/shortcuts_manager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QRandomGenerator>
#include <QScreen>

#include <cmath>

namespace tarvik {

namespace {
constexpr double kRebuildDelay = 1.0;
constexpr int kPanelHeight = 500;
// Notch width per point-per-inch of the screen.
constexpr double kNotchWidthPerPpi = 1.44313723;

Qt::MouseButtons systemPressedButtons()
{
    // Without a focus backend this reports no button held.
    const FocusBackend* focus = Services::current().focusBackend;
    return focus ? focus->pressedButtons() : Qt::MouseButtons();
}

std::unique_ptr<FileDragApproachMonitor> makeFileDragApproachMonitor(Scheduler& scheduler, const PointerLocation& cursor,
                                                                     DragEdgeShield* shield)
{
    FileDragApproachMonitor::Collaborators c;
    c.scheduler = &scheduler;
    c.pasteboard = Services::current().dragPasteboard;
    c.input = Services::current().inputMonitor;
    c.pointer = &cursor;
    // Two views of the mouse: this one asks the platform backend, while `ownLeftButtonDown` below
    // asks Qt what it has recorded for this program.
    c.pressedButtons = systemPressedButtons;
    c.ownLeftButtonDown = [] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; };
    // The monitor keeps these callbacks, so they hold the shield weakly and do nothing once it is
    // gone.
    const QPointer<DragEdgeShield> weakShield(shield);
    c.armEdgeShield = [weakShield](const FileDragApproachMonitor::Target& target, const QRectF& outline) {
        if (!weakShield)
            return;
        const ScreenInfo& screen = target.screen;
        const auto band = DragEdgeBand::over(outline, screen.frame, screen.visibleFrame, screen.topInset);
        weakShield->arm(band.minX, band.maxX, band.screenTop, band.floorY);
    };
    c.disarmEdgeShield = [weakShield] {
        if (weakShield)
            weakShield->disarm();
    };
    return std::make_unique<FileDragApproachMonitor>(std::move(c));
}
} // namespace

WindowsManager::DisplayKit::DisplayKit() = default;
WindowsManager::DisplayKit::~DisplayKit() = default;

WindowsManager& WindowsManager::shared()
{
    // Allocated once and not destroyed here, so no static destructor tears panels down while the
    // program's other globals are going away.
    static auto* instance = new WindowsManager;
    return *instance;
}

WindowsManager::WindowsManager(QObject* parent) : WindowsManager(NoStart{}, parent)
{
    // The delegated constructor has finished by now, so `start()` finds every member and `panels_`
    // in place.
    start();
}

// Wires the members without building a panel or listening to anything; that is left to `start()`.
// The initialisers depend on each other: the shields need `cursor_`, `dragEdgeShield_` also needs
// `pointerBarrier_`, and the drag monitor needs `dragEdgeShield_`. Members are initialised in the
// order the class declares them, not in the order of this list, so moving a declaration can break
// this.
WindowsManager::WindowsManager(NoStart, QObject* parent)
    : QObject(parent),
      screens_(*Services::current().screens),
      scheduler_(scheduler()),
      haptics_(std::make_unique<HapticFeedback>(Services::current().haptics, userDefaults())),
      cursor_(std::make_unique<CursorPointerLocation>()),
      hoverShield_(std::make_unique<HoverShield>(scheduler_, *cursor_, &screens_, Services::current().inputMonitor)),
      pointerBarrier_(std::make_unique<x11::X11PointerBarrier>()),
      dragEdgeShield_(std::make_unique<DragEdgeShield>(scheduler_, *cursor_, pointerBarrier_.get(), systemPressedButtons)),
      updateWindowsWorkItem_(&scheduler_),
      expandedNoteManager_(std::make_unique<ExpandedNoteManager>()),
      welkorManager_(std::make_unique<WelkorManager>(Services::current().updater)),
      fileDragApproachMonitor_(makeFileDragApproachMonitor(scheduler_, *cursor_, dragEdgeShield_.get()))
{
    // Plain pointers into members of this object: the assembly borrows them, and they have to
    // outlive it.
    PanelAssembly::Shared shared;
    shared.scheduler = &scheduler_;
    shared.screens = &screens_;
    shared.haptics = haptics_.get();
    shared.cursor = cursor_.get();
    shared.hoverShield = hoverShield_.get();
    shared.dragEdgeShield = dragEdgeShield_.get();
    shared.expandedNoteManager = expandedNoteManager_.get();
    shared.welkorManager = welkorManager_.get();
    panels_ = std::make_unique<PanelAssembly>(*this, shared);
}

WindowsManager::~WindowsManager()
{
    // Stopped first, because its targets carry raw pointers to the kits' states. After that each
    // panel goes before the state it was built with.
    fileDragApproachMonitor_->stop();
    for (auto& kit : displayKits_) {
        tearDownPanel(*kit);
        kit->tarvik->tearDown();
    }
}

void WindowsManager::start()
{
    connect(&screens_, &ScreenProvider::screenParametersChanged, this, &WindowsManager::screenDidChange);
    // The baseline for later screen signals, taken together with the first build so that a signal
    // without a real change causes no rebuild.
    recordScreenConfigurations();
    rebuildDisplayKits();

    QPointer<WindowsManager> self(this);
    expandedNoteManager_->openWindow = [self](Note* note, const QUuid& displayKitId, bool isCodeMode) {
        if (self)
            self->openExpandedNoteWindow(note, displayKitId, isCodeMode);
    };
    // Evaluated when the monitor asks, so it sees the current kits after a rebuild and the current
    // setting. A kit without a notch, which has a height of 0, counts only if the setting allows
    // every screen.
    fileDragApproachMonitor_->targetsProvider = [self] {
        QList<FileDragApproachMonitor::Target> targets;
        if (!self)
            return targets;
        const bool everyScreen = generalSettingsKey().read(userDefaults()).enableOnNonNotchScreens;
        for (const auto& kit : self->displayKits_)
            if (kit->notchSize.height() != 0 || everyScreen)
                targets.append({kit->screen, kit->notchSize, kit->tarvik.get()});
        return targets;
    };
    fileDragApproachMonitor_->start();

    // The tray loads at launch, so a kept tray answers the first hover.
    Tray* tray = PanelEnvironment::defaultEnvironment().tray();
    connect(tray, &Tray::renameClaimChanged, this, [self](bool claimed) {
        if (!self)
            return;
        // Filled side by side: index `i` means the same panel in both lists, which is how the
        // chosen index finds its window. Hidden panels enter neither.
        std::vector<ForceFocusableWindow*> panels;
        std::vector<tray_rules::PanelFacts> facts;
        const QPointF pointer = self->screens_.cursorPosition();
        const auto main = self->screens_.mainScreen();
        for (const auto& kit : self->displayKits_) {
            if (!kit->window || !kit->window->isVisible())
                continue;
            panels.push_back(kit->window.get());
            // Two facts for the choice: whether the pointer is on this screen, and whether it is
            // the main one. With no main screen known, a kit that has no `QScreen` stands in for
            // it.
            facts.push_back({kit->screen.frame.contains(pointer.toPoint()),
                             main ? main->key == kit->screen.key : kit->screen.screen == nullptr});
        }
        const auto target = tray_rules::renameClaimTarget(facts);
        // Goes through all the visible panels, so at most one holds the keyboard and a hold left
        // on another is let go. When the claim ends, every one of them releases.
        for (std::size_t i = 0; i < panels.size(); ++i) {
            if (claimed && target == i)
                panels[i]->holdKey(ForceFocusableWindow::kTrayRenameHold);
            else
                panels[i]->releaseKeyHold(ForceFocusableWindow::kTrayRenameHold);
        }
    });

    followEdr();
    startHud();
}

void WindowsManager::panelDrawn()
{
    // The first call finds false and emits; later calls, from other panels or after a rebuild,
    // find true and return.
    if (std::exchange(panelDrawn_, true))
        return;
    Q_EMIT firstPanelDrawn();
}

void WindowsManager::startHud()
{
    const Services& services = Services::current();
    // Both services are needed; if either is missing, `hud_` stays empty and no level is shown by
    // this path.
    if (!services.audioOutput || !services.backlight)
        return;
    // The key path shows each level through the window manager only, so a screen rebuild
    // leaves it nothing stale to write to.
    QPointer<WindowsManager> self(this);
    hud_ = std::make_unique<HudSideEffects>(
        VolumeAndBrightnessListener::shared(), *services.audioOutput, *services.backlight, scheduler_, userDefaults(),
        [self](IndicatorKeyPath::Kind kind, double value, bool allScreens) {
            if (!self)
                return;
            // Any kind other than volume is shown as brightness, so a new kind needs a case of its
            // own here.
            const Indicator indicator(
                kind == IndicatorKeyPath::Kind::volume ? Indicator::Kind::volume : Indicator::Kind::brightness, value);
            self->routeIndicator(indicator, allScreens, AnimationSpec::of(Spring{0.3, 0.7}));
        });
    hud_->configure();
}

// The height is the screen's top inset and the width follows its density: 100 points per inch give
// about 144.3. An inset of zero or one that is not finite gives an empty size, which the rest of
// this class reads as "no notch".
QSizeF WindowsManager::notchSize(const ScreenInfo& screen)
{
    const double top = screen.topInset;
    if (top == 0 || !std::isfinite(top))
        return {0, 0};
    return {screen.pointsPerInch().x() * kNotchWidthPerPpi, top};
}

// ---- screen changes ---------------------------------------------------------------------

void WindowsManager::screenDidChange()
{
    // The signal can also come when nothing that matters has changed; only a difference from the
    // recorded configuration leads to a rebuild.
    if (screenConfigurationChanged())
        scheduleDisplayRebuild();
}

bool WindowsManager::screenConfigurationChanged()
{
    return screenConfigurations_.changedTo(screens_.screens());
}

void WindowsManager::recordScreenConfigurations()
{
    screenConfigurations_.record(screens_.screens());
}

void WindowsManager::scheduleDisplayRebuild()
{
    updateWindowsWorkItem_.schedule(kRebuildDelay, this, [this] { rebuildDisplayKits(); });
}

// Replaces all kits, including those of screens that stayed. Each panel is torn down before its
// state, and the old kits are destroyed before new ones are made, so two panels never share a
// screen. The signal comes last, when the list is complete.
void WindowsManager::rebuildDisplayKits()
{
    for (auto& kit : displayKits_) {
        tearDownPanel(*kit);
        kit->tarvik->tearDown();
    }
    displayKits_.clear();
    for (const ScreenInfo& screen : screens_.screens())
        displayKits_.push_back(makeDisplayKit(screen));
    Q_EMIT displayKitsRebuilt();
}

std::unique_ptr<WindowsManager::DisplayKit> WindowsManager::makeDisplayKit(const ScreenInfo& screen)
{
    auto kit = std::make_unique<DisplayKit>();
    // A fresh id on each build: one remembered from before a rebuild matches no kit any more, and
    // `openExpandedNoteWindow` then opens without a given screen.
    kit->id = QUuid::createUuid();
    kit->screen = screen;
    kit->notchSize = notchSize(screen);
    // The state has to exist before `buildPanel`, which receives the kit with its screen, notch
    // size and state filled in.
    kit->tarvik = std::make_unique<TarvikState>(scheduler_, userDefaults(), haptics_.get());
    buildPanel(*kit);
    return kit;
}

QRect WindowsManager::panelFrame(const ScreenInfo& screen)
{
    // Full width, 500 pt high, its top edge one point above the screen's top.
    return QRect(screen.frame.x(), screen.frame.y() - 1, screen.frame.width(), kPanelHeight);
}

// Makes the engine on the first call and sets it up exactly once. Panels, note windows and the
// what's-new window share it, so it has to outlive them.
QQmlEngine& WindowsManager::qmlEngine()
{
    if (!qmlEngine_) {
        start_up_trace::mark("before the QML engine");
        qmlEngine_ = std::make_unique<QQmlEngine>();
        setUpQmlEngine(*qmlEngine_);
        start_up_trace::mark("QML engine made");
    }
    return *qmlEngine_;
}

void WindowsManager::buildPanel(DisplayKit& kit)
{
    // The current dynamic-range wish is passed in because `followEdr` reacts only to a change; a
    // panel made in a rebuild would otherwise miss a setting that has long been on.
    panels_->build(kit, qmlEngine(), edrWantedNow());
}

NotchViewController::Collaborators WindowsManager::compositionFor(const DisplayKit& kit, NotchViewModel& model)
{
    return panels_->composition().collaboratorsFor(kit, model);
}

void WindowsManager::tearDownPanel(DisplayKit& kit)
{
    panels_->tearDown(kit);
}


void WindowsManager::applyPanelEdr(DisplayKit& kit, bool on)
{
    if (kit.window)
        kit.window->applyEDR(on);
}

// ---- indicator and settings -------------------------------------------------------------

void WindowsManager::routeIndicator(const std::optional<Indicator>& indicator, bool allScreens)
{
    routeIndicator(indicator, allScreens, AnimationSpec{});
}

// Shows the indicator on every kit, or only on the kit of the main screen. With no main screen, or
// none of the kits matching it, nothing is shown. An empty indicator is passed on to the state
// like any other.
void WindowsManager::routeIndicator(const std::optional<Indicator>& indicator, bool allScreens,
                                    const AnimationSpec& animation)
{
    auto show = [&](TarvikState& state) {
        state.withAnimation(animation, [&] { state.setIndicator(indicator); });
    };
    if (allScreens) {
        for (const auto& kit : displayKits_)
            show(*kit->tarvik);
        return;
    }
    const std::optional<ScreenInfo> main = screens_.mainScreen();
    if (!main)
        return;
    for (const auto& kit : displayKits_) {
        // Compared by key, not by position in the list or by `QScreen` pointer.
        if (kit->screen.key == main->key) {
            show(*kit->tarvik);
            return;
        }
    }
}

// Opens the settings at once, unless the panel is in widget editing: then editing ends first,
// animated, and the window follows after a delay.
void WindowsManager::showSettings(TarvikState* state, const QString& pane, QScreen* screen)
{
    // The screen may be unplugged during the delay; the guarded pointer then turns null instead of
    // dangling.
    QPointer<QScreen> weakScreen(screen);
    if (!state || !state->isEditing()) {
        openSettings(pane, weakScreen);
        return;
    }
    // Waits 0.75 with the translucent look and 0.45 without it, leaving the closing animation time
    // to play before the window appears.
    const double delay = generalSettingsKey().read(userDefaults()).transluscent ? 0.75 : 0.45;
    state->withAnimation(PanelFocusRules::closeAnimation(), [state] { state->endWidgetEditing(); });
    QPointer<WindowsManager> self(this);
    scheduler_.after(delay, this, [self, pane, weakScreen] {
        if (self)
            self->openSettings(pane, weakScreen);
    });
}

void WindowsManager::openSettings(const QString& pane, QScreen* screen)
{
    Q_EMIT settingsRequested(pane);
    ensureSettingsWindowController().open(pane, screen);
}

// ---- settings window --------------------------------------------------------------------

SettingsWindow& WindowsManager::ensureSettingsWindowController()
{
    // Made once; later calls return the same object, so the dependencies below are read a single
    // time and anything that can change is passed as a callback.
    if (settingsWindow_)
        return *settingsWindow_;
    SettingsWindow::Deps deps;
    deps.defaults = Services::current().defaults;
    deps.presence = Services::current().appPresence;
    deps.scheduler = &scheduler_;
    deps.lockedOutlines = [this](QScreen* screen) {
        QList<QRectF> outlines;
        for (const auto& kit : displayKits_) {
            // No screen means all screens: the filter applies only when one is given. Kits without
            // a locked outline add nothing.
            if (screen && kit->screen.screen != screen)
                continue;
            if (const std::optional<QRectF> outline = kit->tarvik->lockedDragOutline())
                outlines << *outline;
        }
        return outlines;
    };
    // Left or right with equal chance, as -1 or 1.
    deps.randomSide = [] { return QRandomGenerator::global()->bounded(2) == 0 ? -1 : 1; };
    deps.pumps = [](QQuickWindow* window, std::function<void()> tick) {
        return WindowFramePump::create(window, std::move(tick));
    };
    deps.welkorManager = welkorManager_.get();
    deps.loginItem = Services::current().loginItem;
    deps.innerPath = &SettingsInnerPath::shared();
    deps.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    deps.quit = [] { QCoreApplication::exit(0); }; // quit() is refused while a note window is open
    deps.stopHudListener = [] { VolumeAndBrightnessListener::shared().stop(); };
    deps.openCalendarSettings = [] { tarvik::openCalendarSettings(); };
    deps.calendars.available = [] { return sharedCalendarManager().availableCalendars(); };
    deps.calendars.selection = [] {
        QStringList ids;
        for (const CalendarInfo& c : sharedCalendarManager().selectedCalendars())
            ids << c.identifier;
        return ids;
    };
    deps.calendars.commit = [](const QList<CalendarInfo>& chosen) { sharedCalendarManager().setSelectedCalendars(chosen); };
    deps.calendars.reload = [] { sharedCalendarManager().reloadEvents(); };
    // `context` is the receiver, so the connection ends by itself when that object is destroyed.
    deps.calendars.watch = [](QObject* context, std::function<void()> changed) {
        QObject::connect(&sharedCalendarManager(), &CalendarManager::selectedCalendarsChanged, context, changed);
    };
    if (FileOps* files = Services::current().fileOps) {
        // Owned here because the window gets only a plain pointer. Without file operations
        // `customGifs_` is not made and the pointer is left unset.
        customGifs_ = std::make_unique<CustomGifFolder>(*files, CustomGifFolder::standardDataFolder());
        deps.customGifs = customGifs_.get();
    }
    deps.wallpaper = &CurrentWallpaperManager::shared();
    // The settings window is handed the setup function, not the engine that `qmlEngine()` keeps.
    deps.setUpEngine = [](QQmlEngine& engine) { setUpQmlEngine(engine); };
    // Finds a model by name; an unknown name gives null, so a caller has to expect that.
    deps.sharedModel = [](const QString& name) -> QObject* {
        if (name == QLatin1String("shortcuts"))
            return &ShortcutsManager::shared();
        if (name == QLatin1String("cameras"))
            return &defaultCameraManager();
        return nullptr;
    };
    settingsWindow_ = std::make_unique<SettingsWindow>(std::move(deps));
    connect(settingsWindow_.get(), &SettingsWindow::closing, this,
            [this](QWindow* window) { restoreAccessoryPolicy(window); });
    return *settingsWindow_;
}

bool WindowsManager::isSettingsWindowVisible() const
{
    // Asks without creating: a controller not made yet counts as not visible.
    return settingsWindow_ && settingsWindow_->isVisible();
}

void WindowsManager::restoreAccessoryPolicy(QWindow* closing)
{
    // The settings controller takes this decision, so it is made here even if the settings were
    // never opened. It is told about open note windows, which it does not track itself. Note
    // windows call in without a closing window, the settings window with its own.
    ensureSettingsWindowController().restoreAccessoryPolicy(closing, hasExpandedNoteWindow());
}

// ---- expanded-note window ---------------------------------------------------------------

bool WindowsManager::hasExpandedNoteWindow() const
{
    // Any open note window, not only the newest: closing the newer of two keeps the
    // regular policy for the older.
    return noteWindows_ && noteWindows_->openCount() > 0;
}

// Finds the screen of the kit the note was opened from and hands the note to
// `ExpandedNoteWindows`, which is set up on the first call only. The colours are read at that
// moment and stay the same for later notes.
void WindowsManager::openExpandedNoteWindow(Note* note, const QUuid& displayKitId, bool isCodeMode)
{
    if (!noteWindows_) {
        ExpandedNoteWindows::Deps deps;
        deps.engine = &qmlEngine();
        deps.manager = expandedNoteManager_.get();
        deps.viewManager = PanelEnvironment::defaultEnvironment().expandedNoteManager();
        deps.presence = Services::current().appPresence;
        deps.background = assets::color(QStringLiteral("noteBG"));
        deps.text = assets::color(QStringLiteral("nonShockingWhite"));
        deps.animation.clock = &scheduler_;
        deps.animation.engine = &qmlEngine();
        deps.animation.compositing = [](QScreen* screen) {
            InputRegion* region = Services::current().inputRegion;
            // With no input region service this answers false, and the window then shows and
            // closes without a transition.
            return region && region->compositingManagerRunning(screen);
        };
        deps.animation.pumps = [](QQuickWindow* window, std::function<void()> tick) {
            return WindowFramePump::create(window, std::move(tick));
        };
        deps.restoreAccessoryPolicy = [this] { restoreAccessoryPolicy(); };
        noteWindows_ = std::make_unique<ExpandedNoteWindows>(std::move(deps));
    }
    QScreen* screen = nullptr;
    for (const auto& kit : displayKits_)
        if (kit->id == displayKitId) {
            // The panel's own window knows where it is now; the recorded screen is used only when
            // the kit has no window. If no kit matches, the screen stays null, which means the
            // primary one.
            screen = kit->window ? kit->window->screen() : kit->screen.screen;
            break;
        }
    noteWindows_->open(note, screen, isCodeMode);
}

// ---- what's-new window ------------------------------------------------------------------

void WindowsManager::showChangelog()
{
    if (!changelogViewWindow_) {
        ChangelogWindow::Deps deps;
        deps.engine = &qmlEngine();
        // Evaluated when called, so the height follows the main screen of that moment; no main
        // screen gives no height.
        deps.availableHeight = [this]() -> std::optional<double> {
            const std::optional<ScreenInfo> main = screens_.mainScreen();
            if (!main)
                return std::nullopt;
            return main->visibleFrame.height();
        };
        changelogViewWindow_ = std::make_unique<ChangelogWindow>(std::move(deps));
        // The version is stored once the window has been presented, not when it is asked for. An
        // empty version is stored as "0", so the key never holds an empty string from here.
        connect(changelogViewWindow_.get(), &ChangelogWindow::presented, this, [] {
            const QString running = QCoreApplication::applicationVersion();
            lastVersionNumberKey().write(running.isEmpty() ? QStringLiteral("0") : running, userDefaults());
        });
    }
    changelogViewWindow_->show();
}

QWindow* WindowsManager::notchPanelWindow(const TarvikState* state) const
{
    for (const auto& kit : displayKits_)
        if (state && kit->tarvik.get() == state)
            return kit->window.get();
    return nullptr;
}

// ---- extended dynamic range -------------------------------------------------------------

bool WindowsManager::edrWantedNow()
{
    return edrWanted(generalSettingsKey().read(userDefaults()).transluscent, introKey().read(userDefaults()));
}

void WindowsManager::applyEDR(bool enabled)
{
    // The wish is common to all screens, but a panel gets it only where the headroom is above 1: a
    // screen at exactly 1.0 stays off.
    for (const auto& kit : displayKits_)
        applyPanelEdr(*kit, enabled && kit->screen.edrHeadroom > 1.0);
}

void WindowsManager::followEdr()
{
    // Taken before observing, so the first callback has a value to compare with.
    lastEdr_ = edrWantedNow();
    edrObservation_ = std::make_unique<QObject>();
    followAny(
        {generalSettingsKey().name(), introKey().name()}, edrObservation_.get(),
        [this] {
            const bool current = edrWantedNow();
            // The general settings key holds other settings too, so many callbacks change nothing
            // here; panels are touched only when the combined answer flips.
            if (current != lastEdr_) {
                lastEdr_ = current;
                applyEDR(current);
            }
        },
        false, userDefaults());
}

// ---- menus ------------------------------------------------------------------------------

void WindowsManager::menuDidBeginTracking()
{
    // Takes effect at once; only the clearing in `menuDidEndTracking` is put off by a turn.
    isTrackingContextMenu_ = true;
}

void WindowsManager::menuDidEndTracking()
{
    // One more turn, so the click that closed the menu is not taken as an outside click.
    QPointer<WindowsManager> self(this);
    scheduler_.after(0, this, [self] {
        if (self)
            self->isTrackingContextMenu_ = false;
    });
}

} // namespace tarvik
