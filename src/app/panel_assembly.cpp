/*
 * Assembles one screen's panel piece by piece inside its display kit, shows it, and later takes it
 * down. The build runs in dependency order: environment, window, pointer model, view logic, focus
 * rules, pointer wiring, root view, side effects and drawn area, where later pieces are given
 * pointers to earlier ones. Callbacks that reach the windows manager hold it weakly and check it
 * first, so a call that comes after it is gone does nothing. Showing the window comes late, once
 * the wiring is in place, and the appear steps follow it.
 */
#include "app/panel_assembly.h"

#include "app/display_kit.h"
#include "app/force_focusable_window.h"
#include "app/notch_drop_wiring.h"
#include "app/notch_panel_bridge.h"
#include "app/panel_drawn_area.h"
#include "app/panel_focus_rules.h"
#include "app/panel_pointer_wiring.h"
#include "app/root_view.h"
#include "app/shared_instances.h"
#include "app/while_alive.h"
#include "media/media_manager.h"
#include "notch/interaction/notch_view_model.h"
#include "notch/view/notch_side_effects.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "platform/focus_backend.h"
#include "platform/haptics.h"
#include "platform/services.h"
#include "platform/start_up_trace.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "updates/welkor_manager.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace tarvik {

PanelAssembly::PanelAssembly(WindowsManager& manager, const Shared& shared)
    : manager_(manager), shared_(shared), composition_(*shared.scheduler, *shared.screens)
{
}

// The kit must already hold its id, screen, notch size and state object, since these are read here
// and the state object is dereferenced without a check. The environment, window, focus rules,
// pointer wiring and root view are written back into the kit.
void PanelAssembly::build(WindowsManager::DisplayKit& kit, QQmlEngine& engine, bool edrWanted)
{
    makeEnvironment(kit);
    start_up_trace::mark("panel environment");
    makeWindow(kit);
    start_up_trace::mark("panel window");
    ForceFocusableWindow* window = kit.window.get();
    NotchViewModel* viewModel = makePointerModel();
    auto* logic = new RootViewLogic(*kit.environment, kit.screen, userDefaults(), viewModel, window,
                                    composition_.collaboratorsFor(kit, *viewModel));
    start_up_trace::mark("panel pointer model and view logic");
    // The focus rules put their text editing callbacks into the environment here, before the root
    // view exists, so QML that asks for them while it is being created already finds them.
    makeFocusRules(kit);

    // The root view binds to the pointer wiring's objects from its first frame.
    auto* pointer = new PanelPointerWiring(manager_, kit, *logic->viewModel(), *shared_.scheduler, shared_.haptics);
    kit.pointerWiring = pointer;
    kit.rootView = composition_.createRootView(
        engine, *window, {logic, pointer->notchEnvironment(), pointer->gestures(), pointer->bridge()});
    PanelComposition::followSharedState(logic->controller());
    NotchSideEffects* effects = makeSideEffects(kit, *logic->viewModel(), *pointer->notchEnvironment());
    wireNotchFileDrop(kit.rootView, *logic->viewModel(), *kit.tarvik, *pointer->notchEnvironment(),
                      *shared_.scheduler, shared_.dragEdgeShield, kit.screen);
    // The drawn area looks its items up by name under the root view, so it can only be made after
    // that view. The wiring takes it in turn, which is why attachNotch comes last of the three.
    auto* drawn = new PanelDrawnArea(*window, kit.rootView, logic->controller(), logic->viewModel());
    pointer->attachNotch(kit.rootView, logic->controller(), drawn);
    // An open menu, the notch's or a widget's: the panel takes the pointer and is shaped to it.
    const QPointer<NotchPanelBridge> bridge(pointer->bridge());
    const QPointer<PanelDrawnArea> weakDrawn(drawn);
    // The environment keeps this callback, so both targets are held weakly and checked one by one.
    // On closing, the drawn area gets null whichever menu was passed, which takes the menu's
    // rectangle out of the window's shape.
    kit.environment->setTrackMenu([bridge, weakDrawn](QQuickItem* menu, bool open) {
        if (weakDrawn)
            weakDrawn->setOpenMenu(open ? menu : nullptr);
        if (bridge)
            bridge->setMenuTracking(open);
    });

    start_up_trace::mark("panel wired");
    // A headroom of exactly 1.0 means nothing brighter than normal white, so the wish alone is not
    // enough: 1.0 gives false, 2.5 gives true.
    window->applyEDR(edrWanted && kit.screen.edrHeadroom > 1.0);
    if (!manager_.hasDrawnPanel()) {
        QPointer<WindowsManager> self(&manager_);
        // Connected before show, so the first frame cannot slip by. Several panels may be built
        // before any has drawn; the check inside lets only the first of them report. With the
        // window as context the call runs on the window's own thread, even when the render thread
        // emits the signal.
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [self] {
            if (!self || self->hasDrawnPanel())
                return;
            start_up_trace::mark("first frame shown");
            start_up_trace::memory("at the first frame");
            self->panelDrawn();
        }, Qt::SingleShotConnection);
    }
    window->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window->raise();
    start_up_trace::mark("panel shown");

    NotchViewModel* model = logic->viewModel();
    model->hover().installPassthroughMonitors();
    model->hover().updateMousePassthrough(true);
    // The view logic may have no controller, in which case this step is skipped and the side
    // effects still appear.
    if (NotchViewController* controller = logic->controller())
        controller->appear();
    effects->appear();
    start_up_trace::mark("panel appeared");
    // Each panel shown asks for the day's events afresh.
    if (manager_.reloadCalendar)
        manager_.reloadCalendar();
}

