/*
 * Keeps the last valid output volume, clamped to 0..1, and passes default-output changes on to a
 * callback. Both arrive as signals of the AudioOutput given at construction.
 */
#include "volume_monitor.h"

#include "platform/audio_output.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

VolumeMonitor::VolumeMonitor(AudioOutput* output, OutputDeviceChange onOutputDeviceChange, QObject* parent)
    : QObject(parent), onOutputDeviceChange_(std::move(onOutputDeviceChange))
{
    if (!output)
        return;
    connect(output, &AudioOutput::outputVolumeChanged, this, &VolumeMonitor::setVolume);
    connect(output, &AudioOutput::defaultOutputChanged, this,
            [this](const QString& name, const QVariantMap& properties) {
                if (onOutputDeviceChange_)
                    onOutputDeviceChange_(name, properties);
            });
}

namespace {
VolumeMonitor* g_sharedMonitor = nullptr;
}

VolumeMonitor& VolumeMonitor::shared()
{
    // Ends the program when nothing is installed; installing null leads here too.
    if (!g_sharedMonitor)
        qFatal("VolumeMonitor::shared() before one was installed");
    return *g_sharedMonitor;
}

void VolumeMonitor::installShared(VolumeMonitor* monitor)
{
    g_sharedMonitor = monitor;
}

void VolumeMonitor::setVolume(double volume)
{
    // Has to come before the clamp: NaN would pass through it and differ from any stored value.
    if (!std::isfinite(volume))
        return;
    // With 1.0 stored, a reading of 1.2 becomes 1.0 and emits nothing.
    volume = std::clamp(volume, 0.0, 1.0);
    if (volume == volume_)
        return;
    volume_ = volume;
    Q_EMIT volumeChanged();
}

} // namespace tarvik
