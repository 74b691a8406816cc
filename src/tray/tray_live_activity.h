#pragma once

#include "tray/tray.h"

namespace tarvik {

class ActiveLiveActivitiesManager;

// The tray's case in the set of active live activities, raised and lowered in the look
// spring. Whether it is raised is read from the active set, not from what the settings
// let show, so a tray emptied while its case is hidden lowers it all the same.
class TrayLiveActivity final : public TrayActivity {
public:
    explicit TrayLiveActivity(ActiveLiveActivitiesManager& activities) : activities_(activities) {}

    bool isTrayActive() const override;
    void insertTray() override;
    void removeTray() override;

private:
    ActiveLiveActivitiesManager& activities_;
};

} // namespace tarvik
