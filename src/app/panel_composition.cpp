/*
 * Connects a panel to what lies outside it, in both directions. For the controller's own questions
 * it packs callbacks that look up the main screen, live activities, playing track and full-screen
 * state at the moment they are called, so no stale copy is kept. For changes it connects the
 * signals of the same shared objects to the controller, which then computes anew. It also creates
 * the QML root view, hands it the objects it binds to and ties its size and lifetime to the
 * window.
 */
#include "app/panel_composition.h"

#include "app/display_kit.h"
#include "app/notch_panel_bridge.h"
#include "app/onboarding_wiring.h"
#include "app/root_view.h"
#include "glass/renderer/backdrop/glass_environment.h"
#include "live-activities/active_live_activities_manager.h"
#include "media/media_manager.h"
#include "notch/interaction/fullscreen_monitor.h"
#include "notch/interaction/notch_pointer_gestures.h"
#include "notch/interaction/notch_view_model.h"
#include "panel/notch_actions.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "platform/services.h"
#include "platform/start_up_trace.h"
#include "settings-model/general_settings.h"
#include "settings-model/live_activity_settings.h"
#include "tray/tray.h"
#include "ui-kit/motion/named_animation.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace tarvik {

Q_LOGGING_CATEGORY(lcWindows, "tarvik.windows")

PanelComposition::PanelComposition(Scheduler& scheduler, ScreenProvider& screens)
    : scheduler_(scheduler), screens_(&screens)
{
}

// Call this once the kit has its environment and state object: both are captured as weak pointers
// here, and a null taken now stays null for good. The screen's key is copied, so the callbacks
// outlive the kit reference.
NotchViewController::Collaborators PanelComposition::collaboratorsFor(const WindowsManager::DisplayKit& kit,
                                                                      NotchViewModel& model) const
{
    NotchViewController::Collaborators c;
    c.scheduler = &scheduler_;
    c.screenFrame = QRectF(kit.screen.frame);
    const QPointer<ScreenProvider> screens(screens_);
    const QString key = kit.screen.key;
    // With no provider or no main screen the answer is false, so no panel takes itself for the
    // main one.
    c.isMainScreen = [screens, key] {
        const std::optional<ScreenInfo> main = screens ? screens->mainScreen() : std::nullopt;
        return main && main->key == key;
    };
    c.anyLiveActivity = &anyLiveActivity;
    c.mediaActivityActive = &mediaActivity;
    c.trackIsPlaceholder = [] { return MediaManager::shared().track() == Track::unknown(); };
    c.reduceMotion = [] { return GlassEnvironment::instance().reduceMotion(); };

    // A file drag from another program opens the notch into its drop area, and its end
    // settles it on the Tray page or closes it.
    const QPointer<TarvikState> state(kit.tarvik.get());
    const QPointer<PanelEnvironment> env(kit.environment.get());
    const QPointer<NotchViewModel> weakModel(&model);
    // The state is dereferenced without a check, so callers must test it first, as both drag
    // callbacks below do.
    const auto inSpring = [state](const NamedSpring& named, const std::function<void()>& change) {
        state->withAnimation(animationOf(named), change);
    };
    // Once the environment is gone, the default settings decide the spring.
    const auto glass = [env] { return (env ? env->generalSettings() : GeneralSettings{}).transluscent; };
    c.earlyDragEntered = [state, inSpring, glass] {
        if (state)
            inSpring(NotchActions::openAnimation(glass()), [state] { state->setMode(TarvikState::NotchMode::dragging); });
    };
    // The drop position is cleared at once, outside the spring, while the mode changes inside it.
    // From dragging, true leads to closed and false to the Tray page; a notch that has closed in
    // the meantime stays closed either way.
    c.earlyDragFinished = [state, weakModel, inSpring, glass](bool close) {
        if (!state || !weakModel)
            return;
        weakModel->drops().setDroppingCoords(std::nullopt);
        const NamedSpring spring = close ? NotchActions::closeAnimation(glass(), false) : NotchActions::openAnimation(glass());
        inSpring(spring, [state, weakModel, close] {
            if (!weakModel->drops().availableActions().isEmpty())
                weakModel->drops().setAvailableActions({});
            if (state->mode() != TarvikState::NotchMode::closed)
                state->setMode(close ? TarvikState::NotchMode::closed : TarvikState::NotchMode::tray);
        });
    };
    // A missing environment or tray counts as an empty one.
    c.trayEmpty = [env] { return !env || !env->tray() || !env->tray()->hasFiles(); };
    c.isFullScreen = [key] { return FullscreenMonitor::shared().isFullScreen(key); };
    return c;
}