void PanelAssembly::makeEnvironment(WindowsManager::DisplayKit& kit)
{
    kit.environment = std::make_unique<PanelEnvironment>(&userDefaults(), panelEnvironmentDefaults());
    PanelEnvironment* env = kit.environment.get();
    env->setDisplayKitId(kit.id);
    env->setTarvik(kit.tarvik.get());
    env->setNotchSize(kit.notchSize);
    env->setScreenSize(kit.screen.frame.size());
    followReduceMotion(*env);
    env->setExpandedNoteManager(shared_.expandedNoteManager);
    env->setWelkorManager(shared_.welkorManager);
    QPointer<WindowsManager> self(&manager_);
    // The state and the screen are captured by themselves, not through the kit, so the callbacks
    // do not depend on the kit staying at its address. A screen that has been unplugged reads as
    // null.
    QPointer<TarvikState> state(kit.tarvik.get());
    QPointer<QScreen> screen(kit.screen.screen);
    env->setShowIndicator([self](const std::optional<Indicator>& indicator, bool allScreens) {
        if (self)
            self->routeIndicator(indicator, allScreens);
    });
    // A call without a pane passes an empty string on to showSettings.
    env->setOpenSettings([self, state, screen](const std::optional<QString>& pane) {
        if (self)
            self->showSettings(state, pane.value_or(QString()), screen);
    });
    env->setShowChangelog([self] {
        if (self)
            self->showChangelog();
    });
    env->setRestoreAccessoryPolicy([self] {
        if (self)
            self->restoreAccessoryPolicy();
    });
}

// The focus backend, input region and panel hints are dereferenced, so the services must be set up
// before any panel is built.
void PanelAssembly::makeWindow(WindowsManager::DisplayKit& kit)
{
    const Services& services = Services::current();
    kit.window = std::make_unique<ForceFocusableWindow>(*services.focusBackend, *services.inputRegion,
                                                        *services.panelHints, *shared_.scheduler);
    ForceFocusableWindow* window = kit.window.get();
    // The screen is chosen before the geometry, so the panel's frame is applied to a window
    // already assigned to its screen. Without a QScreen the window keeps Qt's default one.
    if (kit.screen.screen)
        window->setScreen(kit.screen.screen);
    window->setGeometry(WindowsManager::panelFrame(kit.screen));
    window->setTitle(QStringLiteral("Tarvik"));
}

