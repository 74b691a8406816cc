#include "settings_environment.h"

#include "platform/login_item.h"
#include "platform/scheduler.h"
#include "settings-model/settings_inner_path.h"
#include "settings-model/settings_keys.h"
#include "updates/welkor_manager.h"

namespace tarvik {

namespace about_pane {
void automaticChecksChanged(bool on, WelkorManager* manager, UserDefaults& store)
{
    if (!on && manager)
        manager->setAutomaticallyDownloadsUpdates(false);
    LiveActivitiesSettings settings = liveActivitiesSettingsKey().read(store);
    const bool present = settings.enabledLiveActivities.count(LiveActivity::updateAvailable) > 0;
    if (on == present)
        return;
    if (on)
        settings.enabledLiveActivities.insert(LiveActivity::updateAvailable);
    else
        settings.enabledLiveActivities.erase(LiveActivity::updateAvailable);
    liveActivitiesSettingsKey().write(settings, store);
}
} // namespace about_pane

namespace settings_panes {
int takeInnerTab(SettingsInnerPath& path, int tabCount)
{
    const std::optional<int> index = path.tabIndex();
    if (!index)
        return -1;
    path.setTabIndex(std::nullopt);
    return *index >= 0 && *index < tabCount ? *index : -1;
}
} // namespace settings_panes

SettingsEnvironment::SettingsEnvironment(Deps deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {}

QObject* SettingsEnvironment::scheduler() const
{
    return deps_.scheduler;
}

QObject* SettingsEnvironment::welkorManager() const
{
    return deps_.welkorManager;
}

QObject* SettingsEnvironment::loginItem() const
{
    return deps_.loginItem;
}

QObject* SettingsEnvironment::innerPath() const
{
    return deps_.innerPath;
}

QObject* SettingsEnvironment::binding(const QString& name)
{
    if (SettingsBinding* b = bindings_.value(name))
        return b;
    if (!deps_.store)
        return nullptr;
    SettingsBinding* b = makeSettingsBinding(name, this, *deps_.store);
    if (b)
        bindings_.insert(name, b);
    return b;
}

void SettingsEnvironment::openUrl(const QUrl& url) const
{
    if (url.isValid() && !url.isEmpty() && deps_.openUrl)
        deps_.openUrl(url);
}

void SettingsEnvironment::quit() const
{
    if (deps_.quit)
        deps_.quit();
}

void SettingsEnvironment::resetAllSettings() const
{
    if (deps_.store)
        tarvik::resetAllSettings(*deps_.store);
}

void SettingsEnvironment::repeatTutorial() const
{
    if (deps_.store)
        introKey().write(true, *deps_.store);
}

void SettingsEnvironment::automaticChecksChanged(bool on) const
{
    if (deps_.store)
        about_pane::automaticChecksChanged(on, deps_.welkorManager, *deps_.store);
}

int SettingsEnvironment::takeInnerTab(int tabCount) const
{
    return deps_.innerPath ? settings_panes::takeInnerTab(*deps_.innerPath, tabCount) : -1;
}

} // namespace tarvik
