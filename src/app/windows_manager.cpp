#include "windows_manager.h"

#include "app/display_kit.h"
#include "ui-kit/assets.h"
#include "app/windows/expanded_note_window.h"
#include "platform/input_region.h"
#include "panel/tarvik_state.h"
#include "app/utilities.h"
#include "media/media_manager.h"
#include "hud/hud_side_effects.h"
#include "hud/volume_and_brightness_listener.h"
#include "platform/audio_output.h"
#include "notch/interaction/frame_pump.h"
#include "notch/interaction/drag_edge_shield.h"
#include "notch/interaction/hover_shield.h"
#include "notch/interaction/notch_scroll_gestures.h"
#include "notch/interaction/fullscreen_monitor.h"
#include "platform/focus_backend.h"
#include "platform/linux/x11/x11_pointer_barrier.h"
#include "platform/haptics.h"
#include "platform/pointer_location.h"
#include "platform/services.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "tray/file_drag_approach_monitor.h"
#include "tray/tray.h"
#include "tray/tray_rules.h"
#include "updates/welkor_manager.h"
#include "widgets/notes/expanded_note_manager.h"

#include "app/force_focusable_window.h"
#include "panel/haptic_feedback.h"
#include "panel/notch_actions.h"
#include "ui-kit/motion/named_animation.h"
#include "panel/panel_environment.h"
#include "app/panel_focus_rules.h"
#include "app/qml_engine.h"
#include "app/root_view.h"
#include "app/shared_instances.h"
#include "app/notch_drop_wiring.h"
#include "notch/input/notch_input_item.h"
#include "notch/interaction/notch_pointer_gestures.h"
#include "notch/interaction/notch_view_model.h"
#include "notch/view/notch_shape_presenter.h"
#include "notch/view/notch_shape_view.h"
#include "notch/view/notch_side_effects.h"
#include "notch/view/notch_view_helpers.h"
#include "glass/renderer/backdrop/glass_environment.h"
#include "live-activities/active_live_activities_manager.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/note_models.h"
#include "settings-window/settings_window.h"
#include "platform/app_presence.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainterPath>
#include <QRegion>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace tarvik {

Q_LOGGING_CATEGORY(lcWindows, "tarvik.windows")

namespace {
constexpr double kRebuildDelay = 1.0;
constexpr int kPanelHeight = 500;
// Notch width per point-per-inch of the screen.
constexpr double kNotchWidthPerPpi = 1.44313723;
// A leave this soon after a panel gave the keyboard back may be the hand-back's echo.
constexpr double kKeyHandBackEcho = 0.5;

// The closed notch as the placeholder draws it: square on top, rounded at the bottom.
QPainterPath closedNotchPath(const QRectF& bounds, double radius)
{
    QPainterPath rounded;
    rounded.addRoundedRect(bounds.adjusted(0, -radius, 0, 0), radius, radius);
    QPainterPath clip;
    clip.addRect(bounds);
    return rounded.intersected(clip);
}
} // namespace

// What a panel's notch view reaches of its window and of the manager: the context menu's
// tracking and quit, and whether the notch takes the pointer at all. It also keeps the
// window's click area on the pointer model's, or on the whole window while a menu of
// the panel is open, since the menu is drawn inside the panel.
class NotchPanelBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool disableTarvik READ disableTarvik NOTIFY notchStateChanged)
    Q_PROPERTY(bool fineTuning READ fineTuning NOTIFY notchStateChanged)
public:
    NotchPanelBridge(WindowsManager& manager, ForceFocusableWindow& window, NotchViewModel& model)
        : QObject(&window), manager_(&manager), window_(&window), model_(&model)
    {
        connect(&model, &NotchViewModel::notchStateChanged, this, &NotchPanelBridge::notchStateChanged);
        connect(&model, &NotchViewModel::hitAreaChanged, this, &NotchPanelBridge::updateHitArea);
        connect(&window, &QWindow::xChanged, this, &NotchPanelBridge::updateHitArea);
        connect(&window, &QWindow::yChanged, this, &NotchPanelBridge::updateHitArea);
        connect(&window, &QWindow::widthChanged, this, &NotchPanelBridge::updateHitArea);
        connect(&window, &QWindow::heightChanged, this, &NotchPanelBridge::updateHitArea);
    }

    bool disableTarvik() const { return model_ && model_->notchState() == NotchState::disabled; }
    bool fineTuning() const
    {
        return model_
            && (model_->notchState() == NotchState::fineTuningWidth
                || model_->notchState() == NotchState::fineTuningHeight);
    }

    Q_INVOKABLE void setMenuTracking(bool tracking)
    {
        if (tracking == menuTracking_)
            return;
        menuTracking_ = tracking;
        if (manager_) {
            if (tracking)
                manager_->menuDidBeginTracking();
            else
                manager_->menuDidEndTracking();
        }
        updateHitArea();
    }
    Q_INVOKABLE void quit() { QCoreApplication::quit(); }

    void updateHitArea()
    {
        if (!window_ || !model_)
            return;
        if (menuTracking_)
            window_->setHitArea(QPolygonF(QRectF(QPointF(0, 0), window_->size())));
        else
            window_->setHitArea(model_->hitArea().translated(-QPointF(window_->position())));
    }

