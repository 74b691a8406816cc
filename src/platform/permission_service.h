#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace tarvik {

// The system's answers about the permissions the introduction asks for, as raw values;
// the onboarding model maps them to statuses. Authorization values: 0 not determined,
// 1 restricted, 2 denied, 3 authorized, 4 write-only. Permissions are named "accessibility",
// "calendar", "bluetooth", "camera" and "automation".
class PermissionService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PermissionService() override = default;

    virtual bool accessibilityTrusted() = 0;
    virtual int calendarAuthorization() = 0;
    // Answers later or at once, on the GUI thread, while `context` lives.
    virtual void bluetoothAuthorization(QObject* context, std::function<void(int)> answer) = 0;
    virtual int cameraAuthorization() = 0;
    // One result code per running player to automate (0 allowed, -1744 would ask the user,
    // -1743 refused), off the GUI thread; empty when none of them runs.
    virtual void automationResults(bool askUserIfNeeded, QObject* context,
                                   std::function<void(QList<qint32>)> answer) = 0;

    // Asks the system. Where nothing can prompt, a request only lets the caller check again.
    virtual void promptAccessibility() = 0;
    virtual void requestCalendarAccess(QObject* context, std::function<void()> done) = 0;
    virtual void requestBluetoothAccess() = 0;
    virtual void requestCameraAccess(QObject* context, std::function<void()> done) = 0;

    // Whether the system has a settings page this program can open for a permission.
    virtual bool canOpenPrivacyPane() const = 0;
    // Opens the privacy pane named `pane`; where there is none, opens nothing and says why in
    // the log.
    virtual void openPrivacyPane(const QString& permission, const QString& pane) = 0;
    // Why `permission` was last found denied, in words for the user; empty: no cause known.
    virtual QString deniedCause(const QString& permission) const = 0;
};

} // namespace tarvik