// The model is returned as a plain pointer with no owner set here; build hands it straight to the
// view logic and afterwards reads it back from there.
NotchViewModel* PanelAssembly::makePointerModel()
{
    const Services& services = Services::current();
    NotchViewModel::Collaborators pointer;
    pointer.scheduler = shared_.scheduler;
    pointer.pointer = shared_.cursor;
    pointer.inputMonitor = services.inputMonitor;
    pointer.screens = shared_.screens;
    pointer.hoverShield = shared_.hoverShield;
    // Without a focus backend this answers that no button is pressed.
    pointer.pressedButtons = [focus = services.focusBackend] {
        return focus ? focus->pressedButtons() : Qt::MouseButtons();
    };
    // Read from the store at each hover, as the switch stands right now.
    pointer.hapticFeedback = [haptics = services.haptics, store = &userDefaults()] {
        if (haptics && !generalSettingsKey().read(*store).disableHaptics)
            haptics->performLevelChange();
    };
    return new NotchViewModel(std::move(pointer));
}

void PanelAssembly::makeFocusRules(WindowsManager::DisplayKit& kit)
{
    PanelEnvironment* env = kit.environment.get();
    QPointer<WindowsManager> self(&manager_);
    QPointer<PanelEnvironment> weakEnv(env);
    // The environment and the rules refer to each other: the rules read and write its editing
    // flag, and it forwards editing requests to them. Each direction goes through a weak pointer
    // or whileAlive, because either may be destroyed first.
    kit.focusRules = std::make_unique<PanelFocusRules>(
        kit.window.get(), kit.tarvik.get(), QRectF(kit.screen.frame),
        [self] { return self && self->isTrackingContextMenu(); }, Services::current().inputMonitor, *shared_.scheduler,
        [weakEnv] { return weakEnv && weakEnv->isEditingText(); },
        whileAlive(env, [](PanelEnvironment& e, bool on) { e.setIsEditingText(on); }));
    PanelFocusRules* rules = kit.focusRules.get();
    env->setEnableTextEditingForWindowWith(
        whileAlive(rules, [](PanelFocusRules& r, const QUuid& id) { r.enableTextEditingForWindowWith(id); }));
    env->setUpdateEditingTextStateFor(whileAlive(
        rules, [](PanelFocusRules& r, const QUuid& id, bool editing) { r.updateEditingTextStateFor(id, editing); }));
    env->setResignFirstResponder(whileAlive(rules, [](PanelFocusRules& r) { r.resignFirstResponder(); }));
}

NotchSideEffects* PanelAssembly::makeSideEffects(WindowsManager::DisplayKit& kit, NotchViewModel& model,
                                                 PanelEnvironment& content)
{
    const QPointer<WindowsManager> self(&manager_);
    NotchSideEffects::Collaborators effects;
    effects.scheduler = shared_.scheduler;
    effects.store = &userDefaults();
    effects.runningVersion = [] { return QCoreApplication::applicationVersion(); };
    effects.backgroundUpdateCheck = [manager = QPointer<WelkorManager>(shared_.welkorManager)] {
        if (manager)
            manager->backgroundCheck();
    };
    effects.haptic = [haptics = Services::current().haptics] {
        if (haptics)
            haptics->performLevelChange();
    };
    // The preference is written only when it differs, but the adapter restarts in both cases, so
    // handing off to the source already preferred still restarts it.
    effects.handOffMediaSource = [](MediaSource source) {
        MediaManager& media = MediaManager::shared();
        if (media.preferredMediaSource() != source)
            media.setPreferredMediaSource(source);
        media.restartAdapter();
    };
    effects.reloadCalendar = [self] {
        if (self && self->reloadCalendar)
            self->reloadCalendar();
    };
    return new NotchSideEffects(model, *kit.tarvik, content, std::move(effects), kit.window.get());
}

// Each part is checked, so a kit that was only partly built can be taken down too. Nothing the kit
// owns is destroyed here; it keeps its objects until it resets them itself.
void PanelAssembly::tearDown(WindowsManager::DisplayKit& kit)
{
    if (kit.pointerWiring)
        kit.pointerWiring->tearDown();
    if (kit.focusRules)
        kit.focusRules->tearDown();
    if (kit.environment)
        kit.environment->setResignFirstResponder({});
    // The cancel callback is emptied before the close, so nothing that closing sets off can call
    // back through it.
    if (kit.window) {
        kit.window->cancelOperationCb = {};
        kit.window->close();
    }
}

} // namespace tarvik