Q_SIGNALS:
    void notchStateChanged();

private:
    QPointer<WindowsManager> manager_;
    QPointer<ForceFocusableWindow> window_;
    QPointer<NotchViewModel> model_;
    bool menuTracking_ = false;
};

WindowsManager::DisplayKit::DisplayKit() = default;
WindowsManager::DisplayKit::~DisplayKit() = default;

WindowsManager& WindowsManager::shared()
{
    static auto* instance = new WindowsManager;
    return *instance;
}

WindowsManager::WindowsManager(QObject* parent) : WindowsManager(NoStart{}, parent)
{
    start();
}

WindowsManager::WindowsManager(NoStart, QObject* parent)
    : QObject(parent),
      screens_(*Services::current().screens),
      scheduler_(scheduler()),
      haptics_(std::make_unique<HapticFeedback>(Services::current().haptics, userDefaults())),
      cursor_(std::make_unique<CursorPointerLocation>()),
      hoverShield_(std::make_unique<HoverShield>(scheduler_, *cursor_, &screens_, Services::current().inputMonitor)),
      pointerBarrier_(std::make_unique<x11::X11PointerBarrier>()),
      dragEdgeShield_(std::make_unique<DragEdgeShield>(scheduler_, *cursor_, pointerBarrier_.get(), [] {
          const FocusBackend* focus = Services::current().focusBackend;
          return focus ? focus->pressedButtons() : Qt::MouseButtons();
      })),
      updateWindowsWorkItem_(&scheduler_),
      expandedNoteManager_(std::make_unique<ExpandedNoteManager>()),
      welkorManager_(std::make_unique<WelkorManager>(Services::current().updater)),
      fileDragApproachMonitor_(std::make_unique<FileDragApproachMonitor>())
{
}

WindowsManager::~WindowsManager()
{
    fileDragApproachMonitor_->stop();
    for (auto& kit : displayKits_) {
        tearDownPanel(*kit);
        kit->tarvik->tearDown();
    }
}

void WindowsManager::start()
{
    connect(&screens_, &ScreenProvider::screenParametersChanged, this, &WindowsManager::screenDidChange);
    recordScreenConfigurations();
    rebuildDisplayKits();

    QPointer<WindowsManager> self(this);
    expandedNoteManager_->openWindow = [self](Note* note, const QUuid& displayKitId, bool isCodeMode) {
        if (self)
            self->openExpandedNoteWindow(note, displayKitId, isCodeMode);
    };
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
        std::vector<ForceFocusableWindow*> panels;
        std::vector<tray_rules::PanelFacts> facts;
        const QPointF pointer = self->screens_.cursorPosition();
        const auto main = self->screens_.mainScreen();
        for (const auto& kit : self->displayKits_) {
            if (!kit->window || !kit->window->isVisible())
                continue;
            panels.push_back(kit->window.get());
            facts.push_back({kit->screen.frame.contains(pointer.toPoint()),
                             main ? main->key == kit->screen.key : kit->screen.screen == nullptr});
        }
        const auto target = tray_rules::renameClaimTarget(facts);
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

void WindowsManager::startHud()
{
    const Services& services = Services::current();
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
            const Indicator indicator(
                kind == IndicatorKeyPath::Kind::volume ? Indicator::Kind::volume : Indicator::Kind::brightness, value);
            self->routeIndicator(indicator, allScreens, AnimationSpec::of(Spring{0.3, 0.7}));
        });
    hud_->configure();
}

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
    if (screenConfigurationChanged())
        scheduleDisplayRebuild();
}

bool WindowsManager::screenConfigurationChanged()
{
    const QList<ScreenInfo> current = screens_.screens();
    if (current.size() != lastKnownScreenConfigurations_.size()) {
        recordScreenConfigurations();
        return true;
    }
    for (const ScreenInfo& s : current) {
        auto it = lastKnownScreenConfigurations_.constFind(s.key);
        if (it == lastKnownScreenConfigurations_.constEnd() || !(*it == s.configuration())) {
            recordScreenConfigurations();
            return true;
        }
    }
    return false;
}

