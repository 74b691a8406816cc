#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace tarvik {

class PermissionService;
class Scheduler;
class UserDefaults;

// The permissions the introduction asks for, in the order of its pages.
enum class OnboardingPermission { accessibility, calendar, bluetooth, camera, automation };

// What a permission stands at: `onFirstUse` only for automation (no player runs, so the
// system asks when one is first driven).
enum class PermissionStatus { granted, notDetermined, denied, onFirstUse };

namespace onboarding {

QList<OnboardingPermission> allPermissions();
QString rawValue(OnboardingPermission permission);
std::optional<OnboardingPermission> permissionFromRaw(const QString& raw);
QString title(OnboardingPermission permission);
QString purpose(OnboardingPermission permission);
QString consequence(OnboardingPermission permission);
QString privacyPane(OnboardingPermission permission);

// The system's authorization values: 3 granted, 0 not determined, anything else denied.
PermissionStatus statusFromAuthorization(int authorization);
// One granted player is enough; then one that would ask, then a refusal; else first use.
PermissionStatus reduceAutomation(const QList<qint32>& codes);

} // namespace onboarding

// The model behind the permission pages: status, request and the settings link of each
// permission, over the platform's answers, and the follow-up of a fresh grant. One for
// the process.
class OnboardingPermissions : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        Scheduler* scheduler = nullptr;           // none: follow-ups run at once
        UserDefaults* store = nullptr;            // the live-activity settings
        std::function<void()> reloadCalendar;     // none: nothing
        std::function<void()> startBluetooth;     // none: nothing
    };

    OnboardingPermissions(PermissionService* service, Collaborators c, QObject* parent = nullptr);
    ~OnboardingPermissions() override;

    static OnboardingPermissions& shared();
    static void installShared(OnboardingPermissions* permissions);

    // Every call checks again; the answer arrives at once or later, while `context` lives.
    void status(OnboardingPermission permission, QObject* context, std::function<void(PermissionStatus)> answer);
    // Asks the system (or opens the settings of a refused permission); `done` when it is
    // worth checking again.
    void request(OnboardingPermission permission, QObject* context, std::function<void()> done);
    bool canOpenSystemSettings() const;
    void openSystemSettings(OnboardingPermission permission);
    void afterGrant(OnboardingPermission permission);
    // The line a refused permission shows: its real cause where known.
    QString deniedLine(OnboardingPermission permission) const;

    bool accessibilityPromptShown() const { return accessibilityPromptShown_; }
    int bluetoothPrompts() const { return bluetoothPrompts_; }

private:
    // A task of its own that nobody waits for.
    void detach(std::function<void()> fn);

    QPointer<PermissionService> service_;
    Collaborators c_;
    bool accessibilityPromptShown_ = false;
    int bluetoothPrompts_ = 0;
};

} // namespace tarvik
