#pragma once

#include <QObject>

#include <functional>

namespace tarvik {

class ActiveLiveActivitiesManager;
class Scheduler;

// The update framework's delegate: an update a scheduled check found is shown as the
// update live activity beside the closed notch instead of the framework's own window,
// whenever that activity can show it. Kept by the application delegate for the process's
// life.
class UpdaterDelegate : public QObject {
    Q_OBJECT
public:
    // `activities`: the live activities, read when an update is found; none: the framework
    // shows every update itself.
    explicit UpdaterDelegate(std::function<ActiveLiveActivitiesManager*()> activities = {},
                             Scheduler* scheduler = nullptr, QObject* parent = nullptr);

    bool supportsGentleScheduledUpdateReminders() const { return true; }
    // Whether the framework should show the update a scheduled check found. Where the update
    // activity will show it, it is raised on a later turn (in the look's spring) and the
    // answer is no; where it would not show (not enabled, live activities off, the
    // introduction running), the framework shows it.
    bool standardUserDriverShouldHandleShowingScheduledUpdate(bool immediateFocus);

private:
    std::function<ActiveLiveActivitiesManager*()> activities_;
    Scheduler* scheduler_;
};

} // namespace tarvik