void WindowsManager::recordScreenConfigurations()
{
    lastKnownScreenConfigurations_.clear();
    for (const ScreenInfo& s : screens_.screens())
        lastKnownScreenConfigurations_.insert(s.key, s.configuration());
}

void WindowsManager::scheduleDisplayRebuild()
{
    updateWindowsWorkItem_.schedule(kRebuildDelay, this, [this] { rebuildDisplayKits(); });
}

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
    kit->id = QUuid::createUuid();
    kit->screen = screen;
    kit->notchSize = notchSize(screen);
    kit->tarvik = std::make_unique<TarvikState>(scheduler_, userDefaults(), haptics_.get());
    buildPanel(*kit);
    return kit;
}

QRect WindowsManager::panelFrame(const ScreenInfo& screen)
{
    // Full width, 500 pt high, its top edge one point above the screen's top.
    return QRect(screen.frame.x(), screen.frame.y() - 1, screen.frame.width(), kPanelHeight);
}

void WindowsManager::buildPanel(DisplayKit& kit)
{
    const Services& services = Services::current();
    if (!qmlEngine_) {
        qmlEngine_ = std::make_unique<QQmlEngine>();
        setUpQmlEngine(*qmlEngine_);
    }

    kit.environment = std::make_unique<PanelEnvironment>(&userDefaults(), panelEnvironmentDefaults());
    PanelEnvironment* env = kit.environment.get();
    env->setDisplayKitId(kit.id);
    env->setTarvik(kit.tarvik.get());
    env->setNotchSize(kit.notchSize);
    env->setScreenSize(kit.screen.frame.size());
    env->setExpandedNoteManager(expandedNoteManager_.get());
    env->setWelkorManager(welkorManager_.get());
    QPointer<WindowsManager> self(this);
    QPointer<TarvikState> state(kit.tarvik.get());
    QPointer<QScreen> screen(kit.screen.screen);
    env->setShowIndicator([self](const std::optional<Indicator>& indicator, bool allScreens) {
        if (self)
            self->routeIndicator(indicator, allScreens);
    });
    env->setOpenSettings([self, state, screen](const std::optional<QString>& pane) {
        if (self)
            self->showSettings(state, pane.value_or(QString()), screen);
    });

    kit.window = std::make_unique<ForceFocusableWindow>(*services.focusBackend, *services.inputRegion,
                                                        *services.panelHints, scheduler_);
    ForceFocusableWindow* window = kit.window.get();
    if (kit.screen.screen)
        window->setScreen(kit.screen.screen);
    window->setGeometry(panelFrame(kit.screen));
    window->setTitle(QStringLiteral("Tarvik"));

    NotchViewModel::Collaborators pointer;
    pointer.scheduler = &scheduler_;
    pointer.pointer = cursor_.get();
    pointer.inputMonitor = services.inputMonitor;
    pointer.screens = &screens_;
    pointer.hoverShield = hoverShield_.get();
    pointer.pressedButtons = [focus = services.focusBackend] {
        return focus ? focus->pressedButtons() : Qt::MouseButtons();
    };
    // Read from the store at each hover, as the switch stands right now.
    pointer.hapticFeedback = [haptics = services.haptics, store = &userDefaults()] {
        if (haptics && !generalSettingsKey().read(*store).disableHaptics)
            haptics->performLevelChange();
    };
    auto* viewModel = new NotchViewModel(std::move(pointer));
    auto* logic = new RootViewLogic(*env, kit.screen, userDefaults(), viewModel, window, compositionFor(kit, *viewModel));
    QQmlComponent component(qmlEngine_.get(), QUrl(QStringLiteral("qrc:/Tarvik/App/qml/RootView.qml")));
    QObject* created = component.createWithInitialProperties({{QStringLiteral("logic"), QVariant::fromValue(logic)}});
    auto* root = qobject_cast<QQuickItem*>(created);
    if (!root) {
        qCWarning(lcWindows) << "cannot build the panel's root view:" << component.errorString();
        delete created;
    } else {
        root->setParentItem(window->contentItem());
        root->setParent(window);
        root->setSize(window->size());
        kit.rootView = root;
    }

    QPointer<PanelEnvironment> weakEnv(env);
    kit.focusRules = std::make_unique<PanelFocusRules>(
        window, kit.tarvik.get(), QRectF(kit.screen.frame), [self] { return self && self->isTrackingContextMenu(); },
        services.inputMonitor, scheduler_, [weakEnv] { return weakEnv && weakEnv->isEditingText(); },
        [weakEnv](bool on) {
            if (weakEnv)
                weakEnv->setIsEditingText(on);
        });
    QPointer<PanelFocusRules> rules(kit.focusRules.get());
    env->setEnableTextEditingForWindowWith([rules](const QUuid& id) {
        if (rules)
            rules->enableTextEditingForWindowWith(id);
    });
    env->setUpdateEditingTextStateFor([rules](const QUuid& id, bool editing) {
        if (rules)
            rules->updateEditingTextStateFor(id, editing);
    });
    env->setResignFirstResponder([rules] {
        if (rules)
            rules->resignFirstResponder();
    });

    wirePointer(kit, *logic->viewModel());

    const bool wanted = edrWantedNow() && kit.screen.edrHeadroom > 1.0;
    window->applyEDR(wanted);
    window->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window->raise();

    NotchViewModel* model = logic->viewModel();
    model->hover().installPassthroughMonitors();
    model->hover().updateMousePassthrough(true);
    if (NotchViewController* controller = logic->controller())
        controller->appear();
    if (auto* effects = window->findChild<NotchSideEffects*>(QString(), Qt::FindDirectChildrenOnly))
        effects->appear();
    // Each panel shown asks for the day's events afresh.
    if (reloadCalendar)
        reloadCalendar();
}

