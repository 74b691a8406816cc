/*
 * Keeps a mirror of the daemon's object tree in `nodes_`, keyed by object path, and reports
 * changes in it through the base class's signals. `start` subscribes to the change signals before
 * `listObjects` asks for the whole tree, so that no change falls between the two. Until a listing
 * has been taken in, the three slots only raise `changes_`, which the reply handler uses to notice
 * that its answer may be out of date. From then on they edit the nodes in place and compare a
 * device before and after to find connects and disconnects. When the service leaves the bus the
 * mirror is emptied, and its return starts a new listing.
 */
#include "bluez_backend.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QRegularExpression>

namespace tarvik::linux_platform {

namespace {

const QString kBluezService = QStringLiteral("org.bluez");
const QString kBluezObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kBluezProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kAdapter1 = QStringLiteral("org.bluez.Adapter1");
const QString kDevice1 = QStringLiteral("org.bluez.Device1");
const QString kBattery1 = QStringLiteral("org.bluez.Battery1");

using Interfaces = QHash<QString, QVariantMap>;

// Reads one `a{sa{sv}}` value, with `arg` standing at the start of that map. The read moves the
// cursor of `arg` past the map although it is const, which is what lets `listObjects` go on to the
// next object path.
Interfaces readBluezInterfaces(const QDBusArgument& arg)
{
    Interfaces out;
    arg.beginMap();
    while (!arg.atEnd()) {
        QString name;
        QVariantMap properties;
        arg.beginMapEntry();
        arg >> name >> properties;
        arg.endMapEntry();
        out.insert(name, properties);
    }
    arg.endMap();
    return out;
}

std::optional<bool> bluezBool(const QVariantMap& map, const QString& key)
{
    // The type is checked instead of converted, since `toBool` would also accept numbers and
    // strings. A missing key gives an invalid variant and so ends as absent too.
    const QVariant v = map.value(key);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<QString> bluezText(const QVariantMap& map, const QString& key)
{
    const QVariant v = map.value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    QString text = v.toString();
    // Names are shown as they come, less what would break a line or the layout.
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
    // A text made only of control or format characters counts as absent, so `deviceFrom` goes on
    // from such a `Name` to `Alias`.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

BluezBackend::BluezBackend(QDBusConnection bus, QObject* parent) : BluetoothBackend(parent), bus_(std::move(bus)) {}

BluezBackend::Modalias BluezBackend::parseModalias(const QString& modalias)
{
    // The part after the product is optional, but when present it must begin with "d" and four hex
    // digits. Anything else fails the whole match and leaves both ids absent.
    static const QRegularExpression pattern(QStringLiteral("^(bluetooth|usb):v([0-9A-Fa-f]{4})p([0-9A-Fa-f]{4})(?:d[0-9A-Fa-f]{4}.*)?$"));
    const auto m = pattern.match(modalias);
    if (!m.hasMatch())
        return {};
    constexpr quint16 kAppleBluetooth = 0x004C;
    constexpr quint16 kAppleUsb = 0x05AC;
    constexpr quint16 kNotBluetoothVendor = 0xFFFF;
    // The pattern admits exactly four hex digits, so the value always fits 16 bits and the
    // conversion needs no check.
    const quint16 vendor = quint16(m.captured(2).toUInt(nullptr, 16));
    const quint16 product = quint16(m.captured(3).toUInt(nullptr, 16));
    // "usb:v05ACp0220d0001" gives vendor 0x004C and product 0x0220. With another USB vendor the
    // product is still returned, next to 0xFFFF.
    if (m.captured(1) == QLatin1String("usb"))
        return {vendor == kAppleUsb ? kAppleBluetooth : kNotBluetoothVendor, product};
    return {vendor, product};
}

BluetoothDeviceInfo BluezBackend::deviceFrom(const QVariantMap& device, const QVariant& batteryPercentage)
{
    BluetoothDeviceInfo info;
    info.address = bluezText(device, QStringLiteral("Address")).value_or(QString());
    info.name = bluezText(device, QStringLiteral("Name"));
    if (!info.name)
        info.name = bluezText(device, QStringLiteral("Alias"));
    const QVariant cls = device.value(QStringLiteral("Class"));
    // The major device class sits in bits 8 to 12 of the class value: 0x240404 shifted by 8 is
    // 0x2404, and the mask 0x1F leaves 4.
    if (cls.typeId() == QMetaType::UInt)
        info.majorClass = int((cls.toUInt() >> 8) & 0x1F);
    if (const auto modalias = bluezText(device, QStringLiteral("Modalias"))) {
        const Modalias ids = parseModalias(*modalias);
        info.vendorID = ids.vendorID;
        info.productID = ids.productID;
    }
    info.connected = bluezBool(device, QStringLiteral("Connected")).value_or(false);
    // A D-Bus byte arrives as `uchar`. An invalid variant, which stands for no battery interface,
    // fails this check and leaves the level absent.
    if (batteryPercentage.typeId() == QMetaType::UChar) {
        const int level = batteryPercentage.value<uchar>();
        // Zero is treated as no reading, like a value above 100.
        if (level >= 1 && level <= 100)
            info.battery = level;
    }
    return info;
}

BluetoothDeviceInfo BluezBackend::info(const Node& node) const
{
    return deviceFrom(node.device, node.battery);
}

void BluezBackend::start()
{
    // A second call would make every subscription again and start another listing.
    if (started_)
        return;
    started_ = true;
    if (!bus_.isConnected()) {
        setState(State::unsupported);
        return;
    }
    watcher_ = new QDBusServiceWatcher(kBluezService, bus_,
                                       QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
                                       this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { listObjects(); });
    // Later change signals are dropped until the service registers again and a new listing is in,
    // because `clearSilently` also resets `listed_`.
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        clearSilently();
        setState(State::unsupported);
    });
    bus_.connect(kBluezService, QStringLiteral("/"), kBluezObjectManager, QStringLiteral("InterfacesAdded"), this,
                 SLOT(onInterfacesAdded(QDBusMessage)));
    bus_.connect(kBluezService, QStringLiteral("/"), kBluezObjectManager, QStringLiteral("InterfacesRemoved"), this,
                 SLOT(onInterfacesRemoved(QDBusMessage)));
    // One match per interface, from every object path.
    for (const QString& interface : {kDevice1, kBattery1, kAdapter1})
        bus_.connect(kBluezService, QString(), kBluezProperties, QStringLiteral("PropertiesChanged"), {interface}, QString(),
                     this, SLOT(onPropertiesChanged(QDBusMessage)));
    listObjects();
}

// Empties the mirror without a `deviceDisconnected` for the devices in it. Listeners learn of the
// loss from the state change or from the next `devicesListed`, which carries the full set.
void BluezBackend::clearSilently()
{
    nodes_.clear();
    listed_ = false;
}

void BluezBackend::listObjects(int attempt)
{
    // A reply can be handed over after a change signal the daemon sent later, which was
    // dropped as it came before any listing.
    constexpr int kMaxRelists = 3;
    const QDBusMessage call = QDBusMessage::createMethodCall(kBluezService, QStringLiteral("/"), kBluezObjectManager,
                                                             QStringLiteral("GetManagedObjects"));
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // Noted before control returns to the event loop, so a signal handled while the call is
    // pending shows up as a difference when the reply comes.
    const quint64 changesBefore = changes_;
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, attempt, changesBefore](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // Only a refusal by the bus counts as unauthorized; other errors, such as no such
            // service, mean unsupported. The flag is kept because `updateState` has to give it
            // precedence.
            denied_ = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.AccessDenied");
            setState(denied_ ? State::unauthorized : State::unsupported);
            return;
        }
        // The reading below relies on exactly this shape, so a reply of another type is left
        // untouched.
        if (reply.signature() != QLatin1String("a{oa{sa{sv}}}"))
            return;
        // Attempts run from 0 to 3, so at most four calls are made in a row. The fourth reply is
        // taken even if a signal overtook it; otherwise steady traffic could put off the listing
        // for ever.
        if (changes_ != changesBefore && attempt < kMaxRelists) {
            listObjects(attempt + 1);
            return;
        }
        // An answered call shows that access is granted. This has to come before `updateState`,
        // which would report unauthorized while the flag is set.
        denied_ = false;
        clearSilently();
        const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
        arg.beginMap();
        while (!arg.atEnd()) {
            QDBusObjectPath path;
            arg.beginMapEntry();
            arg >> path;
            const Interfaces interfaces = readBluezInterfaces(arg);
            arg.endMapEntry();
            // Devices are not announced one by one here, since `devicesListed` reports them
            // together below.
            addInterfaces(path.path(), interfaces, false);
        }
        arg.endMap();
        listed_ = true;
        updateState();
        // Holds devices that are known but not connected as well; `connected` in each entry tells
        // them apart.
        QList<BluetoothDeviceInfo> devices;
        for (const Node& node : std::as_const(nodes_))
            if (node.isDevice)
                devices.append(info(node));
        Q_EMIT devicesListed(devices);
    });
}

