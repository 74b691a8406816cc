#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace tarvik {

class AudioOutput;

// An observable copy of the default output's volume, for views that follow it. Mute is
// not applied, and a failed read keeps the last value.
class VolumeMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
public:
    // Told the name and properties of every new default output.
    using OutputDeviceChange = std::function<void(const QString& name, const QVariantMap& properties)>;

    // Without an output the volume stays 0.
    explicit VolumeMonitor(AudioOutput* output, OutputDeviceChange onOutputDeviceChange = {},
                           QObject* parent = nullptr);

    // The process-wide monitor, as the program's start-up installed it.
    static VolumeMonitor& shared();
    static void installShared(VolumeMonitor* monitor);

    double volume() const { return volume_; }

Q_SIGNALS:
    void volumeChanged();

private:
    void setVolume(double volume);

    OutputDeviceChange onOutputDeviceChange_;
    double volume_ = 0.0;
};

} // namespace tarvik