NotchViewController::Collaborators WindowsManager::compositionFor(const DisplayKit& kit, NotchViewModel& model)
{
    NotchViewController::Collaborators c;
    c.scheduler = &scheduler_;
    c.screenFrame = QRectF(kit.screen.frame);
    const QPointer<WindowsManager> self(this);
    const QString key = kit.screen.key;
    c.isMainScreen = [self, key] {
        const std::optional<ScreenInfo> main = self ? self->screens_.mainScreen() : std::nullopt;
        return main && main->key == key;
    };
    c.anyLiveActivity = [] { return !ActiveLiveActivitiesManager::shared().filteredActive().empty(); };
    c.mediaActivityActive = [] {
        return ActiveLiveActivitiesManager::shared().filteredActive().count(LiveActivity::media) != 0;
    };
    c.trackIsPlaceholder = [] { return MediaManager::shared().track() == Track::unknown(); };
    c.widgetCells = [](NookWidget kind) { return currentSettings(kind, userDefaults()).size().width.value; };
    c.reduceMotion = [] { return GlassEnvironment::instance().reduceMotion(); };

    // A file drag from another program opens the notch into its drop area, and its end
    // settles it on the Tray page or closes it.
    const QPointer<TarvikState> state(kit.tarvik.get());
    const QPointer<PanelEnvironment> env(kit.environment.get());
    const QPointer<NotchViewModel> weakModel(&model);
    const auto inSpring = [state](const NamedSpring& named, const std::function<void()>& change) {
        state->withAnimation(animationOf(named), change);
    };
    const auto glass = [env] { return (env ? env->generalSettings() : GeneralSettings{}).transluscent; };
    c.earlyDragEntered = [state, inSpring, glass] {
        if (state)
            inSpring(NotchActions::openAnimation(glass()), [state] { state->setMode(TarvikState::NotchMode::dragging); });
    };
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
    c.trayEmpty = [env] { return !env || !env->tray() || !env->tray()->hasFiles(); };
    c.isFullScreen = [key] { return FullscreenMonitor::shared().isFullScreen(key); };
    return c;
}

