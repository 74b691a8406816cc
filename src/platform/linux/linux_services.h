#pragma once

#include "platform/app_presence.h"
#include "platform/bluetooth_access.h"
#include "platform/haptics.h"
#include "platform/system_hud.h"
#include "platform/updater.h"

#include <QObject>

namespace tarvik::linux_platform {

// Linux has no trackpad haptics.
class NoHaptics final : public Haptics {
public:
    void performLevelChange() override {}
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

// Bluetooth access through BlueZ: allowed when the BlueZ service is on the system bus.
// The bus is asked asynchronously; launch never waits on it.
class BluezAccess final : public QObject, public BluetoothAccess {
    Q_OBJECT
public:
    using QObject::QObject;
    void queryAuthorization(std::function<void(Authorization)> answer) override;
};

} // namespace tarvik::linux_platform
