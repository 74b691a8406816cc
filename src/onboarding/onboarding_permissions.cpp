/*
 * Maps the five permissions to their texts and pane names, and turns the platform service's raw
 * answers into one status type. OnboardingPermissions is the layer the pages talk to: request()
 * first runs status() and then chooses between a prompt and the system settings, and afterGrant()
 * starts what a new grant makes possible. Answers may arrive inside the call or later, so callers
 * must be ready for both. The service is held weakly and may be absent; status() then reports
 * notDetermined and request() does nothing. The prompt counters live as long as the object, not
 * the page.
 */
#include "onboarding/onboarding_permissions.h"

#include "platform/permission_service.h"
#include "platform/scheduler.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/settings_keys.h"

#include <QCoreApplication>

namespace tarvik {

namespace onboarding {

namespace {

// One row of fixed strings per permission. `raw` is the name used towards QML and the service;
// title, purpose and consequence are source texts for translation.
struct Texts {
    const char* raw;
    const char* title;
    const char* purpose;
    const char* consequence;
    const char* pane;
};

// Rows are found by the enum's integer value, so they must stay in the order of
// OnboardingPermission, and a new enumerator needs a row at the same position. QT_TRANSLATE_NOOP
// only marks the texts; tr() translates them at each call, so a language change shows the next
// time they are read.
constexpr Texts kTexts[] = {
    {"accessibility", QT_TRANSLATE_NOOP("OnboardingPermission", "Accessibility"),
     QT_TRANSLATE_NOOP("OnboardingPermission", "Lets the notch react to your pointer, keys and fullscreen apps."),
     QT_TRANSLATE_NOOP("OnboardingPermission",
                       "Without it: no Tray keyboard shortcuts, no fullscreen auto-hide, no volume & brightness HUD."),
     "Privacy_Accessibility"},
    {"calendar", QT_TRANSLATE_NOOP("OnboardingPermission", "Calendar"),
     QT_TRANSLATE_NOOP("OnboardingPermission", "Shows your upcoming events in the Nook and as live activities."),
     QT_TRANSLATE_NOOP("OnboardingPermission", "Without it: the Calendar widget and event live activities stay empty."),
     "Privacy_Calendars"},
    {"bluetooth", QT_TRANSLATE_NOOP("OnboardingPermission", "Bluetooth"),
     QT_TRANSLATE_NOOP("OnboardingPermission", "Shows battery levels when AirPods and accessories connect."),
     QT_TRANSLATE_NOOP("OnboardingPermission", "Without it: no connect pop-up or battery level for your devices."),
     "Privacy_Bluetooth"},
    {"camera", QT_TRANSLATE_NOOP("OnboardingPermission", "Camera"),
     QT_TRANSLATE_NOOP("OnboardingPermission", "Turns the Mirror widget into a quick check before a call."),
     QT_TRANSLATE_NOOP("OnboardingPermission", "Without it: the Mirror widget stays dark."), "Privacy_Camera"},
    {"automation", QT_TRANSLATE_NOOP("OnboardingPermission", "Music & Spotify Control"),
     QT_TRANSLATE_NOOP("OnboardingPermission", "Lets TARVIK! play, pause and skip in Music and Spotify."),
     QT_TRANSLATE_NOOP("OnboardingPermission", "Without it: playback controls may not reach Music or Spotify."),
     "Privacy_Automation"},
};

const Texts& texts(OnboardingPermission p)
{
    return kTexts[int(p)];
}

QString tr(const char* text)
{
    return QCoreApplication::translate("OnboardingPermission", text);
}

} // namespace

// permissionFromRaw() searches this list, so a permission left out here could not be found by its
// name.
QList<OnboardingPermission> allPermissions()
{
    return {OnboardingPermission::accessibility, OnboardingPermission::calendar, OnboardingPermission::bluetooth,
            OnboardingPermission::camera, OnboardingPermission::automation};
}

QString rawValue(OnboardingPermission p)
{
    return QString::fromLatin1(texts(p).raw);
}

// The match is exact and case-sensitive; an unknown name gives no permission.
std::optional<OnboardingPermission> permissionFromRaw(const QString& raw)
{
    for (OnboardingPermission p : allPermissions())
        if (raw == QLatin1String(texts(p).raw))
            return p;
    return std::nullopt;
}

QString title(OnboardingPermission p) { return tr(texts(p).title); }
QString purpose(OnboardingPermission p) { return tr(texts(p).purpose); }
QString consequence(OnboardingPermission p) { return tr(texts(p).consequence); }
QString privacyPane(OnboardingPermission p) { return QString::fromLatin1(texts(p).pane); }

// The choice matters to request(): denied leads to the settings pane, notDetermined to a prompt. A
// value such as 1 or 2 therefore never prompts.
PermissionStatus statusFromAuthorization(int authorization)
{
    switch (authorization) {
    case 3:
        return PermissionStatus::granted;
    case 0:
        return PermissionStatus::notDetermined;
    default:
        return PermissionStatus::denied;
    }
}

// The order of the checks is the ranking, not the order of the codes: {-1743, 0} is granted and
// {-1743, -1744} is notDetermined. An empty list, or one with other codes alone, ends as
// onFirstUse.
PermissionStatus reduceAutomation(const QList<qint32>& codes)
{
    if (codes.contains(0))
        return PermissionStatus::granted;
    if (codes.contains(-1744))
        return PermissionStatus::notDetermined;
    if (codes.contains(-1743))
        return PermissionStatus::denied;
    return PermissionStatus::onFirstUse;
}

} // namespace onboarding

namespace {
// Not an owning pointer: it refers either to an installed object or to the fallback made by
// shared().
OnboardingPermissions* g_sharedPermissions = nullptr;
}

OnboardingPermissions::OnboardingPermissions(PermissionService* service, Collaborators c, QObject* parent)
    : QObject(parent), service_(service), c_(std::move(c))
{
}

OnboardingPermissions::~OnboardingPermissions()
{
    // Only the installed object clears the pointer, so destroying another instance leaves the
    // shared one in place.
    if (g_sharedPermissions == this)
        g_sharedPermissions = nullptr;
}

// Creates an instance without a service when none is installed, so callers always get an object.
// Install the real one first: whoever has already taken the fallback keeps it.
OnboardingPermissions& OnboardingPermissions::shared()
{
    if (!g_sharedPermissions)
        g_sharedPermissions = new OnboardingPermissions(nullptr, {});
    return *g_sharedPermissions;
}

// The caller keeps ownership, and a previously installed object is not deleted.
void OnboardingPermissions::installShared(OnboardingPermissions* permissions)
{
    g_sharedPermissions = permissions;
}

void OnboardingPermissions::status(OnboardingPermission permission, QObject* context,
                                   std::function<void(PermissionStatus)> answer)
{
    using onboarding::statusFromAuthorization;
    // The service is held through a QPointer, which turns null when the service is destroyed.
    PermissionService* s = service_;
    if (!s) {
        answer(PermissionStatus::notDetermined);
        return;
    }
    switch (permission) {
    case OnboardingPermission::accessibility:
        // The platform gives a plain yes or no here, so a refusal cannot be told from a question
        // never asked. Accessibility is therefore never denied, and request() relies on its own
        // flag instead.
        answer(s->accessibilityTrusted() ? PermissionStatus::granted : PermissionStatus::notDetermined);
        return;
    case OnboardingPermission::calendar:
        answer(statusFromAuthorization(s->calendarAuthorization()));
        return;
    case OnboardingPermission::camera:
        answer(statusFromAuthorization(s->cameraAuthorization()));
        return;
    case OnboardingPermission::bluetooth:
        // Bluetooth and automation answer through a callback tied to `context`; the other three
        // answer before this method returns.
        s->bluetoothAuthorization(context, [answer](int raw) { answer(statusFromAuthorization(raw)); });
        return;
    case OnboardingPermission::automation:
        s->automationResults(false, context,
                             [answer](const QList<qint32>& codes) { answer(onboarding::reduceAutomation(codes)); });
        return;
    }
}

void OnboardingPermissions::request(OnboardingPermission permission, QObject* context, std::function<void()> done)
{
    // The status may arrive after this object or the caller has gone, hence the weak pointers. In
    // that case, and without a service, `done` is not called.
    const QPointer<OnboardingPermissions> self(this);
    const QPointer<QObject> ctx(context);
    status(permission, context, [self, ctx, permission, done](PermissionStatus current) {
        if (!self || !self->service_ || !ctx)
            return;
        PermissionService* s = self->service_;
        // After a refusal the request goes to the settings pane instead of a prompt. `done` runs
        // at once, without waiting for the user to change anything there.
        if (current == PermissionStatus::denied) {
            self->openSystemSettings(permission);
            done();
            return;
        }
        switch (permission) {
        case OnboardingPermission::accessibility:
            // The first request shows the system prompt, later ones open the settings pane. `done`
            // does not wait for the user's decision, so a grant is noticed by a later check.
            if (self->accessibilityPromptShown_) {
                self->openSystemSettings(permission);
            } else {
                self->accessibilityPromptShown_ = true;
                s->promptAccessibility();
            }
            done();
            return;
        case OnboardingPermission::calendar:
            // Here `done` is handed to the service instead of being called directly, as with the
            // camera below.
            s->requestCalendarAccess(ctx, done);
            return;
        case OnboardingPermission::bluetooth:
            // The system asks once, when the first Bluetooth client appears.
            if (self->bluetoothPrompts_ == 0) {
                ++self->bluetoothPrompts_;
                s->requestBluetoothAccess();
            }
            done();
            return;
        case OnboardingPermission::camera:
            s->requestCameraAccess(ctx, done);
            return;
        case OnboardingPermission::automation:
            // Passes true where status() passes false. The codes are ignored because `done` makes
            // the caller check again.
            s->automationResults(true, ctx, [done](const QList<qint32>&) { done(); });
            return;
        }
    });
}

bool OnboardingPermissions::canOpenSystemSettings() const
{
    return service_ && service_->canOpenPrivacyPane();
}

void OnboardingPermissions::openSystemSettings(OnboardingPermission permission)
{
    if (service_)
        service_->openPrivacyPane(onboarding::rawValue(permission), onboarding::privacyPane(permission));
}

QString OnboardingPermissions::deniedLine(OnboardingPermission permission) const
{
    // The service's own explanation wins; the general line is used when it has none or there is no
    // service. The fallback is translated in the PermissionStepView context, not the one used by
    // tr() above.
    const QString cause = service_ ? service_->deniedCause(onboarding::rawValue(permission)) : QString();
    if (!cause.isEmpty())
        return cause;
    return QCoreApplication::translate("PermissionStepView",
                                       "Turned off in System Settings. You can turn it back on there.");
}

void OnboardingPermissions::detach(std::function<void()> fn)
{
    // Unset collaborators end here, so callers need not test them. The function arrives as a copy,
    // so moving it into the scheduler leaves the member usable for another grant.
    if (!fn)
        return;
    if (c_.scheduler)
        c_.scheduler->after(0, this, std::move(fn));
    else
        fn();
}

// Called by PermissionStep when a status changes to granted. The other permissions have no
// follow-up here.
void OnboardingPermissions::afterGrant(OnboardingPermission permission)
{
    switch (permission) {
    case OnboardingPermission::calendar:
        detach(c_.reloadCalendar);
        return;
    case OnboardingPermission::bluetooth: {
        // Bluetooth starts only if its live activity is enabled in the settings; without a store
        // it counts as not wanted.
        const bool wanted = c_.store
                            && liveActivitiesSettingsKey().read(*c_.store).enabledLiveActivities.count(
                                   LiveActivity::bluetoothDevice);
        if (wanted)
            detach(c_.startBluetooth);
        return;
    }
    default:
        return;
    }
}

} // namespace tarvik
