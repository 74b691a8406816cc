#pragma once

#include "platform/app_presence.h"
#include "platform/bluetooth_access.h"
#include "platform/haptics.h"
#include "platform/system_hud.h"
#include "platform/updater.h"

#include <QDBusConnection>
#include <QObject>

namespace tarvik::linux_platform {

// Hands the allocator's free pages back to the system.
void releaseFreedMemory();

// Linux has no trackpad haptics.
class NoHaptics final : public Haptics {
public:
    void performLevelChange() override {}
    void performAlignment() override {}
};

// Linux desktops have no activation policy: taskbar presence follows the window type.
class NoAppPresence final : public AppPresence {
public:
    void setActivationPolicy(Policy p) override { policy_ = p; }
    Policy activationPolicy() const override { return policy_; }

private:
    Policy policy_ = Policy::regular;
};

// Linux desktops draw their own overlay inside the shell: never killed, nothing to restore.
class NoSystemHud final : public SystemHud {
public:
    bool isSupported() const override { return false; }
    void suppress() override {}
    void restore() override {}
    bool isRunning() const override { return false; }
};

// No in-app update framework on Linux: programs are updated by the distribution's package
// manager. No controller: nothing checks and nothing is ever found.
class NoUpdater final : public Updater {
    Q_OBJECT
public:
    using Updater::Updater;
    bool isAvailable() const override { return false; }
    void start() override {}
};

// Bluetooth access through the Bluetooth daemon on the bus given (the system bus in the
// program): allowed once it answers, denied when the bus refuses the call, not determined
// while nobody serves it. Asked asynchronously; launch never waits on it.
class BluezAccess final : public QObject, public BluetoothAccess {
    Q_OBJECT
public:
    explicit BluezAccess(QDBusConnection bus, QObject* parent = nullptr);
    void queryAuthorization(std::function<void(Authorization)> answer) override;

private:
    QDBusConnection bus_;
};

} // namespace tarvik::linux_platform
