/*
 * Keeps the program-wide services behind getters for objects that QML makes; until
 * installWidgetServices has run, the scheduler and store getters give null.
 */
#include "widget_glue.h"

#include "platform/haptics.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"

namespace tarvik {

namespace {
WidgetServices g_services;
}

void installWidgetServices(const WidgetServices& services)
{
    g_services = services;
}

Scheduler* defaultWidgetScheduler()
{
    return g_services.scheduler;
}

UserDefaults* defaultWidgetStore()
{
    return g_services.defaults;
}

std::function<void()> defaultWidgetHaptic()
{
    // The services are read at each call, so this function may be made before they are installed;
    // the settings mirror is built once, from the store found by the first call that has one.
    return [] {
        if (!g_services.defaults)
            return;
        static auto* general = new InMemoryDefault<GeneralSettings>(generalSettingsKey(), *g_services.defaults);
        if (auto* haptics = g_services.haptics; haptics && !general->storage().disableHaptics)
            haptics->performLevelChange();
    };
}

} // namespace tarvik