// The component comes from the program's own resources, which load synchronously, so its readiness
// can be tested right after construction. The caller must cope with a null result.
QQuickItem* PanelComposition::createRootView(QQmlEngine& engine, QQuickWindow& window, const RootViewParts& parts) const
{
    start_up_trace::mark("panel objects before its view");
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Tarvik/App/qml/RootView.qml")));
    start_up_trace::mark("root view's types loaded (compiled or from the cache)");
    // Qt 6.4 crashes creating a component that failed to load, rather than failing.
    if (!component.isReady()) {
        qCWarning(lcWindows) << "cannot build the panel's root view:" << component.errorString();
        return nullptr;
    }
    // Initial properties are set before the bindings are first evaluated; set after creation, they
    // would leave those bindings reading null objects at first.
    QObject* created = component.createWithInitialProperties({
        {QStringLiteral("logic"), QVariant::fromValue(parts.logic)},
        {QStringLiteral("notchEnvironment"), QVariant::fromValue(parts.notchEnvironment)},
        {QStringLiteral("gestures"), QVariant::fromValue<QObject*>(parts.gestures)},
        {QStringLiteral("bridge"), QVariant::fromValue(parts.bridge)},
    });
    start_up_trace::mark("root view's objects created");
    auto* root = qobject_cast<QQuickItem*>(created);
    // This catches both a failed creation and a root that is not an item. In the second case the
    // object exists and has no owner yet, so it is deleted; deleting null in the first does
    // nothing.
    if (!root) {
        qCWarning(lcWindows) << "cannot build the panel's root view:" << component.errorString();
        delete created;
        return nullptr;
    }
    // Two parents are needed: the parent item puts the root into the window's scene, and the
    // QObject parent makes the window delete it.
    root->setParentItem(window.contentItem());
    root->setParent(&window);
    // The root fills its window as the window changes: the widget editor grows the panel to
    // the whole screen, and its sheet and tiles are drawn and take the pointer all over it.
    QQuickItem* content = window.contentItem();
    // The signals report only later changes, so the present size is copied first. The root is the
    // context of both connections, which end with it.
    root->setSize(content->size());
    QObject::connect(content, &QQuickItem::widthChanged, root, [root, content] { root->setWidth(content->width()); });
    QObject::connect(content, &QQuickItem::heightChanged, root, [root, content] { root->setHeight(content->height()); });
    return root;
}

// Static, like the one below, so that collaboratorsFor can hand both out as plain function
// pointers with no lifetime to watch.
bool PanelComposition::anyLiveActivity()
{
    return !ActiveLiveActivitiesManager::shared().filteredActive().empty();
}

bool PanelComposition::mediaActivity()
{
    return ActiveLiveActivitiesManager::shared().filteredActive().count(LiveActivity::media) != 0;
}

// The shared objects outlive a panel, so the controller is the context of each connection: Qt
// drops them when it is destroyed, which is why the lambdas use it unchecked.
void PanelComposition::followSharedState(NotchViewController* composition)
{
    const QPointer<NotchViewController> controller(composition);
    if (!controller)
        return;
    QObject::connect(&ActiveLiveActivitiesManager::shared(), &ActiveLiveActivitiesManager::filteredActiveChanged,
                     controller, [controller] { controller->liveActivitiesChanged(); });
    QObject::connect(&GlassEnvironment::instance(), &GlassEnvironment::reduceMotionChanged, controller,
                     [controller] { controller->recompute(); });
    // The flying cover shows only while a real track plays.
    QObject::connect(&MediaManager::shared(), &MediaManager::trackChanged, controller,
                     [controller] { controller->recompute(); });
    // The signal does not say which screen changed, so a change on one recomputes the controllers
    // of all panels; each one's isFullScreen callback answers for its own screen.
    QObject::connect(&FullscreenMonitor::shared(), &FullscreenMonitor::fullScreenStateDictChanged, controller,
                     [controller] { controller->recompute(); });
    followIntroLookMorph(controller);
}

} // namespace tarvik
