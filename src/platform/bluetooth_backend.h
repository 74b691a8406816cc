#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tarvik {

// What the system tells of one Bluetooth device; every value already type-checked.
struct BluetoothDeviceInfo {
    QString address;
    std::optional<QString> name;
    // Major device class (4 = audio); absent when the class is unknown.
    std::optional<int> majorClass;
    std::optional<quint16> vendorID;
    std::optional<quint16> productID;
    // The device's battery in 1..100, absent otherwise.
    std::optional<int> battery;
    bool connected = false;

    bool operator==(const BluetoothDeviceInfo&) const = default;
};

// The system's Bluetooth devices. Events come on the GUI thread, driven by the system's
// own notifications; nothing is polled.
class BluetoothBackend : public QObject {
    Q_OBJECT
public:
    enum class State { unknown, unsupported, unauthorized, poweredOff, poweredOn };
    Q_ENUM(State)

    using QObject::QObject;
    ~BluetoothBackend() override = default;

    // Starts watching (asynchronously). `devicesListed` follows with the devices present
    // then, and again, silently for the monitor, after the service restarted.
    virtual void start() = 0;
    virtual State state() const = 0;

Q_SIGNALS:
    void stateChanged();
    void devicesListed(const QList<tarvik::BluetoothDeviceInfo>& devices);
    void deviceConnected(const tarvik::BluetoothDeviceInfo& device);
    void deviceDisconnected(const tarvik::BluetoothDeviceInfo& device);
    void batteryChanged(const tarvik::BluetoothDeviceInfo& device);
};

} // namespace tarvik
