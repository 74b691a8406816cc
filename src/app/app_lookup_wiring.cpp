/*
 * Answers questions about installed applications and starts them, all through one lookup object
 * created on first use.
 */
#include "app/app_lookup_wiring.h"

#include "app/lookup/system_integration_helper.h"
#include "app/shared_instances.h"

namespace tarvik {

namespace {

SystemIntegrationHelper& sharedAppLookup()
{
    // Deliberately never deleted, so no destructor runs at exit while a worker may still be using
    // it.
    static auto* instance = new SystemIntegrationHelper(&sharedCommandRunner());
    return *instance;
}

} // namespace

void prepareAppLookup()
{
    sharedAppLookup();
}

QString firstInstalledApp(const QStringList& ids)
{
    const SystemIntegrationHelper& lookup = sharedAppLookup();
    for (const QString& id : ids) {
        // An id without a display name is passed over; the order of ids sets the preference.
        if (!SystemIntegrationHelper::displayName(lookup.desktopEntryPath(id)).isEmpty())
            return id;
    }
    return {};
}

InstalledAppLook installedAppLook(const QString& id)
{
    const SystemAppMeta meta = sharedAppLookup().appMeta(id);
    return {meta.name, meta.icon};
}

void launchInstalledApp(const QString& id)
{
    sharedAppLookup().openApp(id);
}

} // namespace tarvik
