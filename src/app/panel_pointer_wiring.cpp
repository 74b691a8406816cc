/*
 * Connects a panel's pointer input to the actions and state changes it causes, mostly by filling
 * tables of small callbacks. The constructor makes the bridge, the actions, the content
 * environment and the pointer gestures, in an order where later ones use earlier ones. attachNotch
 * runs once the view exists: it lays an input item over the notch, keeps its hit shape and click
 * behaviour in step with the state, and sends its drags to scroll gestures made at that point. The
 * callbacks mostly hold their targets weakly, because window, state, environment and model can go
 * away separately. tearDown() detaches the model from the panel.
 */
#include "app/panel_pointer_wiring.h"

#include "app/display_kit.h"
#include "app/force_focusable_window.h"
#include "app/notch_panel_bridge.h"
#include "app/panel_drawn_area.h"
#include "app/panel_composition.h"
#include "app/panel_focus_rules.h"
#include "app/while_alive.h"
#include "notch/input/notch_input_item.h"
#include "ui-kit/frame_pump.h"
#include "notch/interaction/notch_pointer_gestures.h"
#include "notch/interaction/notch_scroll_gestures.h"
#include "notch/interaction/intro_pager.h"
#include "notch/interaction/notch_view_model.h"
#include "notch/view/notch_view_controller.h"
#include "panel/notch_actions.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "settings-model/general_settings.h"
#include "tray/tray.h"

#include <QPainterPath>
#include <QQuickItem>

