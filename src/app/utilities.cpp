/*
 * Gives code outside the views free functions for delayed calls, the version text, settings
 * mirrors and a default date region, the last two made on first use and then shared.
 */
#include "utilities.h"

#include "platform/scheduler.h"
#include "platform/services.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"

#include <QCoreApplication>

namespace tarvik {

void doThisAfter(double seconds, std::function<void()> action, QObject* context)
{
    scheduler().after(seconds, context, std::move(action));
}

QString appVersion()
{
    return QCoreApplication::applicationVersion();
}

const InMemoryDefault<GeneralSettings>& generalSettingsMirror()
{
    // Never deleted, so the mirror stays usable while other static objects are destroyed at exit.
    static auto* mirror = new InMemoryDefault<GeneralSettings>(generalSettingsKey(), userDefaults());
    return *mirror;
}

const InMemoryDefault<GeneralSettings>& edrGeneralSettingsMirror()
{
    static auto* mirror = new InMemoryDefault<GeneralSettings>(generalSettingsKey(), userDefaults());
    return *mirror;
}

const InMemoryDefault<bool>& edrIntroMirror()
{
    static auto* mirror = new InMemoryDefault<bool>(introKey(), userDefaults());
    return *mirror;
}

bool edrWanted()
{
    return edrWanted(edrGeneralSettingsMirror().storage().transluscent, edrIntroMirror().storage());
}

DateRegion& defaultDateRegion()
{
    // Callers get a reference to this one object, so a change made through it reaches later
    // readers.
    static DateRegion region;
    return region;
}

} // namespace tarvik
