#pragma once

#include <QObject>

#include <optional>

namespace tarvik {

// One reading of the computer's battery, already checked and clamped by the backend.
struct PowerReading {
    // 0..100; absent when the source gave nothing usable (never taken as 0 %).
    std::optional<int> percentage;
    bool isCharging = false;
    // Mains power is connected (charging, full or held at a charge limit).
    bool externalPower = false;
    // The source says the battery is full.
    bool fullyCharged = false;
    std::optional<int> minutesUntilEmpty;
    std::optional<int> minutesUntilFull;

    bool operator==(const PowerReading&) const = default;
};

// The computer's power source. `changed` comes at most once per event-loop turn, after
// the source reported something; at rest nothing is read.
class PowerSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PowerSource() override = default;

    // Starts watching (asynchronously); the first answer comes as `changed`.
    virtual void start() = 0;
    // The battery as last reported; none when there is no battery (or no answer yet).
    virtual std::optional<PowerReading> reading() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace tarvik