void WindowsManager::wirePointer(DisplayKit& kit, NotchViewModel& model)
{
    ForceFocusableWindow* window = kit.window.get();
    PanelEnvironment* env = kit.environment.get();
    NotchViewModel* m = &model;
    const QPointer<WindowsManager> self(this);
    const QPointer<TarvikState> state(kit.tarvik.get());
    const QPointer<PanelEnvironment> weakEnv(env);
    const QPointer<ForceFocusableWindow> weakWindow(window);
    const QPointer<PanelFocusRules> rules(kit.focusRules.get());

    auto* bridge = new NotchPanelBridge(*this, *window, model);
    m->hover().setPassthroughHandler([state](bool on) {
        if (state && state->mousePassthroughChanged)
            state->mousePassthroughChanged(on);
    });
    m->hover().setLeftWingHandler([state](bool over) {
        if (state)
            state->setPointerOverLeftWing(over);
    });
    m->hover().setClosedPassthroughAllowed(true);
    window->installEventFilter(m);

    const auto updateDisabled = [weakEnv, m] {
        if (weakEnv)
            m->updateDisabledState(weakEnv->generalSettings(), weakEnv->notchSize().height() == 0);
    };
    connect(env, &PanelEnvironment::generalSettingsChanged, m, updateDisabled);
    connect(env, &PanelEnvironment::notchSizeChanged, m, updateDisabled);
    updateDisabled();

    auto* actions = new NotchActions(*kit.tarvik, model, scheduler_, haptics_.get(), [weakEnv] {
        return weakEnv ? weakEnv->generalSettings() : GeneralSettings{};
    }, window);
    const QPointer<NotchActions> weakActions(actions);
    PanelEnvironment* content = PanelEnvironment::derivedFrom(*env, window);
    applyNotchEnvironment(*content, *actions);

    using Page = NotchPointerGestures::Page;
    using Mode = TarvikState::NotchMode;
    NotchPointerGestures::Panel hooks;
    hooks.notchClosed = [state] { return state && state->mode() == Mode::closed; };
    hooks.notchOnNook = [state] { return state && state->mode() == Mode::nook; };
    hooks.locked = [state] { return state && state->locked(); };
    hooks.isEditingText = [weakEnv] { return weakEnv && weakEnv->isEditingText(); };
    hooks.trayHasFiles = [weakEnv] { return weakEnv && weakEnv->tray()->hasFiles(); };
    hooks.nookEnabled = [weakEnv] { return weakEnv && weakEnv->nookSettings().enabled; };
    hooks.generalSettings = [weakEnv] { return weakEnv ? weakEnv->generalSettings() : GeneralSettings{}; };
    hooks.openNotch = [weakActions](Page page) {
        if (weakActions)
            weakActions->openNotch(page == Page::tray ? Mode::tray : Mode::nook);
    };
    hooks.closeNotch = [weakActions](bool haptic, bool endHover) {
        if (weakActions)
            weakActions->closeNotch(haptic, endHover);
    };
    hooks.makeKeyWindow = [weakWindow] {
        if (weakWindow)
            weakWindow->makeKeyWindow();
    };
    hooks.resignFirstResponder = [rules] {
        if (rules)
            rules->resignFirstResponder();
    };
    hooks.keyRecentlyHandedBack = [self] {
        if (!self)
            return false;
        const double now = self->scheduler_.now();
        for (const auto& other : self->displayKits_)
            if (other->window && now - other->window->relinquishedAt() < kKeyHandBackEcho)
                return true;
        return false;
    };
    hooks.restingExpansion = [state] {
        return state && state->_quickPeek().has_value() && !state->_quickPeek()->isEmpty() ? 0.15 : 0.0;
    };
    hooks.haptic = [weakModel = QPointer<NotchViewModel>(m)] {
        if (weakModel)
            weakModel->playHaptic();
    };
    hooks.animate = [state](NotchPointerGestures::Animation animation, const std::function<void()>& change) {
        if (state)
            state->withAnimation(NotchActions::gestureAnimation(animation), change);
        else
            change();
    };
    auto* gestures = new NotchPointerGestures(model, std::move(hooks), scheduler_, window);
    gestures->install();

    auto* logic = window->findChild<RootViewLogic*>(QString(), Qt::FindDirectChildrenOnly);
    const QPointer<NotchViewController> controller(logic ? logic->controller() : nullptr);
    if (controller) {
        connect(&ActiveLiveActivitiesManager::shared(), &ActiveLiveActivitiesManager::filteredActiveChanged,
                controller, [controller] { controller->liveActivitiesChanged(); });
        connect(&GlassEnvironment::instance(), &GlassEnvironment::reduceMotionChanged, controller,
                [controller] { controller->recompute(); });
        connect(&FullscreenMonitor::shared(), &FullscreenMonitor::fullScreenStateDictChanged, controller,
                [controller] { controller->recompute(); });
    }
    NotchSideEffects::Collaborators effects;
    effects.scheduler = &scheduler_;
    effects.store = &userDefaults();
    effects.runningVersion = [] { return QCoreApplication::applicationVersion(); };
    effects.haptic = [haptics = Services::current().haptics] {
        if (haptics)
            haptics->performLevelChange();
    };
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
    auto* sideEffects = new NotchSideEffects(model, *kit.tarvik, *content, std::move(effects), window);
    Q_UNUSED(sideEffects);
    wireNotchFileDrop(kit.rootView, model, *kit.tarvik, *content, scheduler_, dragEdgeShield_.get(), kit.screen);

    QQuickItem* root = kit.rootView;
    QQuickItem* notchView = root ? root->findChild<QQuickItem*>(QStringLiteral("notchView")) : nullptr;
    QQuickItem* notch = root ? root->findChild<QQuickItem*>(QStringLiteral("notch")) : nullptr;
    if (notchView) {
        notchView->setProperty("notchEnvironment", QVariant::fromValue(content));
        notchView->setProperty("gestures", QVariant::fromValue<QObject*>(gestures));
        notchView->setProperty("bridge", QVariant::fromValue<QObject*>(bridge));
    }
    if (notch) {
        // What the notch draws: its outline and the lock badge at its corner.
        const QPointer<QQuickItem> drawnNotch(notch);
        const QPointer<NotchShapeView> outline(notch->findChild<NotchShapeView*>(QStringLiteral("notchOutline")));
        const QPointer<QQuickItem> badge(notch->findChild<QQuickItem*>(QStringLiteral("lockBadge")));
        // The badge's own drawing: none while unlocked and away from the pointer.
        const QPointer<QQuickItem> badgeDrawn(badge ? badge->findChild<QQuickItem*>(QStringLiteral("lockBadgeDrawn")) : nullptr);
        // The context menu opens inside the panel's scene; its popup item holds what it draws.
        QObject* menu = notchView ? notchView->findChild<QObject*>(QStringLiteral("contextMenu")) : nullptr;
        QQuickItem* menuPart = menu ? menu->property("background").value<QQuickItem*>() : nullptr;
        if (!menuPart && menu)
            menuPart = menu->property("contentItem").value<QQuickItem*>();
        const QPointer<QQuickItem> menuDrawn(menuPart ? menuPart->parentItem() : nullptr);
        const auto drawn = [weakWindow, drawnNotch, outline, badge, badgeDrawn, menuDrawn] {
            if (!weakWindow || !drawnNotch)
                return;
            // Shaped as drawn, so the desktop shows through beside the outline's curves
            // and the round badge too.
            QRegion region;
            const auto shown = [](QQuickItem* item) {
                return item && item->isVisible() && item->opacity() > 0 && item->width() > 0 && item->height() > 0;
            };
            if (shown(drawnNotch) && shown(outline)) {
                const QPainterPath body = outline->itemTransform(nullptr, nullptr).map(outline->path());
                for (const QPolygonF& part : body.toFillPolygons())
                    region |= QRegion(part.toPolygon(), Qt::WindingFill);
                if (shown(badge) && shown(badgeDrawn)) {
                    const QRectF rect = badge->mapRectToScene(QRectF(QPointF(0, 0), badge->size()));
                    region |= QRegion(rect.toAlignedRect(), QRegion::Ellipse);
                }
            }
            if (shown(menuDrawn))
                region |= menuDrawn->mapRectToScene(QRectF(QPointF(0, 0), menuDrawn->size())).toAlignedRect();
            weakWindow->setDrawnArea(region);
        };
        for (QQuickItem* item : {notch, notch->parentItem(), static_cast<QQuickItem*>(outline.data())}) {
            if (!item)
                continue;
            connect(item, &QQuickItem::xChanged, window, drawn);
            connect(item, &QQuickItem::widthChanged, window, drawn);
            connect(item, &QQuickItem::heightChanged, window, drawn);
            connect(item, &QQuickItem::visibleChanged, window, drawn);
        }
        if (menuDrawn) {
            connect(menuDrawn, &QQuickItem::xChanged, window, drawn);
            connect(menuDrawn, &QQuickItem::yChanged, window, drawn);
            connect(menuDrawn, &QQuickItem::widthChanged, window, drawn);
            connect(menuDrawn, &QQuickItem::heightChanged, window, drawn);
        }
        for (QQuickItem* item : {static_cast<QQuickItem*>(outline.data()), badge.data(), badgeDrawn.data(), menuDrawn.data()}) {
            if (!item)
                continue;
            connect(item, &QQuickItem::opacityChanged, window, drawn);
            connect(item, &QQuickItem::visibleChanged, window, drawn);
        }
        if (badge)
            connect(badge, &QQuickItem::scaleChanged, window, drawn);
        // The outline's curves follow the bloom at an unchanged size.
        if (controller && controller->shape())
            connect(controller->shape(), &NotchShapePresenter::presentedChanged, window, drawn);
        drawn();
    }
    if (notch) {
        // Clicks and presses on the notch itself; its pointer handlers take the rest.
        auto* input = new NotchInputItem(notch);
        input->setObjectName(QStringLiteral("notchInput"));
        const QPointer<QQuickItem> weakNotch(notch);
        // Over the closed glass bead the footprint takes the pointer, rebuilt only when its key
        // changes; elsewhere what is drawn does.
        const auto follow = [input, weakNotch, controller] {
            if (!weakNotch)
                return;
            input->setSize(weakNotch->size());
            if (controller && controller->beadPathKey()) {
                const BeadPathKey k = *controller->beadPathKey();
                const QVariantList key{k.pose,          k.notchSize.width(), k.notchSize.height(), k.fineTuning,
                                       k.size.width(),  k.size.height(),     k.holdsLeftWing};
                input->setHitPathProvider(
                    [controller](const QRectF& bounds) { return controller ? controller->beadHitPath(bounds) : QPainterPath(); },
                    key);
                return;
            }
            const double radius = weakNotch->property("cornerRadius").toDouble();
            input->setHitPathProvider([radius](const QRectF& bounds) { return closedNotchPath(bounds, radius); },
                                      radius);
        };
        connect(notch, &QQuickItem::widthChanged, input, follow);
        connect(notch, &QQuickItem::heightChanged, input, follow);
        if (controller)
            connect(controller, &NotchViewController::compositionChanged, input, follow);
        follow();
        const QPointer<NotchPointerGestures> weakGestures(gestures);
        NotchInputItem::Callbacks callbacks;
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
        auto* controller = makeScrollGestures(kit, model, *actions);
        const QPointer<NotchScrollGestures> weakController(controller);
        callbacks.onDragChanged = [weakController](QSizeF t, QPointF d, QSizeF v, const auto&) {
            if (weakController)
                weakController->handleDragChanged(t, d, v);
        };
        callbacks.onDragEnded = [weakController](QSizeF t, QPointF d, QSizeF v) {
            if (weakController)
                weakController->handleDragEnded(t, d, v);
        };
        input->setCallbacks(std::move(callbacks));
        const QPointer<TarvikState> weakState(kit.tarvik.get());
        const auto updateCapture = [input, weakController, weakState] {
            if (weakController)
                input->setCapturesContentDrags(weakController->capturesContentDrags(true));
            // Opened, the pages take their own clicks; the notch keeps its scroll gestures.
            if (weakState)
                input->setScrollOnly(weakState->mode() != NotchMode::closed);
        };
        connect(kit.tarvik.get(), &TarvikState::modeChanged, input, updateCapture);
        connect(kit.tarvik.get(), &TarvikState::isEditingChanged, input, updateCapture);
        connect(env, &PanelEnvironment::gestureControlSettingsChanged, input, updateCapture);
        updateCapture();
        connect(bridge, &NotchPanelBridge::notchStateChanged, input,
                [input, bridge] { input->setEnabled(!bridge->disableTarvik()); });
        input->setEnabled(!bridge->disableTarvik());
    }
    bridge->updateHitArea();
}

