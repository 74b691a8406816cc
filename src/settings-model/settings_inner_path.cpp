/*
 * Makes the shared instance on first use and never deletes it.
 */
#include "settings_inner_path.h"

namespace tarvik {

SettingsInnerPath& SettingsInnerPath::shared()
{
    static auto* instance = new SettingsInnerPath;
    return *instance;
}

} // namespace tarvik
