/*
 * Turns power readings into a published battery status and into raising or removing the battery
 * activity. Each change of the source leads to readStatus, which stores the status and, once the
 * start-up delay is over, hands the reading to applyBucket. That compares the new bucket with the
 * previous one and either shows the activity for a few seconds, holds it while the battery is low,
 * or hides it. Settings changes take a shorter path through applySettings, which judges the last
 * reading again. Both paths share the last reading and the flag that marks a held low warning.
 */
#include "power_monitor.h"

#include "active_live_activities_manager.h"
#include "live_activity_log.h"
#include "platform/scheduler.h"
#include "settings-model/settings_keys.h"

#include <algorithm>

namespace tarvik {

namespace {
PowerMonitor* g_sharedPowerMonitor = nullptr;
}

PowerMonitor::PowerMonitor(QObject* parent) : QObject(parent) {}

PowerMonitor::PowerMonitor(Collaborators collaborators, QObject* parent)
    : QObject(parent), c_(std::move(collaborators))
{
    // The first reading is taken while start-up suppression is still on, so it publishes a status
    // and records a bucket but raises nothing.
    if (c_.source) {
        connect(c_.source, &PowerSource::changed, this, &PowerMonitor::readStatus);
        c_.source->start();
        readStatus();
    }
    // Without a scheduler nothing could end the suppression later, so it ends here, after the
    // first reading.
    if (c_.scheduler)
        c_.scheduler->after(kStartupSeconds, this, [this] {
            startupSuppressActive_ = false;
            liveActivityLog("ready", "batteryVisualizer");
        });
    else
        startupSuppressActive_ = false;
    if (c_.defaults)
        batteryLiveActivitySettingsKey().follow(
            this, [this](const BatteryLiveActivitySettings& s) { applySettings(s); }, true, *c_.defaults);
}

PowerMonitor::~PowerMonitor()
{
    // Another monitor may have been installed since, and its pointer must stay.
    if (g_sharedPowerMonitor == this)
        g_sharedPowerMonitor = nullptr;
}

PowerMonitor& PowerMonitor::shared()
{
    if (!g_sharedPowerMonitor)
        g_sharedPowerMonitor = new PowerMonitor;
    return *g_sharedPowerMonitor;
}

void PowerMonitor::installShared(PowerMonitor* monitor)
{
    // Only the pointer changes hands: a monitor installed earlier is not deleted.
    g_sharedPowerMonitor = monitor;
}

void PowerMonitor::setStatus(const std::optional<BatteryStatus>& status)
{
    if (status == status_)
        return;
    status_ = status;
    Q_EMIT statusChanged();
}

qint64 PowerMonitor::lowThreshold(const BatteryLiveActivitySettings& settings)
{
    // At 0 no level counts as low, because the bucket test is strictly below the threshold.
    return std::clamp<qint64>(settings.lowBatteryThreshold, 0, 100);
}

PowerMonitor::Bucket PowerMonitor::bucket(const PowerReading& reading, qint64 lowThreshold)
{
    const int p = reading.percentage.value_or(0);
    // External power decides before the level does: plugged in at 5 % is charging, and at 100 % is
    // full even without the fullyCharged flag. On battery with a threshold of 20, 19 % is low and
    // 20 % is onBattery.
    if (reading.externalPower || reading.isCharging)
        return (reading.fullyCharged || p >= 100) ? Bucket::full : Bucket::charging;
    return p < lowThreshold ? Bucket::low : Bucket::onBattery;
}

BatteryLiveActivitySettings PowerMonitor::currentSettings() const
{
    return c_.defaults ? batteryLiveActivitySettingsKey().read(*c_.defaults)
                       : batteryLiveActivitySettingsKey().defaultValue();
}

void PowerMonitor::readStatus()
{
    const std::optional<PowerReading> reading = c_.source ? c_.source->reading() : std::nullopt;
    // Losing the reading clears the status and the last reading, so later settings changes do
    // nothing. The previous bucket is kept, so a reading that returns in the same bucket is not
    // taken as a change.
    if (!reading) {
        if (isApplicable_) {
            isApplicable_ = false;
            Q_EMIT isApplicableChanged();
        }
        setStatus(std::nullopt);
        lastReading_.reset();
        return;
    }
    if (!isApplicable_) {
        isApplicable_ = true;
        Q_EMIT isApplicableChanged();
    }
    // A level the source could not give is no reading at all: never a false 0 % warning.
    if (!reading->percentage)
        return;
    setStatus(BatteryStatus{*reading->percentage, reading->isCharging, reading->minutesUntilEmpty,
                            reading->minutesUntilFull});
    lastReading_ = reading;
    // During start-up the bucket is only remembered, giving the first reading afterwards something
    // to be compared with.
    if (startupSuppressActive_) {
        previousBucket_ = bucket(*reading, lowThreshold(currentSettings()));
        return;
    }
    applyBucket(*reading);
}

void PowerMonitor::applyBucket(const PowerReading& reading)
{
    const BatteryLiveActivitySettings settings = currentSettings();
    const Bucket b = bucket(reading, lowThreshold(settings));
    if (previousBucket_ == b) {
        // Each reading while low raises the warning again, unless it is switched off.
        if (b == Bucket::low && settings.showLowBatteryWarning)
            raise();
        return;
    }
    const std::optional<Bucket> previous = previousBucket_;
    // Stored before any early return below, so the next reading is compared with this bucket even
    // when nothing is shown.
    previousBucket_ = b;
    bool show = false;
    switch (b) {
    case Bucket::low:
        if (settings.showLowBatteryWarning) {
            showAndHold();
            return;
        }
        break;
    case Bucket::onBattery: show = settings.showWhenUnplugged; break;
    case Bucket::full: show = settings.showWhenFullyCharged; break;
    case Bucket::charging: show = settings.showWhenPluggedIn; break;
    }
    if (show) {
        showForAWhile();
        return;
    }
    // Reached when the new bucket shows nothing. Going from low to charging with showWhenPluggedIn
    // off must still take the low warning down.
    if (previous == Bucket::low || (!previous && b == Bucket::low))
        hide();
}

void PowerMonitor::applySettings(const BatteryLiveActivitySettings& settings)
{
    // Lets a settings change act without waiting for a new reading: at 18 % on battery, moving the
    // threshold from 10 to 20 makes the last reading low and raises the warning.
    if (!lastReading_ || bucket(*lastReading_, lowThreshold(settings)) != Bucket::low)
        return;
    if (settings.showLowBatteryWarning)
        raise();
    else if (holdingLow_)
        hide();
}

void PowerMonitor::showForAWhile()
{
    holdingLow_ = false;
    // An earlier dismissal still pending would otherwise cut this showing short.
    if (c_.cancelNamedTimer)
        c_.cancelNamedTimer(QString::fromLatin1(kDismissTimer));
    if (!c_.activities)
        return;
    liveActivityLog("insert", "batteryVisualizer",
                    QStringLiteral("for a while at %1%").arg(status_ ? status_->percentage : -1));
    c_.activities->withLookSpring([this] { c_.activities->insert(LiveActivity::batteryVisualizer); });
    if (c_.scheduleNamedTimer) {
        // The timer may fire after the monitor is gone, so the action holds a guarded pointer
        // instead of relying on this.
        QPointer<PowerMonitor> self(this);
        c_.scheduleNamedTimer(QString::fromLatin1(kDismissTimer), kShowSeconds, [self] {
            if (self && self->c_.activities)
                self->hide();
        });
    }
}

void PowerMonitor::showAndHold()
{
    // A dismissal left from a plug or unplug notice would remove the low warning after its few
    // seconds.
    if (c_.cancelNamedTimer)
        c_.cancelNamedTimer(QString::fromLatin1(kDismissTimer));
    // Set here as well as in raise, which returns early when the activity is already on show.
    holdingLow_ = true;
    raise();
}

void PowerMonitor::hide()
{
    // Cleared even when the activity has already been removed elsewhere, so the flag does not
    // outlast the warning.
    holdingLow_ = false;
    if (!c_.activities || !c_.activities->contains(LiveActivity::batteryVisualizer))
        return;
    liveActivityLog("remove", "batteryVisualizer");
    c_.activities->withLookSpring([this] { c_.activities->remove(LiveActivity::batteryVisualizer); });
}

void PowerMonitor::raise()
{
    // Repeated low readings end here while the warning is up; it is inserted again only after
    // something has removed it.
    if (!c_.activities || c_.activities->contains(LiveActivity::batteryVisualizer))
        return;
    holdingLow_ = true;
    liveActivityLog("insert", "batteryVisualizer", QStringLiteral("low at %1%").arg(status_ ? status_->percentage : -1));
    c_.activities->withLookSpring([this] { c_.activities->insert(LiveActivity::batteryVisualizer); });
}

} // namespace tarvik
