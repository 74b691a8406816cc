#pragma once

#include "platform/level_reader.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tarvik {

// The system's audio output: reads the default output's volume (0 when muted) and reports
// changes of the default output and of its volume.
class AudioOutput : public QObject, public LevelReader {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // A new default output, with its name and properties.
    void defaultOutputChanged(const QString& name, const QVariantMap& properties);
    // The default output's volume, mute not applied, 0 to 1. May repeat a value.
    void outputVolumeChanged(double volume);
};

} // namespace tarvik
