#pragma once

#include "platform/power_source.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace tarvik {

class ActiveLiveActivitiesManager;
class Scheduler;
class UserDefaults;
struct BatteryLiveActivitySettings;

// The shared battery monitor: publishes the battery's status and raises the battery
// activity when the charge state moves into a new bucket, as the battery settings allow.
// Without a power source its status stays absent.
class PowerMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isApplicable READ isApplicable NOTIFY isApplicableChanged)
public:
    struct BatteryStatus {
        int percentage = 0;
        bool isCharging = false;
        std::optional<int> minutesUntilEmpty;
        std::optional<int> minutesUntilFull;

        bool operator==(const BatteryStatus&) const = default;
    };
    enum class Bucket { charging, onBattery, full, low };

    struct Collaborators {
        PowerSource* source = nullptr;
        Scheduler* scheduler = nullptr;
        UserDefaults* defaults = nullptr;
        ActiveLiveActivitiesManager* activities = nullptr;
        std::function<void(const QString& name, double seconds, std::function<void()> action)> scheduleNamedTimer;
        std::function<void(const QString& name)> cancelNamedTimer;
    };

    static constexpr const char* kDismissTimer = "BatteryActivityDismiss";
    static constexpr double kShowSeconds = 4.0;
    static constexpr double kStartupSeconds = 2.0;

    explicit PowerMonitor(QObject* parent = nullptr);
    explicit PowerMonitor(Collaborators collaborators, QObject* parent = nullptr);
    ~PowerMonitor() override;

    // The process's monitor as start-up installed it; an inert one before that.
    static PowerMonitor& shared();
    static void installShared(PowerMonitor* monitor);

    const std::optional<BatteryStatus>& status() const { return status_; }
    void setStatus(const std::optional<BatteryStatus>& status);
    bool isApplicable() const { return isApplicable_; }

    // The charge state of a reading: from external power, so a machine held on mains
    // that stopped charging is not taken as unplugged.
    static Bucket bucket(const PowerReading& reading, qint64 lowThreshold);
    // The stored threshold within 0..100.
    static qint64 lowThreshold(const BatteryLiveActivitySettings& settings);

Q_SIGNALS:
    void statusChanged();
    void isApplicableChanged();

private:
    void readStatus();
    void applyBucket(const PowerReading& reading);
    void applySettings(const BatteryLiveActivitySettings& settings);
    BatteryLiveActivitySettings currentSettings() const;
    void showForAWhile();
    void showAndHold();
    void hide();
    void raise();

    Collaborators c_;
    std::optional<BatteryStatus> status_;
    std::optional<PowerReading> lastReading_;
    bool isApplicable_ = true;
    std::optional<Bucket> previousBucket_;
    bool startupSuppressActive_ = true;
    bool holdingLow_ = false;
};

} // namespace tarvik
