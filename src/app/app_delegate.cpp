/*
 * Carries the application through launch, reopen and quit. The constructor sets the date region
 * and starts the updater; performLaunch then brings up the shared objects, makes the panels
 * through a hook and notes its progress in launchLog_. The window manager pointer obtained there
 * serves reopen and open-URL requests, and while it is null they open nothing. Tidying the notes
 * may happen after performLaunch has returned, when the first panel is drawn.
 */
#include "app_delegate.h"

#include "app/main_menu.h"
#include "app/shared_instances.h"
#include "settings-model/model_container.h"
#include "settings-model/notes_tidy.h"
#include "app/utilities.h"
#include "app/windows_manager.h"
#include "hud/volume_and_brightness_listener.h"
#include "hud/volume_monitor.h"
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/bluetooth_manager.h"
#include "live-activities/live_activity_selection_manager.h"
#include "live-activities/power_monitor.h"
#include "media/media_manager.h"
#include "notch/interaction/current_wallpaper_manager.h"
#include "notch/interaction/fullscreen_monitor.h"
#include "platform/app_presence.h"
#include "platform/bluetooth_access.h"
#include "platform/services.h"
#include "platform/start_up_trace.h"
#include "platform/updater.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/settings_keys.h"
#include "updates/updater_delegate.h"
#include "widgets/calendar/calendar_live_activity_source.h"
#include "widgets/calendar/calendar_manager.h"
#include "widgets/todo-mirror-shortcuts/camera_manager.h"
#include "widgets/todo-mirror-shortcuts/shortcuts_manager.h"

#include <QPointer>

