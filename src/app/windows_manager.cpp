#include "windows_manager.h"

#include "app/display_kit.h"
#include "app/tarvik_state.h"
#include "app/utilities.h"
#include "notch/interaction/drag_edge_shield.h"
#include "ui-kit/file_drop_view.h"
#include "platform/services.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "tray/file_drag_approach_monitor.h"
#include "updates/welkor_manager.h"
#include "widgets/notes/expanded_note_manager.h"

#include "app/force_focusable_window.h"
#include "app/panel_environment.h"
#include "app/panel_focus_rules.h"
#include "app/qml_engine.h"
#include "app/root_view.h"
#include "settings-model/note_models.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

#include <cmath>

namespace tarvik {

Q_LOGGING_CATEGORY(lcWindows, "tarvik.windows")

namespace {
constexpr double kRebuildDelay = 1.0;
constexpr int kPanelHeight = 500;
// Notch width per point-per-inch of the screen.
constexpr double kNotchWidthPerPpi = 1.44313723;
} // namespace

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
    FileDropViewLogic::pointerInDragEdgeZone() = [](double margin) {
        return DragEdgeShield::shared().isPointerInZone(margin);
    };
    connect(&screens_, &ScreenProvider::screenParametersChanged, this, &WindowsManager::screenDidChange);
    recordScreenConfigurations();
    rebuildDisplayKits();

    QPointer<WindowsManager> self(this);
    fileDragApproachMonitor_->targetsProvider = [self] {
        QList<FileDragApproachMonitor::Target> targets;
        if (!self)
            return targets;
        const bool everyScreen = generalSettingsKey().read().enableOnNonNotchScreens;
        for (const auto& kit : self->displayKits_)
            if (kit->notchSize.height() != 0 || everyScreen)
                targets.append({kit->screen, kit->notchSize, kit->tarvik.get()});
        return targets;
    };
    fileDragApproachMonitor_->start();

    followEdr();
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
    kit->tarvik = std::make_unique<TarvikState>(scheduler_);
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

    kit.environment = std::make_unique<PanelEnvironment>(&userDefaults());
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

    auto* logic = new RootViewLogic(*env, kit.screen, userDefaults(), window);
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

    // Until the pointer model shapes it, the hit area is the drawn notch.
    if (root) {
        if (auto* notch = root->findChild<QQuickItem*>(QStringLiteral("notch"))) {
            QPointer<QQuickItem> weakNotch(notch);
            QPointer<ForceFocusableWindow> weakWindow(window);
            auto follow = [weakNotch, weakWindow] {
                if (!weakNotch || !weakWindow)
                    return;
                const QRectF r = weakNotch->mapRectToScene(QRectF(0, 0, weakNotch->width(), weakNotch->height()));
                weakWindow->setHitArea(QPolygonF(r));
            };
            connect(notch, &QQuickItem::xChanged, window, follow);
            connect(notch, &QQuickItem::yChanged, window, follow);
            connect(notch, &QQuickItem::widthChanged, window, follow);
            connect(notch, &QQuickItem::heightChanged, window, follow);
            follow();
        }
    }
    window->applyPassthroughTags(true);

    const bool wanted = edrWantedNow() && kit.screen.edrHeadroom > 1.0;
    window->applyEDR(wanted);
    window->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window->raise();
}

void WindowsManager::tearDownPanel(DisplayKit& kit)
{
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
    if (allScreens) {
        for (const auto& kit : displayKits_)
            kit->tarvik->setIndicator(indicator);
        return;
    }
    const std::optional<ScreenInfo> main = screens_.mainScreen();
    if (!main)
        return;
    for (const auto& kit : displayKits_) {
        if (kit->screen.key == main->key) {
            kit->tarvik->setIndicator(indicator);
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
    const double delay = generalSettingsKey().read().transluscent ? 0.75 : 0.45;
    state->withAnimation(PanelFocusRules::closeAnimation(), [state] { state->endWidgetEditing(); });
    QPointer<WindowsManager> self(this);
    scheduler_.after(delay, this, [self, pane, weakScreen] {
        if (self)
            self->openSettings(pane, weakScreen);
    });
}

void WindowsManager::openSettings(const QString& pane, QScreen*)
{
    Q_EMIT settingsRequested(pane);
}

// ---- extended dynamic range -------------------------------------------------------------

bool WindowsManager::edrWantedNow()
{
    return generalSettingsKey().read().transluscent ? true : introKey().read();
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
    followAny({generalSettingsKey().name(), introKey().name()}, edrObservation_.get(), [this] {
        const bool current = edrWantedNow();
        if (current != lastEdr_) {
            lastEdr_ = current;
            applyEDR(current);
        }
    });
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