namespace tarvik {

namespace {
// A leave this soon after a panel gave the keyboard back may be the hand-back's echo.
constexpr double kKeyHandBackEcho = 0.5;

// The closed notch as the placeholder draws it: square on top, rounded at the bottom.
QPainterPath closedNotchPath(const QRectF& bounds, double radius)
{
    // The rounded rectangle starts one radius above the bounds, so its upper corners fall outside
    // and the clip cuts them off. With bounds 200 by 32 and radius 10 it spans -10 to 32; the top
    // curves lie between -10 and 0, leaving a straight edge at 0.
    QPainterPath rounded;
    rounded.addRoundedRect(bounds.adjusted(0, -radius, 0, 0), radius, radius);
    QPainterPath clip;
    clip.addRect(bounds);
    return rounded.intersected(clip);
}
} // namespace

PanelPointerWiring::PanelPointerWiring(WindowsManager& manager, WindowsManager::DisplayKit& kit, NotchViewModel& model,
                                       Scheduler& scheduler, HapticFeedback* haptics)
    : QObject(kit.window.get()), scheduler_(scheduler), window_(kit.window.get()), state_(kit.tarvik.get()),
      env_(kit.environment.get()), rules_(kit.focusRules.get()), model_(&model)
{
    ForceFocusableWindow* window = kit.window.get();
    const QPointer<TarvikState> state(state_);

    bridge_ = new NotchPanelBridge(manager, *window, model);
    // PanelFocusRules installs mousePassthroughChanged and empties it when torn down, so the
    // function is tested on every call as well as the state.
    model.hover().setPassthroughHandler([state](bool on) {
        if (state && state->mousePassthroughChanged)
            state->mousePassthroughChanged(on);
    });
    model.hover().setLeftWingHandler(whileAlive(state_.data(), [](TarvikState& s, bool over) {
        s.setPointerOverLeftWing(over);
    }));
    model.hover().setClosedPassthroughAllowed(true);
    // As an event filter the model sees the window's events before the window does; tearDown()
    // removes it again.
    window->installEventFilter(&model);
    followDisabledState();

    const QPointer<PanelEnvironment> weakEnv(env_);
    // The settings are passed as a function rather than a value, so the actions can ask for the
    // current ones; without an environment they get defaults.
    actions_ = new NotchActions(*kit.tarvik, model, scheduler_, haptics, [weakEnv] {
        return weakEnv ? weakEnv->generalSettings() : GeneralSettings{};
    }, window);
    // The actions go into a derived environment, not the panel's own. They must exist by now, and
    // also before makePointerGestures, whose hooks capture the actions_ pointer as it is at that
    // moment.
    content_ = PanelEnvironment::derivedFrom(*env_, window);
    applyNotchEnvironment(*content_, *actions_);
    makePointerGestures(manager);
}

void PanelPointerWiring::followDisabledState()
{
    const QPointer<PanelEnvironment> weakEnv(env_);
    NotchViewModel* m = model_;
    // The model is captured as a plain pointer. That holds because it is also the context object
    // of both connections, which Qt ends when the model is destroyed.
    const auto updateDisabled = [weakEnv, m] {
        if (weakEnv)
            m->updateDisabledState(weakEnv->generalSettings(), weakEnv->notchSize().height() == 0);
    };
    connect(env_, &PanelEnvironment::generalSettingsChanged, m, updateDisabled);
    connect(env_, &PanelEnvironment::notchSizeChanged, m, updateDisabled);
    // The signals tell only of later changes, so the first state is worked out here. A notch
    // height of exactly 0 is passed on as true, whatever the settings say.
    updateDisabled();
}

void PanelPointerWiring::makePointerGestures(WindowsManager& manager)
{
    using Page = NotchPointerGestures::Page;
    using Mode = TarvikState::NotchMode;
    const QPointer<TarvikState> state(state_);
    const QPointer<PanelEnvironment> weakEnv(env_);
    const QPointer<WindowsManager> self(&manager);
    Scheduler* clock = &scheduler_;

    NotchPointerGestures::Panel hooks;
    // Once the state is gone, each of these answers false, so the notch then counts as neither
    // closed nor on a page nor showing the drop area.
    hooks.notchClosed = [state] { return state && state->mode() == Mode::closed; };
    hooks.notchOnNook = [state] { return state && state->mode() == Mode::nook; };
    hooks.showsDropArea = [state] { return state && state->mode() == Mode::dragging; };
    hooks.locked = [state] { return state && state->locked(); };
    hooks.isEditingText = [weakEnv] { return weakEnv && weakEnv->isEditingText(); };
    hooks.trayHasFiles = [weakEnv] { return weakEnv && weakEnv->tray()->hasFiles(); };
    hooks.nookEnabled = [weakEnv] { return weakEnv && weakEnv->nookSettings().enabled; };
    hooks.generalSettings = [weakEnv] { return weakEnv ? weakEnv->generalSettings() : GeneralSettings{}; };
    hooks.openNotch = whileAlive(actions_, [](NotchActions& actions, Page page) {
        // Any page other than the tray opens the nook.
        actions.openNotch(page == Page::tray ? Mode::tray : Mode::nook);
    });
    hooks.closeNotch = whileAlive(actions_, [](NotchActions& actions, bool haptic, bool endHover) {
        actions.closeNotch(haptic, endHover);
    });
    hooks.makeKeyWindow = whileAlive(window_.data(), [](ForceFocusableWindow& window) { window.makeKeyWindow(); });
    hooks.resignFirstResponder = whileAlive(rules_.data(), [](PanelFocusRules& rules) { rules.resignFirstResponder(); });
    // Looks through the panels of all displays, since another screen's panel may be the one that
    // gave the keyboard back. Given back at 20.0, a question at 20.4 answers true and one at 20.5
    // false. Kits without a window are skipped.
    hooks.keyRecentlyHandedBack = [self, clock] {
        if (!self)
            return false;
        const double now = clock->now();
        for (const auto& other : self->displayKits())
            if (other->window && now - other->window->relinquishedAt() < kKeyHandBackEcho)
                return true;
        return false;
    };
    // A quick peek that is set but empty counts as none and gives 0.0.
    hooks.restingExpansion = [state] {
        return state && state->_quickPeek().has_value() && !state->_quickPeek()->isEmpty() ? 0.15 : 0.0;
    };
    hooks.haptic = whileAlive(model_.data(), [](NotchViewModel& model) { model.playHaptic(); });
    // The change must happen even without a state to animate it, so it is then applied directly.
    hooks.animate = [state](NotchPointerGestures::Animation animation, const std::function<void()>& change) {
        if (state)
            state->withAnimation(NotchActions::gestureAnimation(animation), change);
        else
            change();
    };
    gestures_ = new NotchPointerGestures(*model_, std::move(hooks), scheduler_, window_);
    gestures_->install();
}

NotchScrollGestures* PanelPointerWiring::makeScrollGestures()
{
    const QPointer<TarvikState> state(state_);
    const QPointer<PanelEnvironment> weakEnv(env_);
    const QPointer<QQuickWindow> weakWindow(window_.data());

    // Frames come from the panel window, and only while a gesture or settle runs.
    model_->gestures().setPumpFactory([weakWindow](std::function<void()> tick) {
        return WindowFramePump::create(weakWindow, std::move(tick));
    });

    NotchScrollGestures::Panel panel;
    // Without a state the mode reads as closed, unlike the pointer hooks above, where notchClosed
    // then answers false.
    panel.mode = [state] { return state ? state->mode() : NotchMode::closed; };
    panel.hidden = [state] { return state && state->hidden(); };
    panel.isEditing = [state] { return state && state->isEditing(); };
    panel.indicatorShown = [state] { return state && state->indicator().has_value(); };
    panel.quickPeeksShown = [state] { return state && state->_quickPeek().has_value() && !state->_quickPeek()->isEmpty(); };
    panel.liveActivityShown = &PanelComposition::anyLiveActivity;
    panel.mediaActivityShown = &PanelComposition::mediaActivity;
    panel.generalSettings = [weakEnv] { return weakEnv ? weakEnv->generalSettings() : GeneralSettings{}; };
    panel.gestureControlSettings = [weakEnv] {
        return weakEnv ? weakEnv->gestureControlSettings() : GestureControlSettings{};
    };
    panel.openNotch = whileAlive(actions_, [](NotchActions& actions, NotchMode m) { actions.openNotch(m); });
    panel.closeNotch = whileAlive(actions_, [](NotchActions& actions, bool haptic, bool endHover) {
        actions.closeNotch(haptic, endHover);
    });
    panel.hideNotch = whileAlive(actions_, [](NotchActions& actions) { actions.hideNotch(); });
    panel.swapTab = whileAlive(state_.data(), [](TarvikState& s, NotchMode to, Spring spring) {
        s.swapTab(to, AnimationSpec::of(spring));
    });
    // The token goes up on every swap, so two swaps in the same direction still differ: direction
    // 1 twice moves it from 4 to 5 to 6 while the direction stays equal.
    panel.beginTabSwap = whileAlive(state_.data(), [](TarvikState& s, double direction) {
        s.setTabSwapToken(s.tabSwapToken() + 1);
        s.setTabSwapDir(direction);
    });
    panel.clearTabSwapDirectionAfterSettle = whileAlive(state_.data(), [](TarvikState& s) {
        s.clearTabSwapDirectionAfterSettle();
    });
    panel.resetTabSwapDirection = whileAlive(state_.data(), [](TarvikState& s) { s.setTabSwapDir(0); });
    // Locked is set before editing, so whatever the editing change sets off already finds the
    // notch locked. The lock also keeps PanelFocusRules from closing it on a lost keyboard or an
    // outside press.
    panel.beginWidgetEditing = [state](Spring spring) {
        if (!state)
            return;
        state->withAnimation(AnimationSpec::of(spring), [state] {
            state->setLocked(true);
            state->setIsEditing(true);
        });
    };
    panel.endIntroSwipe = whileAlive(model_.data(), [](NotchViewModel& m, Spring spring, double velocity) {
        m.introPager()->endSwipe(Motion::of(spring), velocity);
    });
    return new NotchScrollGestures(*model_, std::move(panel), window_);
}

void PanelPointerWiring::attachNotch(QQuickItem* root, NotchViewController* composition, PanelDrawnArea* drawn)
{
    // The search goes by object name through the whole tree, so the view must keep the name
    // "notch". With no root or no such item, only the bridge's hit area is updated.
    QQuickItem* notch = root ? root->findChild<QQuickItem*>(QStringLiteral("notch")) : nullptr;
    if (notch) {
        const QPointer<NotchViewController> controller(composition);
        // Clicks and presses on the notch itself; its pointer handlers take the rest.
        auto* input = new NotchInputItem(notch);
        input->setObjectName(QStringLiteral("notchInput"));
        const QPointer<QQuickItem> weakNotch(notch);
        const QPointer<PanelDrawnArea> weakDrawn(drawn);
        // Over the closed glass bead the footprint takes the pointer, rebuilt only when its key
        // changes; elsewhere what is drawn does. The live activity's halves beside it take
        // the pointer as the notch does.
        const auto follow = [input, weakNotch, controller, weakDrawn] {
            if (!weakNotch)
                return;
            // The input item does not follow its parent's size by itself; the width and height
            // connections below run this again.
            input->setSize(weakNotch->size());
            QList<QRectF> activities;
            QVariantList activityKey;
            if (weakDrawn) {
                // The rectangles come in scene coordinates and are mapped to the input item's own.
                // Each also joins the key, because the path provider holds a copy of them: a moved
                // activity must change the key or the old shape would stay.
                for (const QRectF& r : weakDrawn->activityRects()) {
                    activities << input->mapRectFromScene(r);
                    activityKey << activities.last();
                }
            }
            const auto withActivities = [activities](QPainterPath path) {
                for (const QRectF& r : activities)
                    path.addRect(r);
                // Under Qt's default odd-even rule, a spot covered by both the notch and an
                // activity would be counted twice and drop out of the path. Winding fill keeps
                // such overlaps inside.
                path.setFillRule(Qt::WindingFill);
                return path;
            };
            if (controller && controller->beadPathKey()) {
                const BeadPathKey k = *controller->beadPathKey();
                // Holds the values that shape the bead's path. A new value that beadHitPath comes
                // to depend on has to be added here, or a change in it would not rebuild the path.
                const QVariantList key{k.pose,          k.notchSize.width(), k.notchSize.height(), k.fineTuning,
                                       k.size.width(),  k.size.height(),     k.holdsLeftWing,
                                       controller->beadFrame(), activityKey};
                input->setHitPathProvider(
                    [controller, withActivities](const QRectF& bounds) {
                        // The provider runs later than this check, so the controller is tested
                        // again; once it is gone, only the activity rectangles take the pointer.
                        return withActivities(controller ? controller->beadHitPath(bounds) : QPainterPath());
                    },
                    key);
                return;
            }
            // An item without a cornerRadius property gives 0, which makes a plain rectangle. The
            // radius is part of the key, so going from 10 to 12 builds a new path.
            const double radius = weakNotch->property("cornerRadius").toDouble();
            input->setHitPathProvider(
                [radius, withActivities](const QRectF& bounds) { return withActivities(closedNotchPath(bounds, radius)); },
                QVariantList{radius, activityKey});
        };
        // The input item is the context of these connections, so they end with it and the plain
        // pointer captured in follow is not used after its destruction.
        connect(notch, &QQuickItem::widthChanged, input, follow);
        connect(notch, &QQuickItem::heightChanged, input, follow);
        if (controller)
            connect(controller, &NotchViewController::compositionChanged, input, follow);
        if (drawn)
            connect(drawn, &PanelDrawnArea::activityRectsChanged, input, follow);
        follow();
        const QPointer<NotchPointerGestures> weakGestures(gestures_);
        NotchInputItem::Callbacks callbacks;
        // The controller is looked up at click time: the gestures take the click when none was
        // given, and also when it has since been destroyed. Presses below follow the same rule.
        callbacks.onClick = [weakGestures, controller] {
            if (controller)
                controller->openNookDirectly();
            else if (weakGestures)
                weakGestures->tap();
        };
        callbacks.onPressChanged = [weakGestures, controller](bool down) {
            if (controller)
                controller->pressChanged(down);
            else if (weakGestures)
                weakGestures->pressChanged(down);
        };
        // Two-finger gestures over the notch scrub it, swipe pages, pull into editing.
        auto* scroll = makeScrollGestures();
        // The input item passes a fourth argument here, which the scroll gestures do not take and
        // which is dropped.
        callbacks.onDragChanged = whileAlive(scroll, [](NotchScrollGestures& s, QSizeF t, QPointF d, QSizeF v,
                                                        const auto&) { s.handleDragChanged(t, d, v); });
        callbacks.onDragEnded = whileAlive(scroll, [](NotchScrollGestures& s, QSizeF t, QPointF d, QSizeF v) {
            s.handleDragEnded(t, d, v);
        });
        input->setCallbacks(std::move(callbacks));
        const QPointer<NotchScrollGestures> weakScroll(scroll);
        const QPointer<TarvikState> weakState(state_);
        const QPointer<NotchViewModel> weakModel(model_);
        // Closed without the introduction gives scroll-only false, so the notch takes clicks;
        // closed with it, or in any other mode, gives true.
        const auto updateCapture = [input, weakScroll, weakState, weakModel] {
            if (weakScroll)
                input->setCapturesContentDrags(weakScroll->capturesContentDrags(true));
            // Opened, or showing the introduction, the content takes its own clicks; the notch
            // keeps its scroll gestures.
            if (weakState)
                input->setScrollOnly(weakState->mode() != NotchMode::closed || (weakModel && weakModel->showIntro()));
        };
        // Every value updateCapture depends on needs its signal here. Editing and the
        // gesture-control settings are not named in it, but the scroll gestures hold hooks that
        // read them.
        connect(state_, &TarvikState::modeChanged, input, updateCapture);
        if (model_)
            connect(model_, &NotchViewModel::showIntroChanged, input, updateCapture);
        connect(state_, &TarvikState::isEditingChanged, input, updateCapture);
        connect(env_, &PanelEnvironment::gestureControlSettingsChanged, input, updateCapture);
        updateCapture();
        NotchPanelBridge* bridge = bridge_;
        connect(bridge, &NotchPanelBridge::notchStateChanged, input,
                [input, bridge] { input->setEnabled(!bridge->disableTarvik()); });
        // The signal reports changes only, so the starting value is set by hand.
        input->setEnabled(!bridge->disableTarvik());
    }
    bridge_->updateHitArea();
}

void PanelPointerWiring::tearDown()
{
    // A menu open on a panel that goes away stops being tracked with it.
    bridge_->setMenuTracking(false);
    // The model and the window are held weakly and may already be gone, so each is tested on its
    // own. The hover handler is cleared too, although the constructor sets only the other two.
    if (model_) {
        if (window_)
            window_->removeEventFilter(model_);
        model_->hover().setHoverHandler(nullptr);
        model_->hover().setPassthroughHandler(nullptr);
        model_->hover().setLeftWingHandler(nullptr);
    }
}

} // namespace tarvik