// Merges the interfaces of one object into its node, creating the node if the path is new.
// Interfaces not named in the call keep their earlier values, so a battery that arrives in a later
// signal joins the device already there.
void BluezBackend::addInterfaces(const QString& path, const Interfaces& interfaces, bool announce)
{
    Node& node = nodes_[path];
    // Has to be read before the device map is replaced below, or a new connection could not be
    // told from an old one.
    const bool wasConnected = node.isDevice && info(node).connected;
    if (interfaces.contains(kAdapter1)) {
        node.isAdapter = true;
        node.adapter = interfaces.value(kAdapter1);
    }
    if (interfaces.contains(kDevice1)) {
        node.isDevice = true;
        node.device = interfaces.value(kDevice1);
    }
    const bool batteryAdded = interfaces.contains(kBattery1);
    if (batteryAdded)
        node.battery = interfaces.value(kBattery1).value(QStringLiteral("Percentage"));
    if (!announce)
        return;
    if (interfaces.contains(kAdapter1))
        updateState();
    if (!node.isDevice)
        return;
    const BluetoothDeviceInfo device = info(node);
    if (device.connected && !wasConnected)
        Q_EMIT deviceConnected(device);
    // Sent after `deviceConnected`, so a listener hears of the device before its level. A level
    // outside 1 to 100 is stored in the node but not announced.
    if (batteryAdded && device.battery)
        Q_EMIT batteryChanged(device);
}

