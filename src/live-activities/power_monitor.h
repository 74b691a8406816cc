#pragma once

#include <QObject>

#include <optional>

namespace tarvik {

// The shared battery monitor. Its status stays absent until a power source reports.
class PowerMonitor : public QObject {
    Q_OBJECT
public:
    struct BatteryStatus {
        int percentage = 0;
        bool isCharging = false;
        std::optional<int> minutesUntilEmpty;
        std::optional<int> minutesUntilFull;

        bool operator==(const BatteryStatus&) const = default;
    };

    using QObject::QObject;
    static PowerMonitor& shared();

    const std::optional<BatteryStatus>& status() const { return status_; }
    void setStatus(const std::optional<BatteryStatus>& status);

Q_SIGNALS:
    void statusChanged();

private:
    std::optional<BatteryStatus> status_;
};

} // namespace tarvik
