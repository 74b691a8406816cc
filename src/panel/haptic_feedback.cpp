/*
 * Plays a level-change haptic after checking the stored switch that can turn it off.
 */
#include "panel/haptic_feedback.h"

#include "platform/haptics.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"

namespace tarvik {

HapticFeedback::HapticFeedback(Haptics* haptics, UserDefaults& store)
    : haptics_(haptics), settings_(std::make_unique<InMemoryDefault<GeneralSettings>>(generalSettingsKey(), store))
{
}

// Defaulted here because the unique_ptr needs the complete InMemoryDefault, which the header only
// declares.
HapticFeedback::~HapticFeedback() = default;

void HapticFeedback::perform() const
{
    if (haptics_ && !disabled())
        haptics_->performLevelChange();
}

bool HapticFeedback::disabled() const
{
    return settings_->storage().disableHaptics;
}

} // namespace tarvik
