/*
 * Follows Bluetooth devices and turns their connects, disconnects and charge changes into a
 * short-lived live activity. initialize() obtains access and starts the backend, whose signals
 * then drive the handlers. The handlers keep trackedConnected_ and chargeSessions_ in step, fill
 * in the current icon and product, and end in present(), which publishes the moment and schedules
 * its removal. Output-device changes and previews reach present() by their own route, without
 * touching the tracked set.
 */
#include "bluetooth_manager.h"

#include "active_live_activities_manager.h"
#include "live_activity_log.h"
#include "platform/scheduler.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

namespace tarvik {

namespace {

BluetoothManager* g_sharedBluetoothManager = nullptr;

constexpr int kAudioMajorClass = 4;

// Device-name key to symbol, first contained key wins: the longer names come first.
constexpr std::array<std::pair<const char*, const char*>, 6> kAppleDeviceIconMap{{
    {"AirPods Pro", "airpods.pro"},
    {"AirPods Max", "airpods.max"},
    {"AirPods", "airpods"},
    {"Magic Mouse", "magicmouse"},
    {"Magic Keyboard", "keyboard.fill"},
    {"Magic Trackpad", "rectangle.and.hand.point.up.left.fill"},
}};

// The pattern is compiled once, on first use. It is not anchored, so a name such as "Anna's
// AirPods" matches as well.
const QRegularExpression& appleAccessoryPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(Magic Mouse|AirPods|Magic Keyboard|Magic Trackpad).*"));
    return pattern;
}

} // namespace

BluetoothManager::BluetoothManager(QObject* parent) : QObject(parent) {}

BluetoothManager::BluetoothManager(Collaborators collaborators, QObject* parent)
    : QObject(parent), c_(std::move(collaborators))
{
    if (auto* backend = c_.backend) {
        connect(backend, &BluetoothBackend::devicesListed, this, &BluetoothManager::handleListed);
        connect(backend, &BluetoothBackend::deviceConnected, this, &BluetoothManager::handleConnect);
        connect(backend, &BluetoothBackend::deviceDisconnected, this, &BluetoothManager::handleDisconnect);
        connect(backend, &BluetoothBackend::batteryChanged, this, &BluetoothManager::handleBattery);
        connect(backend, &BluetoothBackend::stateChanged, this, [this] {
            // Unknown is no decision yet, so the waiters stay queued.
            if (c_.backend->state() == BluetoothBackend::State::unknown)
                return;
            // The list is emptied before the answers run, so each waiter is answered once and an
            // answer that queues a new one does not disturb this loop.
            const auto waiters = std::exchange(stateWaiters_, {});
            for (const auto& waiter : waiters)
                decideAccess(waiter);
        });
    }
}

BluetoothManager::~BluetoothManager()
{
    // Clears the pointer only for the installed instance; destroying another manager leaves
    // shared() as it is.
    if (g_sharedBluetoothManager == this)
        g_sharedBluetoothManager = nullptr;
}

BluetoothManager& BluetoothManager::shared()
{
    // Creates a manager without collaborators when none was installed, where the other shared
    // objects here would end the program.
    if (!g_sharedBluetoothManager)
        g_sharedBluetoothManager = new BluetoothManager;
    return *g_sharedBluetoothManager;
}

void BluetoothManager::installShared(BluetoothManager* manager)
{
    g_sharedBluetoothManager = manager;
}

void BluetoothManager::setStarted(bool started)
{
    if (initializationStarted_ == started)
        return;
    initializationStarted_ = started;
    Q_EMIT setupStartedChanged();
}

void BluetoothManager::initialize()
{
    // A call during a pending request, or after success, does nothing.
    if (isInitialized_ || initializationStarted_)
        return;
    // Set before the request, because without an access object the answer arrives inside that
    // call.
    setStarted(true);
    QPointer<BluetoothManager> self(this);
    requestBluetoothAccess([self](BluetoothError error) {
        if (!self)
            return;
        if (error != BluetoothError::none) {
            // Lowers the flag again so that a later initialize() can retry.
            self->setStarted(false);
            return;
        }
        self->isInitialized_ = true;
        // Until kStartupSeconds have passed, present() drops moments that are not forced. Without
        // a scheduler that quiet time ends at once.
        if (self->c_.scheduler)
            self->c_.scheduler->after(kStartupSeconds, self, [self] {
                self->startupSuppressActive_ = false;
                liveActivityLog("ready", "bluetoothDevice");
            });
        else
            self->startupSuppressActive_ = false;
        // The access request may already have started the backend to learn its state; the shared
        // flag keeps start() to one call across both places.
        if (self->c_.backend && !std::exchange(self->backendStarted_, true))
            self->c_.backend->start();
    });
}

