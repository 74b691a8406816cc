#pragma once

#include "platform/bluetooth_backend.h"

#include <QDBusConnection>
#include <QHash>
#include <QVariantMap>

class QDBusMessage;
class QDBusServiceWatcher;

namespace tarvik::linux_platform {

// Bluetooth devices from the Bluetooth daemon's object tree on the bus given (the system
// bus in the program): listed once, then followed by its signals.
class BluezBackend final : public BluetoothBackend {
    Q_OBJECT
public:
    explicit BluezBackend(QDBusConnection bus, QObject* parent = nullptr);

    void start() override;
    State state() const override { return state_; }

    // Vendor and product from a device's `Modalias`: "bluetooth:vVVVVpPPPP..." or
    // "usb:vVVVVpPPPP...", four hex digits each. A USB id is taken as the Bluetooth
    // vendor 76 only for 05AC; other USB vendors are not Bluetooth ids (0xFFFF).
    struct Modalias {
        std::optional<quint16> vendorID;
        std::optional<quint16> productID;
        bool operator==(const Modalias&) const = default;
    };
    static Modalias parseModalias(const QString& modalias);
    // A device from its `Device1` properties and `Battery1.Percentage`; wrong types absent.
    static BluetoothDeviceInfo deviceFrom(const QVariantMap& device, const QVariant& batteryPercentage);

private Q_SLOTS:
    void onInterfacesAdded(const QDBusMessage& message);
    void onInterfacesRemoved(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);

private:
    struct Node {
        bool isAdapter = false;
        bool isDevice = false;
        QVariantMap adapter;
        QVariantMap device;
        QVariant battery;
    };
    // A listing that may predate a change signal seen meanwhile is asked again.
    void listObjects(int attempt = 0);
    void clearSilently();
    void addInterfaces(const QString& path, const QHash<QString, QVariantMap>& interfaces, bool announce);
    void updateState();
    void setState(State state);
    BluetoothDeviceInfo info(const Node& node) const;

    QDBusConnection bus_;
    QDBusServiceWatcher* watcher_ = nullptr;
    QHash<QString, Node> nodes_;
    State state_ = State::unknown;
    bool started_ = false;
    bool denied_ = false;
    bool listed_ = false;
    // Change signals seen so far, applied or dropped, to tell a listing overtaken by one.
    quint64 changes_ = 0;
};

} // namespace tarvik::linux_platform