void BluezBackend::onInterfacesAdded(const QDBusMessage& message)
{
    // Counted before the check of `listed_`: a signal dropped here must still make the pending
    // listing ask again.
    ++changes_;
    if (!listed_ || message.signature() != QLatin1String("oa{sa{sv}}"))
        return;
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    addInterfaces(path, readBluezInterfaces(message.arguments().at(1).value<QDBusArgument>()), true);
}

void BluezBackend::onInterfacesRemoved(const QDBusMessage& message)
{
    ++changes_;
    if (!listed_ || message.signature() != QLatin1String("oas"))
        return;
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    const QStringList removed = message.arguments().at(1).toStringList();
    auto it = nodes_.find(path);
    if (it == nodes_.end())
        return;
    if (removed.contains(kDevice1) && it->isDevice) {
        // Copied before the map is cleared, so the signal carries the last known name and address.
        // `connected` is still true in this copy, unlike in a disconnect reported by
        // `onPropertiesChanged`.
        const BluetoothDeviceInfo device = info(*it);
        it->isDevice = false;
        it->device.clear();
        if (device.connected)
            Q_EMIT deviceDisconnected(device);
    }
    // Looked up again because a handler of the signal above may have changed `nodes_`, which would
    // invalidate the iterator. The lookup after `updateState` has the same reason.
    it = nodes_.find(path);
    if (it != nodes_.end() && removed.contains(kBattery1))
        it->battery = QVariant();
    if (it != nodes_.end() && removed.contains(kAdapter1)) {
        it->isAdapter = false;
        it->adapter.clear();
        updateState();
    }
    // A node that is neither adapter nor device is dropped, even if it still holds a battery
    // value.
    it = nodes_.find(path);
    if (it != nodes_.end() && !it->isAdapter && !it->isDevice)
        nodes_.erase(it);
}

void BluezBackend::onPropertiesChanged(const QDBusMessage& message)
{
    ++changes_;
    if (!listed_ || message.signature() != QLatin1String("sa{sv}as"))
        return;
    const QString interface = message.arguments().at(0).toString();
    QVariantMap changed;
    message.arguments().at(1).value<QDBusArgument>() >> changed;
    auto it = nodes_.find(message.path());
    if (it == nodes_.end())
        return;
    if (interface == kAdapter1 && it->isAdapter) {
        // The signal names only the properties that changed, so they are merged; replacing the map
        // would lose the rest.
        for (auto c = changed.begin(); c != changed.end(); ++c)
            it->adapter.insert(c.key(), c.value());
        updateState();
    } else if (interface == kDevice1 && it->isDevice) {
        // `Connected` going from false to true emits `deviceConnected`; a change of signal
        // strength leaves both readings equal and emits nothing.
        const bool was = info(*it).connected;
        for (auto c = changed.begin(); c != changed.end(); ++c)
            it->device.insert(c.key(), c.value());
        const BluetoothDeviceInfo device = info(*it);
        if (device.connected && !was)
            Q_EMIT deviceConnected(device);
        else if (!device.connected && was)
            Q_EMIT deviceDisconnected(device);
    } else if (interface == kBattery1 && changed.contains(QStringLiteral("Percentage"))) {
        // The new value is stored in any case, but announced only for a device, when it differs
        // and is in range: 80 to 79 is announced, 80 to 80 or 80 to 0 is not.
        const QVariant before = it->battery;
        it->battery = changed.value(QStringLiteral("Percentage"));
        const BluetoothDeviceInfo device = info(*it);
        if (it->isDevice && it->battery != before && device.battery)
            Q_EMIT batteryChanged(device);
    }
}

void BluezBackend::updateState()
{
    if (denied_) {
        setState(State::unauthorized);
        return;
    }
    // One powered adapter is enough: with one off and one on the state is `poweredOn`. An adapter
    // without a readable `Powered` counts as off, and no adapter at all gives `unsupported`.
    bool anyAdapter = false;
    bool anyPowered = false;
    for (const Node& node : std::as_const(nodes_)) {
        if (!node.isAdapter)
            continue;
        anyAdapter = true;
        anyPowered = anyPowered || bluezBool(node.adapter, QStringLiteral("Powered")).value_or(false);
    }
    setState(!anyAdapter ? State::unsupported : anyPowered ? State::poweredOn : State::poweredOff);
}

void BluezBackend::setState(State state)
{
    if (state_ == state)
        return;
    // Stored before the signal goes out, so a handler that calls `state()` sees the new value.
    state_ = state;
    Q_EMIT stateChanged();
}

} // namespace tarvik::linux_platform
