#pragma once

#include "platform/power_source.h"

#include <QDBusConnection>
#include <QVariantMap>

class QDBusServiceWatcher;

namespace tarvik::linux_platform {

// The battery from the power daemon's display device and its `OnBattery`, on the bus
// given (the system bus in the program). Property signals of one turn give one `changed`.
class UPowerSource final : public PowerSource {
    Q_OBJECT
public:
    explicit UPowerSource(QDBusConnection bus, QObject* parent = nullptr);

    void start() override;
    std::optional<PowerReading> reading() const override;

    // The reading from the display device's properties and the daemon's own; values of
    // the wrong type count as absent. None when the device is not a present battery.
    static std::optional<PowerReading> readingFrom(const QVariantMap& device, const QVariantMap& daemon);

private Q_SLOTS:
    void onDeviceProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void onDaemonProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void fetchAll();
    // One GetAll; a reply that may predate a change signal already applied is asked again.
    void fetch(const QString& path, const QString& interface, QVariantMap UPowerSource::*into, int attempt);
    void announce();

    QDBusConnection bus_;
    QDBusServiceWatcher* watcher_ = nullptr;
    QVariantMap device_;
    QVariantMap daemon_;
    // Change signals applied so far, to tell a reply that was overtaken by one.
    quint64 changes_ = 0;
    bool announcePending_ = false;
    bool started_ = false;
};

} // namespace tarvik::linux_platform
