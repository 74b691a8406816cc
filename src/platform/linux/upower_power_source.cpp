/*
 * Keeps local copies of two UPower property sets, the display device's and the daemon's, and
 * derives a power reading from them on demand. Starting subscribes to change signals and then
 * fetches both sets; later signals patch the copies, and a service that registers again is fetched
 * anew. Each update leads to one queued notice, after which listeners ask for the reading. A
 * shared change counter lets a fetch notice that its reply may be older than a signal already
 * applied.
 */
#include "upower_power_source.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvik::linux_platform {

namespace {

const QString kUPowerService = QStringLiteral("org.freedesktop.UPower");
const QString kUPowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString kDisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString kUPowerInterface = QStringLiteral("org.freedesktop.UPower");
const QString kUPowerDeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString kUPowerPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

constexpr uint kTypeBattery = 2;
constexpr uint kStateCharging = 1;
constexpr uint kStateFullyCharged = 4;
constexpr uint kStatePendingCharge = 5;

// The stored type must match exactly, since the variant's own conversion would turn a missing or
// wrongly typed value into 0. A missing key gives an invalid variant and so none.
std::optional<uint> upowerUInt(const QVariantMap& map, const QString& key)
{
    const QVariant v = map.value(key);
    if (v.typeId() != QMetaType::UInt)
        return std::nullopt;
    return v.toUInt();
}

std::optional<bool> upowerBool(const QVariantMap& map, const QString& key)
{
    const QVariant v = map.value(key);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

// Seconds to whole minutes; UPower's 0 (or less) means no estimate.
std::optional<int> upowerMinutes(const QVariantMap& map, const QString& key)
{
    const QVariant v = map.value(key);
    if (v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const qlonglong seconds = v.toLongLong();
    if (seconds <= 0)
        return std::nullopt;
    // Rounds down: 119 seconds give 1 minute and 59 give 0, which is still an estimate, unlike
    // none. The cap keeps a huge value within int.
    const qlonglong minutes = seconds / 60;
    return int(std::min<qlonglong>(minutes, std::numeric_limits<int>::max()));
}

} // namespace

UPowerSource::UPowerSource(QDBusConnection bus, QObject* parent) : PowerSource(parent), bus_(std::move(bus)) {}

// Works from its arguments alone. There is no reading unless the device is explicitly present and
// a battery, so empty maps, as before the first reply, give none.
std::optional<PowerReading> UPowerSource::readingFrom(const QVariantMap& device, const QVariantMap& daemon)
{
    if (upowerBool(device, QStringLiteral("IsPresent")) != true || upowerUInt(device, QStringLiteral("Type")) != kTypeBattery)
        return std::nullopt;
    PowerReading r;
    const QVariant percentage = device.value(QStringLiteral("Percentage"));
    // A missing or non-finite percentage leaves the field at its default. Otherwise it is held to
    // 0...100 and rounded, so 79.6 gives 80.
    if (percentage.typeId() == QMetaType::Double && std::isfinite(percentage.toDouble()))
        r.percentage = int(std::lround(std::clamp(percentage.toDouble(), 0.0, 100.0)));
    const std::optional<uint> state = upowerUInt(device, QStringLiteral("State"));
    // Comparing an empty optional with a value is false, so an unknown state counts as neither
    // charging nor full.
    r.isCharging = state == kStateCharging;
    r.fullyCharged = state == kStateFullyCharged;
    // The daemon's own answer comes first; the battery state stands in for it only while that is
    // missing.
    if (const auto onBattery = upowerBool(daemon, QStringLiteral("OnBattery")))
        r.externalPower = !*onBattery;
    else
        r.externalPower = state == kStateCharging || state == kStateFullyCharged || state == kStatePendingCharge;
    r.minutesUntilEmpty = upowerMinutes(device, QStringLiteral("TimeToEmpty"));
    r.minutesUntilFull = upowerMinutes(device, QStringLiteral("TimeToFull"));
    return r;
}

std::optional<PowerReading> UPowerSource::reading() const
{
    return readingFrom(device_, daemon_);
}

void UPowerSource::start()
{
    // The flag is not set without a bus connection, so a later call can still start; once started,
    // further calls do nothing.
    if (started_ || !bus_.isConnected())
        return;
    started_ = true;
    watcher_ = new QDBusServiceWatcher(kUPowerService, bus_,
                                       QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
                                       this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, &UPowerSource::fetchAll);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // With both maps empty, reading() gives none until the service returns and is fetched
        // again.
        device_.clear();
        daemon_.clear();
        announce();
    });
    // Subscribed before the first fetch, so a change made while the reply is under way is not
    // missed.
    bus_.connect(kUPowerService, kDisplayDevicePath, kUPowerPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onDeviceProperties(QString, QVariantMap, QStringList)));
    bus_.connect(kUPowerService, kUPowerPath, kUPowerPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onDaemonProperties(QString, QVariantMap, QStringList)));
    fetchAll();
}

