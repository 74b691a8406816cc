#pragma once

#include <QObject>

namespace tarvik {

// The shared map from each screen to whether an application is fullscreen on it.
class FullscreenMonitor : public QObject {
    Q_OBJECT
public:
    static FullscreenMonitor& shared();

protected:
    using QObject::QObject;
};

} // namespace tarvik
