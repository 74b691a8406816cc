/*
 * Stands in for the platform layer so that tests need no real haptics, screens or updater. The
 * fakes answer from fixed values or from public fields a test sets beforehand, and several count
 * or list the calls they get. One object owns them all, points a Services record at them and
 * installs it, then puts the earlier record back when destroyed. The record holds bare pointers,
 * so that object has to outlive the code that reaches services through it.
 */
#pragma once

#include "fake_scheduler.h"
#include "platform/app_presence.h"
#include "platform/bluetooth_access.h"
#include "platform/haptics.h"
#include "platform/null_window_services.h"
#include "platform/screen_provider.h"
#include "platform/services.h"
#include "platform/system_hud.h"
#include "platform/updater.h"
#include "platform/user_defaults.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace tarvik::testing {

class FakeHaptics final : public Haptics {
public:
    void performLevelChange() override { ++count; }
    void performAlignment() override { ++alignments; }
    int count = 0;
    int alignments = 0;
};

class FakeAppPresence final : public AppPresence {
public:
    void setActivationPolicy(Policy p) override { policy = p; calls.append(p == Policy::accessory ? "accessory" : "regular"); }
    Policy activationPolicy() const override { return policy; }
    Policy policy = Policy::regular;
    QStringList calls;
};

class FakeSystemHud final : public SystemHud {
public:
    bool isSupported() const override { return true; }
    // The counter rises with or without a log. A test that points log at its own list also gets
    // the order of these calls among whatever else it writes there.
    void suppress() override { ++suppressed; if (log) log->append("suppressSystemHUD"); }
    void restore() override { ++restored; if (log) log->append("restoreSystemHUD"); }
    bool isRunning() const override { return true; }
    int suppressed = 0;
    int restored = 0;
    QStringList* log = nullptr;
};

class FakeBluetoothAccess final : public BluetoothAccess {
public:
    // The answer arrives before this call returns, so the caller's callback runs inside its own
    // query.
    void queryAuthorization(std::function<void(Authorization)> answer) override { ++queries; answer(authorization); }
    Authorization authorization = Authorization::notDetermined;
    int queries = 0;
};

class FakeUpdater final : public Updater {
public:
    bool isAvailable() const override { return false; }
    void start() override { ++started; }
    int started = 0;
};

// Screens set by the test; `notify()` plays a screen-parameters notice.
class FakeScreenProvider final : public ScreenProvider {
public:
    QList<ScreenInfo> screens() const override { return list; }
    std::optional<ScreenInfo> mainScreen() const override
    {
        // With the default empty list, index 0 is already past the end, so a test that sets no
        // screens gets no main screen. An index of -1 gives the same with screens present.
        if (mainIndex < 0 || mainIndex >= list.size())
            return std::nullopt;
        return list.at(mainIndex);
    }
    QPointF cursorPosition() const override { return cursor; }
    void notify() { Q_EMIT screenParametersChanged(); }

    QList<ScreenInfo> list;
    int mainIndex = 0;
    QPointF cursor;
};

// Installs fakes for every platform service for the life of the object; the user
// defaults live in memory (or in `settingsPath` when given).
class TestServices {
public:
    explicit TestServices(const QString& settingsPath = {})
        : defaults(std::make_unique<UserDefaults>(settingsPath))
    {
        // Read before install() replaces it, so that nested objects unwind to the right record
        // when destroyed in reverse order.
        previous_ = Services::current();
        Services s;
        s.scheduler = &scheduler;
        s.defaults = defaults.get();
        s.haptics = &haptics;
        s.appPresence = &appPresence;
        s.systemHud = &systemHud;
        s.bluetoothAccess = &bluetooth;
        s.updater = &updater;
        s.screens = &screens;
        s.focusBackend = &focusBackend;
        s.inputRegion = &inputRegion;
        s.panelHints = &panelHints;
        s.inputMonitor = &inputMonitor;
        Services::install(s);
    }
    ~TestServices() { Services::install(previous_); }
    // A copy would own fakes that the installed record does not point at, and its destructor would
    // restore the earlier record a second time.
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    FakeScheduler scheduler;
    std::unique_ptr<UserDefaults> defaults;
    FakeHaptics haptics;
    FakeAppPresence appPresence;
    FakeSystemHud systemHud;
    FakeBluetoothAccess bluetooth;
    FakeUpdater updater;
    FakeScreenProvider screens;
    NullFocusBackend focusBackend;
    NullInputRegion inputRegion;
    NullPanelWindowHints panelHints;
    NullGlobalInputMonitor inputMonitor;

private:
    Services previous_;
};

} // namespace tarvik::testing
