#pragma once

#include "platform/permission_service.h"

#include <QHash>

namespace tarvik::linux_platform {

// The introduction's permissions on a Linux desktop. Nothing here prompts: a request only
// lets the page check again.
// - accessibility: the global pointer and key events need XInput 2 and nothing else, so
//   it is granted when the X server has it and not determined otherwise;
// - calendar: the calendar store's own access (no calendar folder: not determined);
// - bluetooth: granted unless the system bus refuses this program BlueZ;
// - camera: granted unless the device node of a listed camera cannot be opened for
//   reading and writing;
// - automation: media players are driven over the session bus without consent: granted.
class LinuxPermissionService final : public PermissionService {
    Q_OBJECT
public:
    struct Probes {
        std::function<bool()> xinput2;             // none: no XInput 2
        std::function<int()> calendarAccess;       // none: not determined
        std::function<QStringList()> cameraNodes;  // device files of the listed cameras; none: none
        std::function<bool(const QString&)> canOpenReadWrite; // none: access(2)
        // Answers the D-Bus error name of a call to BlueZ on the system bus, empty on success.
        // None: the real call.
        std::function<void(QObject*, std::function<void(QString)>)> askBluez;
    };

    explicit LinuxPermissionService(Probes probes, QObject* parent = nullptr);

    bool accessibilityTrusted() override;
    int calendarAuthorization() override;
    void bluetoothAuthorization(QObject* context, std::function<void(int)> answer) override;
    int cameraAuthorization() override;
    void automationResults(bool askUserIfNeeded, QObject* context, std::function<void(QList<qint32>)> answer) override;

    void promptAccessibility() override;
    void requestCalendarAccess(QObject* context, std::function<void()> done) override;
    void requestBluetoothAccess() override {}
    void requestCameraAccess(QObject* context, std::function<void()> done) override;

    bool canOpenPrivacyPane() const override { return false; }
    void openPrivacyPane(const QString& permission, const QString& pane) override;
    QString deniedCause(const QString& permission) const override { return causes_.value(permission); }

    // The error BlueZ answers a program the system bus policy keeps out.
    static constexpr const char* kAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";

private:
    static void askBluezOnSystemBus(QObject* context, std::function<void(QString)> answer);

    Probes probes_;
    QHash<QString, QString> causes_;
};

} // namespace tarvik::linux_platform
