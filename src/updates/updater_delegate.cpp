/*
 * Answers whether the update framework should present an update itself, and raises the live
 * activity when the answer is no. The activity filter is asked first, with the current settings
 * and introduction state, so the framework is turned down only for an item that passes it.
 */
#include "updates/updater_delegate.h"

#include "live-activities/active_live_activities_manager.h"
#include "live-activities/live_activity_filter.h"
#include "platform/scheduler.h"

#include <QPointer>

namespace tarvik {

// The scheduler is kept as a plain pointer and not owned, so it must outlive this object.
UpdaterDelegate::UpdaterDelegate(std::function<ActiveLiveActivitiesManager*()> activities, Scheduler* scheduler,
                                 QObject* parent)
    : QObject(parent), activities_(std::move(activities)), scheduler_(scheduler)
{
}

bool UpdaterDelegate::standardUserDriverShouldHandleShowingScheduledUpdate(bool)
{
    // Looked up on each call, so the manager may come into being after this delegate.
    ActiveLiveActivitiesManager* manager = activities_ ? activities_() : nullptr;
    if (!manager)
        return true;
    // A found update must never be swallowed: where the item would not show, the framework does.
    const std::set<LiveActivity> shown =
        filterActive({LiveActivity::updateAvailable}, manager->liveActivitiesSettings(), manager->introShowing());
    if (!shown.count(LiveActivity::updateAvailable))
        return true;
    // The raise may run after the manager is gone; it then does nothing.
    const QPointer<ActiveLiveActivitiesManager> weak(manager);
    const auto raise = [weak] {
        if (weak)
            weak->withLookSpring([weak] { weak->insert(LiveActivity::updateAvailable); });
    };
    // Without a scheduler the activity is raised before this method returns.
    if (scheduler_)
        scheduler_->after(0, manager, raise);
    else
        raise();
    return false;
}

} // namespace tarvik
