#pragma once

#include <QObject>

namespace tarvik {

class ActiveLiveActivitiesManager;

// The file shelf. The program has exactly one, made as the default of the `tray`
// environment entry; it starts with no files, no selection and nothing running.
class Tray : public QObject {
    Q_OBJECT
public:
    explicit Tray(ActiveLiveActivitiesManager& activitiesManager, QObject* parent = nullptr);

    ActiveLiveActivitiesManager& activitiesManager() const { return activitiesManager_; }

private:
    ActiveLiveActivitiesManager& activitiesManager_;
};

} // namespace tarvik