// Answers at once without an access object or when authorization is settled. While it is
// undetermined, the backend's state decides, and the answer may wait in stateWaiters_ until that
// state is known.
void BluetoothManager::requestBluetoothAccess(std::function<void(BluetoothError)> answer)
{
    if (!c_.access) {
        answer(BluetoothError::none);
        return;
    }
    QPointer<BluetoothManager> self(this);
    c_.access->queryAuthorization([self, answer = std::move(answer)](BluetoothAccess::Authorization auth) {
        using A = BluetoothAccess::Authorization;
        switch (auth) {
        case A::restricted:
        case A::denied: answer(BluetoothError::permissionDenied); return;
        case A::allowedAlways: answer(BluetoothError::none); return;
        case A::notDetermined: break;
        }
        if (!self || !self->c_.backend) {
            answer(BluetoothError::bluetoothUnavailable);
            return;
        }
        if (!std::exchange(self->backendStarted_, true))
            self->c_.backend->start();
        // Read after start(), so a state that becomes known during that call is decided here and
        // does not wait for another signal.
        if (self->c_.backend->state() == BluetoothBackend::State::unknown)
            self->stateWaiters_.append(answer);
        else
            self->decideAccess(answer);
    });
}

void BluetoothManager::decideAccess(std::function<void(BluetoothError)> answer)
{
    // A missing backend counts as unsupported and so ends, like the states not listed, in
    // bluetoothUnavailable.
    switch (c_.backend ? c_.backend->state() : BluetoothBackend::State::unsupported) {
    case BluetoothBackend::State::unauthorized: answer(BluetoothError::permissionDenied); return;
    case BluetoothBackend::State::poweredOn: answer(BluetoothError::none); return;
    default: answer(BluetoothError::bluetoothUnavailable); return;
    }
}

// Any one of three signs is enough: an accessory name, the audio device class, or a match by
// product and vendor ID or name.
bool BluetoothManager::shouldTrack(const BluetoothDeviceInfo& device)
{
    if (device.name && appleAccessoryPattern().match(*device.name).hasMatch())
        return true;
    if (device.majorClass == kAudioMajorClass)
        return true;
    return product(device).has_value();
}

// "AirPods Pro 2" contains both "AirPods Pro" and "AirPods" and gets "airpods.pro", since the
// longer key is tried first. A device with no matching key gets headphones if it is audio, and
// otherwise an empty name.
QString BluetoothManager::iconName(const BluetoothDeviceInfo& device)
{
    if (device.name)
        for (const auto& [key, symbol] : kAppleDeviceIconMap)
            if (device.name->contains(QLatin1String(key)))
                return QString::fromLatin1(symbol);
    return device.majorClass == kAudioMajorClass ? QStringLiteral("headphones") : QString();
}

std::optional<BluetoothProduct> BluetoothManager::product(const BluetoothDeviceInfo& device)
{
    return BluetoothProduct::match(device.productID, device.vendorID, device.name);
}

// Returns true only for a newly added device. An empty address or one already tracked gives false,
// which is how handleConnect() avoids a second moment.
bool BluetoothManager::track(const BluetoothDeviceInfo& device)
{
    if (device.address.isEmpty() || trackedConnected_.contains(device.address))
        return false;
    trackedConnected_.insert(device.address);
    const auto found = product(device);
    if (found && found->kind == BluetoothProduct::Kind::earbuds) {
        ChargeSessions sessions;
        // Feeds the level at connect into the session and ignores the outcome, so that first level
        // brings up no moment. Only earbuds get a session, so handleBattery() passes over other
        // devices.
        sessions.buds.update(device.battery);
        chargeSessions_.insert(device.address, sessions);
    }
    return true;
}

void BluetoothManager::handleListed(const QList<BluetoothDeviceInfo>& devices)
{
    // The service (re)started: the tracked set is rebuilt from what is connected now,
    // without a moment for any of it.
    QSet<QString> connectedNow;
    for (const BluetoothDeviceInfo& device : devices) {
        if (!device.connected || !shouldTrack(device))
            continue;
        connectedNow.insert(device.address);
        // A device that is still connected keeps its charge session, because track() returns early
        // for a known address.
        track(device);
    }
    // With A and B tracked and B and C listed as connected, B and C remain, and A goes together
    // with its session. erase() returns the next position, so the iterator advances by hand only
    // when an entry is kept.
    for (auto it = trackedConnected_.begin(); it != trackedConnected_.end();) {
        if (connectedNow.contains(*it)) {
            ++it;
            continue;
        }
        chargeSessions_.remove(*it);
        it = trackedConnected_.erase(it);
    }
}

void BluetoothManager::handleConnect(const BluetoothDeviceInfo& device)
{
    // A connect reported for a device that the listing already added stops here without a moment.
    if (!shouldTrack(device) || !track(device))
        return;
    currentDeviceIcon_ = iconName(device);
    currentProduct_ = product(device);
    present(BluetoothMoment::connected, std::nullopt, false);
}

