#pragma once

#include "settings-model/model_enums.h"

#include <QObject>

#include <set>

namespace tarvik {

// The shared set of active live activities.
class ActiveLiveActivitiesManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static ActiveLiveActivitiesManager& shared();

    // Adds or removes a kind; returns whether the set changed (an equal set notifies nothing).
    bool insert(LiveActivity activity);
    bool remove(LiveActivity activity);
    bool contains(LiveActivity activity) const { return active_.count(activity) != 0; }
    const std::set<LiveActivity>& activeLiveActivities() const { return active_; }

Q_SIGNALS:
    void activeLiveActivitiesChanged();

private:
    std::set<LiveActivity> active_;
};

} // namespace tarvik