NotchScrollGestures* WindowsManager::makeScrollGestures(DisplayKit& kit, NotchViewModel& model,
                                                               NotchActions& actions)
{
    ForceFocusableWindow* window = kit.window.get();
    const QPointer<TarvikState> state(kit.tarvik.get());
    const QPointer<PanelEnvironment> weakEnv(kit.environment.get());
    const QPointer<NotchActions> weakActions(&actions);
    const QPointer<QQuickWindow> weakWindow(window);

    // Frames come from the panel window, and only while a gesture or settle runs.
    model.gestures().setPumpFactory([weakWindow](std::function<void()> tick) {
        return WindowFramePump::create(weakWindow, std::move(tick));
    });

    NotchScrollGestures::Panel panel;
    panel.mode = [state] { return state ? state->mode() : NotchMode::closed; };
    panel.hidden = [state] { return state && state->hidden(); };
    panel.isEditing = [state] { return state && state->isEditing(); };
    panel.indicatorShown = [state] { return state && state->indicator().has_value(); };
    panel.quickPeeksShown = [state] { return state && state->_quickPeek().has_value() && !state->_quickPeek()->isEmpty(); };
    // No live activity is shown in the notch.
    panel.liveActivityShown = [] { return false; };
    panel.mediaActivityShown = [] { return false; };
    panel.skipTrack = [](bool next) {
        if (next)
            MediaManager::shared().nextTrack();
        else
            MediaManager::shared().previousTrack();
    };
    panel.generalSettings = [weakEnv] { return weakEnv ? weakEnv->generalSettings() : GeneralSettings{}; };
    panel.gestureControlSettings = [weakEnv] {
        return weakEnv ? weakEnv->gestureControlSettings() : GestureControlSettings{};
    };
    panel.openNotch = [weakActions](NotchMode m) {
        if (weakActions)
            weakActions->openNotch(m);
    };
    panel.closeNotch = [weakActions](bool haptic, bool endHover) {
        if (weakActions)
            weakActions->closeNotch(haptic, endHover);
    };
    panel.hideNotch = [weakActions] {
        if (weakActions)
            weakActions->hideNotch();
    };
    panel.swapTab = [state](NotchMode to, Spring spring) {
        if (state)
            state->swapTab(to, AnimationSpec::of(spring));
    };
    panel.beginTabSwap = [state](double direction) {
        if (!state)
            return;
        state->setTabSwapToken(state->tabSwapToken() + 1);
        state->setTabSwapDir(direction);
    };
    panel.clearTabSwapDirectionAfterSettle = [state] {
        if (state)
            state->clearTabSwapDirectionAfterSettle();
    };
    panel.resetTabSwapDirection = [state] {
        if (state)
            state->setTabSwapDir(0);
    };
    panel.beginWidgetEditing = [state](Spring spring) {
        if (!state)
            return;
        state->withAnimation(AnimationSpec::of(spring), [state] {
            state->setLocked(true);
            state->setIsEditing(true);
        });
    };
    return new NotchScrollGestures(model, std::move(panel), window);
}