void UPowerSource::fetchAll()
{
    fetch(kDisplayDevicePath, kUPowerDeviceInterface, &UPowerSource::device_, 0);
    fetch(kUPowerPath, kUPowerInterface, &UPowerSource::daemon_, 0);
}

// Requests all properties of one interface and stores them in the map that `into` points to, so
// one function serves both copies. `attempt` counts the repeats made because changes came in
// meanwhile.
void UPowerSource::fetch(const QString& path, const QString& interface, QVariantMap UPowerSource::*into, int attempt)
{
    // A reply can be handed over after a change signal the daemon sent later: taking it then
    // would put back the older values.
    constexpr int kMaxRefetches = 3;
    QDBusMessage call = QDBusMessage::createMethodCall(kUPowerService, path, kUPowerPropertiesInterface, QStringLiteral("GetAll"));
    call << interface;
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // The counter covers both maps, so a daemon change also repeats a device fetch under way; that
    // costs a call but loses nothing.
    const quint64 changesBefore = changes_;
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, path, interface, into, attempt, changesBefore](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                QDBusPendingReply<QVariantMap> reply = *w;
                // On an error or an unexpected signature the map keeps what it had, and nothing is
                // announced.
                if (reply.isError() || w->reply().signature() != QLatin1String("a{sv}"))
                    return;
                // If the counter was 5 at the call and is 6 now, the reply is dropped and asked
                // for again. After three repeats the fourth reply is taken as it is, so steady
                // changes cannot keep the map unfilled.
                if (changes_ != changesBefore && attempt < kMaxRefetches) {
                    fetch(path, interface, into, attempt + 1);
                    return;
                }
                // Replaces the whole map, so properties absent from the reply do not linger.
                this->*into = reply.value();
                announce();
            });
}

// Merges a change signal into the device copy. The same signal carries changes for any interface
// on the path, so others are ignored and do not count as changes.
void UPowerSource::onDeviceProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    if (interface != kUPowerDeviceInterface)
        return;
    // Counted before the merge is announced, so a fetch still waiting for its reply will see that
    // it was overtaken.
    ++changes_;
    for (auto it = changed.begin(); it != changed.end(); ++it)
        device_.insert(it.key(), it.value());
    // An invalidated property comes without its new value; removing it makes it read as unknown,
    // not as the old value.
    for (const QString& name : invalidated)
        device_.remove(name);
    announce();
}

// Does the same for the daemon's copy, from which the reading takes whether the machine runs on
// battery.
void UPowerSource::onDaemonProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    if (interface != kUPowerInterface)
        return;
    ++changes_;
    for (auto it = changed.begin(); it != changed.end(); ++it)
        daemon_.insert(it.key(), it.value());
    for (const QString& name : invalidated)
        daemon_.remove(name);
    announce();
}

// Joins updates: while a notice is queued, further calls add none, and the listener reads the maps
// as they stand when it runs.
void UPowerSource::announce()
{
    // The daemon sends each property in its own signal: one reading per turn.
    if (announcePending_)
        return;
    announcePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so an update made by a listener can queue a new notice.
            announcePending_ = false;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

} // namespace tarvik::linux_platform
