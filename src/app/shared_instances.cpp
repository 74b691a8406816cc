/*
 * Builds the process-wide objects and connects them to the platform services. The entry point is
 * installSharedInstances: its first part hands the given services to the widget, tray and scroll
 * code on every call, and its second part makes the managers and the default panel environment
 * once. Other objects, such as the tray, the calendar manager and the URL opener, are
 * function-local statics made on first use. Those built from the current services keep what they
 * found at that moment, so the services have to be installed before the first use.
 */
#include "app/shared_instances.h"

#include "glass/renderer/backdrop/glass_environment.h"

#include "hud/indicator_scheduler.h"
#include "hud/volume_and_brightness_listener.h"
#include "hud/volume_monitor.h"
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/bluetooth_manager.h"
#include "live-activities/power_monitor.h"
#include "app/timers_manager.h"
#include "notch/input/notch_input_item.h"
#include "notch/input/window_scroll_filter.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "platform/bluetooth_access.h"
#include "platform/key_tap.h"
#include "platform/pointer_location.h"
#include "platform/smile_touchpad.h"
#include "platform/linux/gio_url_opener.h"
#include "platform/linux/linux_clock_events.h"
#include "platform/linux/process_command_runner.h"
#include "platform/linux/vdir_calendar_store.h"
#include "platform/linux/qt_camera_service.h"
#include "platform/input_region.h"
#include "platform/services.h"
#include "settings-model/model_container.h"
#include "tray/tray.h"
#include "tray/tray_keyboard.h"
#include "tray/tray_live_activity.h"
#include "tray/views/custom_draggable_view.h"
#include "tray/views/tray_drag_out.h"
#include "tray/views/tray_page.h"
#include "tray/views/tray_preview.h"
#include "updates/welkor_manager.h"
#include "widgets/calendar/calendar_helpers.h"
#include "widgets/calendar/calendar_manager.h"
#include "widgets/calendar/calendar_widget_services.h"
#include "widgets/notes/expanded_note_manager.h"
#include "widgets/notes/notes_services.h"
#include "widgets/todo-mirror-shortcuts/camera_manager.h"
#include "widgets/todo-mirror-shortcuts/widget_glue.h"
#include "widgets/timers/nook_timers_store.h"
#include "widgets/timers/timers_glue.h"
#include "widgets/timers/wheel_scroll.h"
#include "live-activities/views/live_activities_glue.h"
#include "platform/linux/qt_sound_player.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"
#include "settings-model/widget_settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>