void WindowsManager::tearDownPanel(DisplayKit& kit)
{
    if (kit.window) {
        // A menu open on a panel that goes away stops being tracked with it.
        if (auto* bridge = kit.window->findChild<NotchPanelBridge*>(QString(), Qt::FindDirectChildrenOnly))
            bridge->setMenuTracking(false);
        if (auto* logic = kit.window->findChild<RootViewLogic*>(QString(), Qt::FindDirectChildrenOnly)) {
            NotchViewModel* model = logic->viewModel();
            kit.window->removeEventFilter(model);
            model->hover().setHoverHandler(nullptr);
            model->hover().setPassthroughHandler(nullptr);
            model->hover().setLeftWingHandler(nullptr);
        }
    }
    if (kit.focusRules)
        kit.focusRules->tearDown();
    if (kit.environment)
        kit.environment->setResignFirstResponder({});
    if (kit.window) {
        kit.window->cancelOperationCb = {};
        kit.window->close();
    }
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
        if (kit->screen.key == main->key) {
            show(*kit->tarvik);
            return;
        }
    }
}

void WindowsManager::showSettings(TarvikState* state, const QString& pane, QScreen* screen)
{
    QPointer<QScreen> weakScreen(screen);
    if (!state || !state->isEditing()) {
        openSettings(pane, weakScreen);
        return;
    }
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
    if (settingsWindow_)
        return *settingsWindow_;
    SettingsWindow::Deps deps;
    deps.defaults = Services::current().defaults;
    deps.presence = Services::current().appPresence;
    deps.scheduler = &scheduler_;
    deps.lockedOutlines = [this](QScreen* screen) {
        QList<QRectF> outlines;
        for (const auto& kit : displayKits_) {
            if (screen && kit->screen.screen != screen)
                continue;
            if (const std::optional<QRectF> outline = kit->tarvik->lockedDragOutline())
                outlines << *outline;
        }
        return outlines;
    };
    deps.randomSide = [] { return QRandomGenerator::global()->bounded(2) == 0 ? -1 : 1; };
    deps.pumps = [](QQuickWindow* window, std::function<void()> tick) {
        return WindowFramePump::create(window, std::move(tick));
    };
    settingsWindow_ = std::make_unique<SettingsWindow>(std::move(deps));
    connect(settingsWindow_.get(), &SettingsWindow::closing, this,
            [this](QWindow* window) { restoreAccessoryPolicy(window); });
    return *settingsWindow_;
}

