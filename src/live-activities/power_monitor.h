#pragma once

#include <QObject>

namespace tarvik {

// The shared battery monitor.
class PowerMonitor : public QObject {
    Q_OBJECT
public:
    static PowerMonitor& shared();

protected:
    using QObject::QObject;
};

} // namespace tarvik
