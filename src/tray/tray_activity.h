#pragma once

#include "tray.h"

namespace tarvik {

class ActiveLiveActivitiesManager;

// The tray's live activity kept in the shared set of active activities.
class ManagedTrayActivity final : public TrayActivity {
public:
    explicit ManagedTrayActivity(ActiveLiveActivitiesManager& manager) : manager_(manager) {}
    bool isTrayActive() const override;
    void insertTray() override;
    void removeTray() override;

private:
    ActiveLiveActivitiesManager& manager_;
};

} // namespace tarvik