namespace tarvik {

namespace {

// The environments' object defaults: made on first read, shared by every reader for the
// process's life, with the services installed at that time.
TarvikState* defaultTarvik()
{
    // Both pointers are dereferenced, so the current services need a scheduler and a settings
    // store before the first read.
    static auto* instance = new TarvikState(*Services::current().scheduler, *Services::current().defaults, nullptr);
    return instance;
}

ExpandedNoteManager* defaultExpandedNoteManager()
{
    static auto* instance = new ExpandedNoteManager;
    return instance;
}

WelkorManager* defaultWelkorManager()
{
    static auto* instance = new WelkorManager(nullptr);
    return instance;
}

Tray* defaultTray()
{
    // The lambda runs once, as the static is initialised, so the wiring below is complete before a
    // reader gets the tray.
    static auto* instance = [] {
        TrayContext context;
        context.scheduler = Services::current().scheduler;
        context.fileOps = Services::current().fileOps;
        context.fileWatch = Services::current().fileWatch;
        context.dataFolder = TrayContext::standardDataFolder();
        context.temporaryRoot = TrayContext::standardTemporaryRoot();
        // Null until an application object exists, so the application has to be created before the
        // first read of the tray.
        context.keyEvents = QCoreApplication::instance();
        context.opener = &sharedUrlOpener();
        context.clipboard = Services::current().clipboardReader;
        // Static because the context keeps only its address, which has to stay valid after this
        // lambda returns.
        static TrayLiveActivity activity(ActiveLiveActivitiesManager::shared());
        context.activity = &activity;
        auto* tray = new Tray(std::move(context));
        // Space shows the selection in the preview window, and hides it again.
        tray->keyboard().previewToggle = [tray] {
            // Looked up at each key press rather than captured, because the page's services are
            // installed separately. The preview is null in a process without a GUI or file
            // operations.
            TrayPreviewPanel* preview = TrayPage::services().preview;
            if (!preview)
                return false;
            // Checked before the selection, so an open preview can still be closed once nothing is
            // selected.
            if (preview->isShown()) {
                preview->hide();
                return true;
            }
            if (tray->selectedFiles().isEmpty())
                return false;
            preview->show(tray->selectedFiles());
            return true;
        };
        return tray;
    }();
    return instance;
}

// Access as the services installed now answer it (tests install new ones per case).
class InstalledBluetoothAccess final : public BluetoothAccess {
public:
    void queryAuthorization(std::function<void(Authorization)> answer) override
    {
        // Without an installed service the answer comes at once, as notDetermined, so the caller
        // is not left waiting.
        if (auto* access = Services::current().bluetoothAccess)
            access->queryAuthorization(std::move(answer));
        else
            answer(Authorization::notDetermined);
    }
};

} // namespace

// Suspends and wall-clock changes, one watcher for the process.
SystemClockEvents* sharedClockEvents()
{
    static auto* clock = new linux_platform::LinuxClockEvents();
    return clock;
}

CalendarManager& sharedCalendarManager()
{
    static auto* store = new linux_platform::VdirCalendarStore(linux_platform::VdirCalendarStore::defaultRoots());
    static auto* clock = sharedClockEvents();
    // The store and the clock are passed on as long-lived objects: like the manager, they are
    // never deleted.
    static auto* instance = new CalendarManager(*store, *Services::current().scheduler, *Services::current().defaults,
                                                ActiveLiveActivitiesManager::shared(), clock);
    return *instance;
}

CommandRunner& sharedCommandRunner()
{
    static auto* instance = new linux_platform::ProcessCommandRunner();
    return *instance;
}

UrlOpener& sharedUrlOpener()
{
    static auto* instance = new linux_platform::GioUrlOpener(sharedCommandRunner());
    return *instance;
}

CameraManager& defaultCameraManager()
{
    static auto* instance = [] {
        // An installed service is used as it is and is not reparented here; only the one made
        // below becomes the manager's child.
        if (CameraService* installed = Services::current().camera)
            return new CameraManager(installed, Services::current().defaults);
        auto* service = new linux_platform::QtCameraService();
        auto* manager = new CameraManager(service, Services::current().defaults);
        // The service lives with the process's one camera manager.
        service->setParent(manager);
        return manager;
    }();
    return *instance;
}

static void installTrayPageServices(const Services& services)
{
    // A process without a GUI (the delegate's own checks) has no windows and no style hints.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // Made on the first call, from the services given then. Later calls install the same window,
    // or the same null, again.
    static TrayPreviewWindow* preview = gui && services.fileOps ? new TrayPreviewWindow(*services.fileOps) : nullptr;
    TrayPage::Services page;
    page.scheduler = services.scheduler;
    page.inputMonitor = services.inputMonitor;
    page.preview = preview;
    // Qt gives milliseconds and the page takes seconds, so 400 becomes 0.4; dividing by 1000.0
    // keeps the fraction. Without a GUI the page's own default stays.
    if (gui)
        page.doubleClickInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    TrayPage::installServices(page);
    // Files dragged out of the tray to other programs.
    static QtTrayDragStarter* dragStarter =
        gui ? new QtTrayDragStarter([region = services.inputRegion](const QScreen* screen) {
            return !region || region->compositingManagerRunning(screen);
        })
            : nullptr;
    CustomDraggableView::installStarter(dragStarter);
}

EnvironmentDefaults panelEnvironmentDefaults()
{
    EnvironmentDefaults defaults;
    // The entries given as functions build nothing yet, so filling this structure makes neither
    // the tray nor the camera manager. The clock, the pointer location and the touchpad are handed
    // over as ready objects.
    defaults.tarvik = &defaultTarvik;
    defaults.cameraManager = [] { return &defaultCameraManager(); };
    defaults.tray = &defaultTray;
    defaults.expandedNoteManager = &defaultExpandedNoteManager;
    defaults.welkorManager = &defaultWelkorManager;
    defaults.modelContext = [] { return &sharedModelContainer().mainContext(); };
    defaults.clock = Services::current().scheduler;
    static CursorPointerLocation cursor;
    defaults.pointerLocation = &cursor;
    static SmileTouchpad touchpad(std::make_unique<NativeGestureTouchpad>());
    defaults.touchpad = &touchpad;
    return defaults;
}

void followReduceMotion(PanelEnvironment& environment)
{
    GlassEnvironment& desktop = GlassEnvironment::instance();
    // The current value is copied first, since the signal reports only later changes. With the
    // environment as the connection's context, Qt drops the connection when the environment is
    // destroyed, so the captured reference is not used after that.
    environment.setReduceMotion(desktop.reduceMotion());
    QObject::connect(&desktop, &GlassEnvironment::reduceMotionChanged, &environment,
                     [&environment, &desktop] { environment.setReduceMotion(desktop.reduceMotion()); });
}

void installSharedInstances(const Services& services)
{
    // From here to the check of `made`, the steps run on every call, so these parts receive newly
    // installed services too.
    installSharedModelContainerScheduler(services.scheduler);
    installWidgetServices({services.scheduler, services.haptics, services.defaults});
    installNotesScheduler(services.scheduler);
    // The calendar manager is given as a function and so is not made by this call, whereas the URL
    // opener and the command runner behind it are.
    installCalendarWidgetServices({[] { return &sharedCalendarManager(); }, services.scheduler, defaultWidgetHaptic(),
                                   &sharedUrlOpener(), [] { openCalendarSettings(sharedCommandRunner()); }});
    WindowScrollFilter::installServices(services.scheduler, services.naturalScrolling);
    installTrayPageServices(services);
    installIndicatorScheduler(services.scheduler);

    // The objects below keep pointers to the first call's services and to each other, so a later
    // call stops here. Those first services have to live as long as the objects do.
    static bool made = false;
    if (made)
        return;
    made = true;
    // Comes first because the power monitor, the timers store and the Bluetooth manager below each
    // take a pointer to this shared manager.
    ActiveLiveActivitiesManager::installShared(new ActiveLiveActivitiesManager(services.defaults));
    {
        PowerMonitor::Collaborators c;
        c.source = services.powerSource;
        c.scheduler = services.scheduler;
        c.defaults = services.defaults;
        c.activities = &ActiveLiveActivitiesManager::shared();
        // Scheduling and cancelling go through the same TimersManager, so the name given here is
        // what cancelNamedTimer later uses to find the timer.
        c.scheduleNamedTimer = [](const QString& name, double seconds, std::function<void()> action) {
            TimersManager::shared().schedule(name, seconds, std::move(action));
        };
        c.cancelNamedTimer = [](const QString& name) { TimersManager::shared().cancel(name); };
        PowerMonitor::installShared(new PowerMonitor(std::move(c)));
    }
    // Timers keep their entries in the settings store: without one (some checks) there are none.
    if (services.defaults) {
        static linux_platform::QtSoundPlayer sound;
        static InMemoryDefault<TimerWidgetSettings> timerPrefs(timerWidgetSettingsKey(), *services.defaults);
        NookTimersStore::Collaborators c;
        c.scheduler = services.scheduler;
        c.defaults = services.defaults;
        c.activities = &ActiveLiveActivitiesManager::shared();
        c.sound = &sound;
        c.clockEvents = sharedClockEvents();
        // Asks the setting when called instead of copying it now. The lambda needs no capture,
        // because timerPrefs is static.
        c.playSound = [] { return timerPrefs.storage().playSound; };
        c.registerNamedTimer = [](const QString& name, Scheduler::Handle timer) {
            TimersManager::shared().registerTimer(name, timer);
        };
        auto* timers = new NookTimersStore(std::move(c));
        NookTimersStore::installShared(timers);
        LiveActivities::installExpiredLabelSource(timers);
        LiveActivities::installUrlOpener(&sharedUrlOpener());
        static TimerHaptics timerHaptics(services.haptics, services.scheduler, [] {
            // Made at the first call of this lambda, which may come after `services` is gone; the
            // store is therefore taken from the current services.
            static InMemoryDefault<GeneralSettings> general(generalSettingsKey(), *Services::current().defaults);
            return general.storage().disableHaptics;
        });
        TimerHaptics::installShared(&timerHaptics);
        Timers::installHaptic(defaultWidgetHaptic());
    }
    // Static because the Bluetooth manager keeps its address. It looks the service up at each
    // query, so the manager made once still asks the one installed at that time.
    static InstalledBluetoothAccess bluetoothAccess;
    BluetoothManager::installShared(new BluetoothManager(BluetoothManager::Collaborators{
        services.bluetoothBackend, &bluetoothAccess, services.scheduler, &ActiveLiveActivitiesManager::shared()}));
    // Follows the Bluetooth manager, because the callback forwards output device changes to that
    // shared instance.
    VolumeMonitor::installShared(
        new VolumeMonitor(services.audioOutput, [](const QString& name, const QVariantMap& properties) {
            BluetoothManager::shared().handleOutputDeviceChange(name, properties);
        }));
    // Copied out so that the lambda holds the pointer itself and not a reference to `services`.
    // Without a factory the listener receives a null backend.
    KeyTapFactory* taps = services.keyTaps;
    VolumeAndBrightnessListener::installShared(new VolumeAndBrightnessListener(
        [taps]() -> std::unique_ptr<KeyTapBackend> { return taps ? taps->makeKeyTap() : nullptr; },
        services.systemHud, *services.scheduler));
    // Comes last, so that the first read through these defaults finds the shared managers
    // installed; the tray, for one, takes the shared activities manager when it is made.
    PanelEnvironment::installDefaultEnvironment(new PanelEnvironment(nullptr, panelEnvironmentDefaults()));
}

} // namespace tarvik
