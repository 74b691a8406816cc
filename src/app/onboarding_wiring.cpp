/*
 * Sets up what the onboarding needs from the platform, and ties the intro's look morph to a notch
 * view. installOnboarding runs its setup once and installs the shared objects, among them the
 * morph that followIntroLookMorph takes, so it has to come first. After that each controller reads
 * the pose through callbacks and is told by signals when to read it again.
 */
#include "app/onboarding_wiring.h"

#include "app/shared_instances.h"
#include "live-activities/bluetooth_manager.h"
#include "notch/view/bubble_warp_source.h"
#include "notch/view/notch_view_controller.h"
#include "onboarding/intro_look_morph.h"
#include "onboarding/onboarding_permissions.h"
#include "onboarding/onboarding_services.h"
#include "platform/global_input_monitor.h"
#include "platform/haptics.h"
#include "platform/linux/linux_permission_service.h"
#include "platform/services.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "widgets/calendar/calendar_manager.h"
#include "widgets/todo-mirror-shortcuts/camera_manager.h"

#include <QPointer>

namespace tarvik {

void installOnboarding(const Services& services)
{
    // Only the first call counts; services passed to a later call are ignored.
    static bool made = false;
    if (made)
        return;
    made = true;

    // The pointers are copied out because the lambdas below are kept after `services` may be gone;
    // what they point to must live on.
    UserDefaults* store = services.defaults;
    Haptics* haptics = services.haptics;
    // Read from the store at each use, as the switch stands right now.
    const auto haptic = [haptics, store] {
        // Without haptics or a store this does nothing, so callers needn't check.
        if (haptics && store && !generalSettingsKey().read(*store).disableHaptics)
            haptics->performLevelChange();
    };
    installOnboardingServices({services.scheduler, store, haptic});

    linux_platform::LinuxPermissionService::Probes probes;
    GlobalInputMonitor* input = services.inputMonitor;
    // No input monitor counts as no support.
    probes.xinput2 = [input] { return input && input->reportsEveryChange(); };
    probes.calendarAccess = [] { return int(sharedCalendarManager().authorizationStatus()); };
    probes.cameraNodes = [] {
        QStringList nodes;
        // Only cameras identified by a device path are listed: "/dev/video0" is kept, an id of
        // another form is skipped.
        for (const CameraDevice& device : defaultCameraManager().allDevices())
            if (device.uniqueID.startsWith(QLatin1String("/dev/")))
                nodes << device.uniqueID;
        return nodes;
    };
    auto* service = new linux_platform::LinuxPermissionService(std::move(probes));

    OnboardingPermissions::Collaborators c;
    c.scheduler = services.scheduler;
    c.store = store;
    c.reloadCalendar = [] { sharedCalendarManager().reloadEvents(); };
    c.startBluetooth = [] { BluetoothManager::shared().initialize(); };
    OnboardingPermissions::installShared(new OnboardingPermissions(service, std::move(c), service));

    IntroLookMorph::installShared(new IntroLookMorph(services.scheduler, store, haptic));
}

void followIntroLookMorph(NotchViewController* controller)
{
    if (!controller)
        return;
    // Held weakly below: if the morph goes away, the pose reads 1.0 and no morph is reported as
    // running.
    IntroLookMorph* morph = &IntroLookMorph::shared();
    const QPointer<IntroLookMorph> weak(morph);
    controller->warpSource()->introPose = [weak] { return weak ? weak->pose() : 1.0; };
    controller->warpSource()->introMorphing = [weak] { return weak && weak->target().has_value(); };
    // The controller is the context of both connections, so they end when it is deleted.
    QObject::connect(morph, &IntroLookMorph::poseChanged, controller, [controller] { controller->introPoseChanged(); });
    QObject::connect(morph, &IntroLookMorph::targetChanged, controller, [controller] { controller->introPoseChanged(); });
    // The signals tell only of later changes, so the pose as it stands now is applied once by
    // hand.
    controller->introPoseChanged();
}

} // namespace tarvik
