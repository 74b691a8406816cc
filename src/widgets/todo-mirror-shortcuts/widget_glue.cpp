#include "widget_glue.h"

#include "platform/haptics.h"
#include "platform/services.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"

namespace tarvik {

Scheduler* defaultWidgetScheduler()
{
    return Services::current().scheduler;
}

std::function<void()> defaultWidgetHaptic()
{
    return [] {
        static auto* general = new InMemoryDefault<GeneralSettings>(generalSettingsKey(), userDefaults());
        if (auto* haptics = Services::current().haptics; haptics && !general->storage().disableHaptics)
            haptics->performLevelChange();
    };
}

} // namespace tarvik
