#pragma once

#include <QObject>

namespace tarvik {

// The shared set of active live activities.
class ActiveLiveActivitiesManager : public QObject {
    Q_OBJECT
public:
    static ActiveLiveActivitiesManager& shared();

protected:
    using QObject::QObject;
};

} // namespace tarvik