namespace tarvik {

AppDelegate::Hooks AppDelegate::defaultHooks()
{
    return Hooks{
        [] { tidyNotesStore(sharedModelContainer().mainContext(), scheduler()); },
        [] { return sharedModelContainer().saveBeforeQuit(); },
        [] {
            WindowsManager& manager = WindowsManager::shared();
            // Set before the pointer is returned, so the launch receives a manager that can
            // already reload calendar events.
            manager.reloadCalendar = [] { sharedCalendarManager().reloadEvents(); };
            return &manager;
        },
    };
}

// The updater delegate receives a getter rather than the manager, so the manager is looked up when
// the getter is called.
AppDelegate::AppDelegate(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), updaterDelegate_(std::make_unique<UpdaterDelegate>([] { return &ActiveLiveActivitiesManager::shared(); },
                                                         Services::current().scheduler))
{
    defaultDateRegion() = DateRegion{};
    if (auto* updater = Services::current().updater)
        updater->start();
}

// Defined here because the header only forward-declares UpdaterDelegate, and the unique_ptr needs
// the complete type to delete it.
AppDelegate::~AppDelegate() = default;

void AppDelegate::performLaunch()
{
    // A repeated launch call stops here, which keeps the connections and the settings follower
    // below from being made twice.
    if (appInitialized_)
        return;
    auto created = [this](const char* what) {
        launchLog_ << QString::fromLatin1(what);
        start_up_trace::mark(what);
    };

    // Static because the selection manager is given its address: the source must outlive this call
    // and even this delegate.
    static const CalendarLiveActivitySource calendarForLiveActivities(sharedCalendarManager(), scheduler());
    LiveActivitySelectionManager::shared().setCalendar(&calendarForLiveActivities);
    created("CalendarManager");
    // The results of these shared() calls are dropped; they are made for the side effect of
    // bringing the objects up at this point in the launch.
    ShortcutsManager::shared();
    created("ShortcutsManager");
    MediaManager::shared();
    created("MediaManager");
    PowerMonitor::shared();
    created("PowerMonitor");
    VolumeMonitor::shared();
    created("VolumeMonitor");
    CurrentWallpaperManager::shared();
    created("CurrentWallpaperManager");
    BluetoothManager::shared();
    created("BluetoothManager");

    startBluetoothIfAllowed();
    followBluetoothActivity();

    FullscreenMonitor::shared();
    created("FullscreenMonitor");
    // The camera manager is made when a mirror first shows: it brings up the media backend.

    windowsManager_ = hooks_.makeWindowsManager ? hooks_.makeWindowsManager() : nullptr;
    // Logged even when the hook is empty or returns null, so this entry does not prove that a
    // manager exists.
    created("WindowsManager");

    // The notes are tidied once the first panel is drawn: no view reads them before a Nook opens.
    auto tidy = [this, created] {
        if (hooks_.tidyNotesStore)
            hooks_.tidyNotesStore();
        created("tidyNotesStore");
        // Compiling and building the views freed much of what the start took: a program that
        // sits all day hands those pages back rather than keep them.
        if (auto release = Services::current().releaseFreedMemory)
            release();
    };
    // Waits only when there is a panel that has yet to be drawn; otherwise the signal might never
    // come, so the tidying runs at once. The log order follows from this: "tidyNotesStore" comes
    // before "accessoryPolicy" when run directly, but after "mainMenu" when the signal arrives
    // after the launch. The single-shot connection keeps a later signal from repeating it.
    if (windowsManager_ && !windowsManager_->displayKits().empty() && !windowsManager_->hasDrawnPanel())
        connect(windowsManager_, &WindowsManager::firstPanelDrawn, this, tidy, Qt::SingleShotConnection);
    else
        tidy();

    if (auto* presence = Services::current().appPresence)
        presence->setActivationPolicy(AppPresence::Policy::accessory);
    created("accessoryPolicy");

    installMainMenu();
    created("mainMenu");

    appInitialized_ = true;
}

void AppDelegate::startBluetoothIfAllowed()
{
    const LiveActivitiesSettings settings = liveActivitiesSettingsKey().read(userDefaults());
    if (!settings.enabledLiveActivities.count(LiveActivity::bluetoothDevice))
        return;
    auto* access = Services::current().bluetoothAccess;
    if (!access)
        return;
    // The answer may come later; the launch does not wait for it.
    QPointer<AppDelegate> self(this);
    // The delegate may be gone when the answer arrives; the QPointer is null by then and the
    // answer is ignored. Any answer but allowedAlways leaves the monitor alone.
    access->queryAuthorization([self](BluetoothAccess::Authorization auth) {
        if (!self || auth != BluetoothAccess::Authorization::allowedAlways)
            return;
        doThisAfter(0, [] { BluetoothManager::shared().initialize(); }, self);
    });
}

void AppDelegate::followBluetoothActivity()
{
    // Turning the device activity on starts the monitor (it asks for access itself).
    auto enabled = std::make_shared<bool>(
        liveActivitiesSettingsKey().read(userDefaults()).enabledLiveActivities.count(LiveActivity::bluetoothDevice) != 0);
    liveActivitiesSettingsKey().follow(
        this,
        [enabled](const LiveActivitiesSettings& settings) {
            // The callback acts only on a change from off to on, because other settings in the
            // same key may change too. Starting from off, the readings on, on, off, on initialize
            // the monitor at the first and the last. Turning the activity off is merely
            // remembered.
            const bool now = settings.enabledLiveActivities.count(LiveActivity::bluetoothDevice) != 0;
            if (now && !*enabled)
                BluetoothManager::shared().initialize();
            *enabled = now;
        },
        false, userDefaults());
}

void AppDelegate::installMainMenu()
{
    // No global menu bar here: the items are kept for the program's own windows.
    (void)mainMenuItems();
}

bool AppDelegate::applicationShouldHandleReopen()
{
    if (!windowsManager_)
        return true;
    // Tested before the note window, so a visible settings window wins when both are open. False
    // is returned wherever the request has been answered here by opening settings.
    if (windowsManager_->isSettingsWindowVisible()) {
        windowsManager_->openSettings();
        return false;
    }
    if (windowsManager_->hasExpandedNoteWindow())
        return true;
    windowsManager_->openSettings();
    return false;
}

// The URLs themselves are not read: any request just opens settings.
void AppDelegate::openUrls(const QList<QUrl>&)
{
    if (windowsManager_)
        windowsManager_->openSettings();
}

// The system HUD is restored before the save, so a failed save cannot skip it. Without a save hook
// the result is true.
bool AppDelegate::applicationWillTerminate()
{
    VolumeAndBrightnessListener::restoreSystemHUD(Services::current().systemHud);
    return !hooks_.saveNotesStore || hooks_.saveNotesStore();
}

} // namespace tarvik
