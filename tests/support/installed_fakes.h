#pragma once

// What the program's start-up installs for the objects QML makes, built here on a test's
// fakes and installed for the life of the object. A test that includes this links the
// libraries named below.
#include "hud/indicator_scheduler.h"
#include "live-activities/active_live_activities_manager.h"
#include "notch/input/notch_input_item.h"
#include "notch/input/window_scroll_filter.h"
#include "test_services.h"
#include "widgets/todo-mirror-shortcuts/widget_glue.h"

namespace tarvik::testing {

class InstalledFakes {
public:
    explicit InstalledFakes(TestServices& services) : activities(services.defaults.get())
    {
        ActiveLiveActivitiesManager::installShared(&activities);
        installWidgetServices({&services.scheduler, &services.haptics, services.defaults.get()});
        installIndicatorScheduler(&services.scheduler);
        WindowScrollFilter::installServices(&services.scheduler, nullptr);
    }
    ~InstalledFakes()
    {
        ActiveLiveActivitiesManager::installShared(nullptr);
        installWidgetServices({});
        installIndicatorScheduler(nullptr);
        WindowScrollFilter::installServices(nullptr, nullptr);
    }
    InstalledFakes(const InstalledFakes&) = delete;
    InstalledFakes& operator=(const InstalledFakes&) = delete;

    ActiveLiveActivitiesManager activities;
};

} // namespace tarvik::testing