bool WindowsManager::isSettingsWindowVisible() const
{
    return settingsWindow_ && settingsWindow_->isVisible();
}

void WindowsManager::restoreAccessoryPolicy(QWindow* closing)
{
    ensureSettingsWindowController().restoreAccessoryPolicy(closing, hasExpandedNoteWindow());
}

// ---- expanded-note window ---------------------------------------------------------------

bool WindowsManager::hasExpandedNoteWindow() const
{
    return noteWindows_ && noteWindows_->controller();
}

void WindowsManager::openExpandedNoteWindow(Note* note, const QUuid& displayKitId, bool isCodeMode)
{
    if (!noteWindows_) {
        if (!qmlEngine_) {
            qmlEngine_ = std::make_unique<QQmlEngine>();
            setUpQmlEngine(*qmlEngine_);
        }
        ExpandedNoteWindows::Deps deps;
        deps.engine = qmlEngine_.get();
        deps.manager = expandedNoteManager_.get();
        deps.viewManager = PanelEnvironment::defaultEnvironment().expandedNoteManager();
        deps.presence = Services::current().appPresence;
        deps.background = assets::color(QStringLiteral("noteBG"));
        deps.text = assets::color(QStringLiteral("nonShockingWhite"));
        deps.animation.clock = &scheduler_;
        deps.animation.engine = qmlEngine_.get();
        deps.animation.compositing = [](QScreen* screen) {
            InputRegion* region = Services::current().inputRegion;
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
            screen = kit->window ? kit->window->screen() : kit->screen.screen;
            break;
        }
    noteWindows_->open(note, screen, isCodeMode);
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
    for (const auto& kit : displayKits_)
        applyPanelEdr(*kit, enabled && kit->screen.edrHeadroom > 1.0);
}

void WindowsManager::followEdr()
{
    lastEdr_ = edrWantedNow();
    edrObservation_ = std::make_unique<QObject>();
    followAny(
        {generalSettingsKey().name(), introKey().name()}, edrObservation_.get(),
        [this] {
            const bool current = edrWantedNow();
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

#include "windows_manager.moc"
