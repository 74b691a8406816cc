#pragma once

#include <QObject>

namespace tarvik {

// The shared output-volume monitor.
class VolumeMonitor : public QObject {
    Q_OBJECT
public:
    static VolumeMonitor& shared();

protected:
    using QObject::QObject;
};

} // namespace tarvik
