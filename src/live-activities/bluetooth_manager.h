#pragma once

#include "live-activities/bluetooth_product.h"
#include "platform/bluetooth_access.h"
#include "platform/bluetooth_backend.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tarvik {

class ActiveLiveActivitiesManager;
class Scheduler;

// The shared Bluetooth device monitor: raises a short moment in the device activity when
// a known accessory connects, disconnects, starts charging or fills up, when an AirPlay
// speaker becomes the sound output, or for a settings preview. Does nothing until
// `initialize()`; once running it runs until the process ends.
class BluetoothManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool setupStarted READ setupStarted NOTIFY setupStartedChanged)
    // The device record the item's halves draw.
    Q_PROPERTY(QString currentDeviceIcon READ currentDeviceIcon NOTIFY recordChanged)
    Q_PROPERTY(QString currentProductId READ currentProductId NOTIFY recordChanged)
    Q_PROPERTY(QString currentMoment READ currentMomentName NOTIFY recordChanged)
    Q_PROPERTY(int presentationToken READ presentationToken NOTIFY recordChanged)
    // -1: no level.
    Q_PROPERTY(int currentMomentPercent READ currentMomentPercentOrNone NOTIFY recordChanged)
    Q_PROPERTY(bool currentDeviceIsConnecting READ currentDeviceIsConnecting NOTIFY recordChanged)
public:
    enum class BluetoothError { none, permissionDenied, bluetoothUnavailable };
    struct Collaborators {
        BluetoothBackend* backend = nullptr;
        BluetoothAccess* access = nullptr;
        Scheduler* scheduler = nullptr;
        ActiveLiveActivitiesManager* activities = nullptr;
    };
    static constexpr double kShowSeconds = 4.0;
    static constexpr double kStartupSeconds = 2.0;

    explicit BluetoothManager(QObject* parent = nullptr);
    explicit BluetoothManager(Collaborators collaborators, QObject* parent = nullptr);
    ~BluetoothManager() override;

    // The process's monitor as start-up installed it; an inert one before that.
    static BluetoothManager& shared();
    static void installShared(BluetoothManager* manager);

    // Sets up the watching once; an access error lets a later call try again.
    void initialize();
    // Answers `none` when access is granted (possibly later, on the GUI thread).
    void requestBluetoothAccess(std::function<void(BluetoothError)> answer);
    // A new default audio output, with its name and properties.
    void handleOutputDeviceChange(const QString& name, const QVariantMap& properties);
    void preview(const BluetoothProduct& product, BluetoothMoment moment);

    bool setupStarted() const { return initializationStarted_; }
    bool isInitialized() const { return isInitialized_; }

    QString currentDeviceIcon() const { return currentDeviceIcon_; }
    const std::optional<BluetoothProduct>& currentProduct() const { return currentProduct_; }
    QString currentProductId() const { return currentProduct_ ? currentProduct_->id : QString(); }
    BluetoothMoment currentMoment() const { return currentMoment_; }
    QString currentMomentName() const { return bluetoothMomentName(currentMoment_); }
    int presentationToken() const { return presentationToken_; }
    std::optional<int> currentMomentPercent() const { return currentMomentPercent_; }
    int currentMomentPercentOrNone() const { return currentMomentPercent_.value_or(-1); }
    bool currentDeviceIsConnecting() const { return currentDeviceIsConnecting_; }
    bool isTracking(const QString& address) const { return trackedConnected_.contains(address); }

    static bool shouldTrack(const BluetoothDeviceInfo& device);
    static QString iconName(const BluetoothDeviceInfo& device);
    static std::optional<BluetoothProduct> product(const BluetoothDeviceInfo& device);

Q_SIGNALS:
    void setupStartedChanged();
    void recordChanged();

private:
    struct ChargeSessions {
        ChargeSession buds;
    };
    void decideAccess(std::function<void(BluetoothError)> answer);
    void handleListed(const QList<BluetoothDeviceInfo>& devices);
    void handleConnect(const BluetoothDeviceInfo& device);
    void handleDisconnect(const BluetoothDeviceInfo& device);
    void handleBattery(const BluetoothDeviceInfo& device);
    bool track(const BluetoothDeviceInfo& device);
    void present(BluetoothMoment moment, std::optional<int> percent, bool force);
    void setStarted(bool started);

    Collaborators c_;
    QString currentDeviceIcon_;
    std::optional<BluetoothProduct> currentProduct_;
    BluetoothMoment currentMoment_ = BluetoothMoment::connected;
    int presentationToken_ = 0;
    std::optional<int> currentMomentPercent_;
    bool currentDeviceIsConnecting_ = true;

    bool startupSuppressActive_ = true;
    quint64 activityGeneration_ = 0;
    bool initializationStarted_ = false;
    bool isInitialized_ = false;
    bool backendStarted_ = false;
    QList<std::function<void(BluetoothError)>> stateWaiters_;
    QSet<QString> trackedConnected_;
    QHash<QString, ChargeSessions> chargeSessions_;
    std::optional<QString> lastOutputDevice_;
};

} // namespace tarvik