void BluetoothManager::handleDisconnect(const BluetoothDeviceInfo& device)
{
    // remove() tells whether the address was tracked, so unknown devices and repeated disconnects
    // show nothing.
    if (device.address.isEmpty() || !trackedConnected_.remove(device.address))
        return;
    // Dropped so that the next connect starts a new session.
    chargeSessions_.remove(device.address);
    currentProduct_ = product(device);
    currentDeviceIcon_ = iconName(device);
    present(BluetoothMoment::disconnected, std::nullopt, false);
}

void BluetoothManager::handleBattery(const BluetoothDeviceInfo& device)
{
    auto it = chargeSessions_.find(device.address);
    if (it == chargeSessions_.end() || !trackedConnected_.contains(device.address))
        return;
    // Only the buds' level has a source here; case levels stay absent.
    const auto outcome = it->buds.update(device.battery);
    // Most of the record is left alone until the session reports something worth showing.
    if (outcome == ChargeSession::Outcome::nothing)
        return;
    currentDeviceIcon_ = iconName(device);
    currentProduct_ = product(device);
    present(outcome == ChargeSession::Outcome::fullReached ? BluetoothMoment::budsCharged
                                                           : BluetoothMoment::budsCharging,
            device.battery, false);
}

void BluetoothManager::handleOutputDeviceChange(const QString& name, const QVariantMap& properties)
{
    if (lastOutputDevice_ == name)
        return;
    // Stored before the checks below, so ordinary outputs count too: going from a HomePod to
    // speakers and back shows the HomePod again, while a repeat of the same name does not.
    lastOutputDevice_ = name;
    // AirPlay outputs are the sound server's RAOP sinks, which carry "raop.*" properties.
    const auto keys = properties.keys();
    if (std::none_of(keys.begin(), keys.end(), [](const QString& key) { return key.startsWith(QLatin1String("raop.")); }))
        return;
    auto text = [&](const char* key) -> std::optional<QString> {
        const QVariant value = properties.value(QString::fromLatin1(key));
        // A missing property and one of another type both count as absent.
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return value.toString();
    };
    const auto homePod = BluetoothProduct::homePodProduct(text("device.model"), text("device.description"));
    if (!homePod)
        return;
    currentDeviceIcon_ = QStringLiteral("homepod.fill");
    currentProduct_ = homePod;
    // Forced, so it shows even during the startup quiet time.
    present(BluetoothMoment::connected, std::nullopt, true);
}

// Shows a moment for a given product with sample levels, 100 for charged and 72 for charging. It
// is forced and leaves the tracked devices and sessions alone.
void BluetoothManager::preview(const BluetoothProduct& product, BluetoothMoment moment)
{
    currentDeviceIcon_.clear();
    currentProduct_ = product;
    std::optional<int> percent;
    switch (moment) {
    case BluetoothMoment::connected:
    case BluetoothMoment::disconnected: break;
    case BluetoothMoment::caseCharged:
    case BluetoothMoment::budsCharged: percent = 100; break;
    case BluetoothMoment::caseCharging:
    case BluetoothMoment::budsCharging: percent = 72; break;
    }
    present(moment, percent, true);
}

void BluetoothManager::present(BluetoothMoment moment, std::optional<int> percent, bool force)
{
    if (!force && startupSuppressActive_) {
        // The record keeps what the last shown moment drew.
        return;
    }
    // Numbers this showing so that an older removal can tell it has been overtaken.
    const quint64 generation = ++activityGeneration_;
    // True for the charging and charged moments as well, not just for a connect.
    currentDeviceIsConnecting_ = moment != BluetoothMoment::disconnected;
    currentMoment_ = moment;
    currentMomentPercent_ = percent;
    ++presentationToken_;
    // Sent once the fields are set and before the activity is inserted, so views have the new
    // moment by the time it appears.
    Q_EMIT recordChanged();
    liveActivityLog("moment", "bluetoothDevice",
                    bluetoothMomentName(moment) + QLatin1Char(' ') + currentProductId() + QLatin1Char(' ')
                        + currentDeviceIcon_);
    if (!c_.activities)
        return;
    // Logs only a real insertion; while the activity is up, the insert below changes nothing.
    if (!c_.activities->contains(LiveActivity::bluetoothDevice))
        liveActivityLog("insert", "bluetoothDevice");
    c_.activities->withLookSpring([this] { c_.activities->insert(LiveActivity::bluetoothDevice); });
    // Without a scheduler nothing here takes the activity down again.
    if (!c_.scheduler)
        return;
    QPointer<BluetoothManager> self(this);
    c_.scheduler->after(kShowSeconds, this, [self, generation] {
        // If moment 5 is followed by moment 6 within kShowSeconds, the removal for 5 finds 6 and
        // does nothing, so the activity stays for the full time after the latest moment.
        if (!self || self->activityGeneration_ != generation || !self->c_.activities)
            return;
        liveActivityLog("remove", "bluetoothDevice");
        self->c_.activities->withLookSpring([&] { self->c_.activities->remove(LiveActivity::bluetoothDevice); });
    });
}

} // namespace tarvik
