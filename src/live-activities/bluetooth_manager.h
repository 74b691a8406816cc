#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tarvik {

// The shared Bluetooth device monitor. Created early at launch, started only when the
// Bluetooth device activity is enabled and access is allowed.
class BluetoothManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool setupStarted READ setupStarted NOTIFY setupStartedChanged)
public:
    static BluetoothManager& shared();

    // Starts the device set-up once; later calls do nothing.
    void start();
    bool setupStarted() const { return setupStarted_; }

    // A new default audio output, with its name and properties.
    void handleOutputDeviceChange(const QString& name, const QVariantMap& properties);

Q_SIGNALS:
    void setupStartedChanged();

protected:
    using QObject::QObject;

private:
    bool setupStarted_ = false;
};

} // namespace tarvik
