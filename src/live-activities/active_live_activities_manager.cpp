/*
 * Keeps the set of active live activities and derives from it the filtered set, using the settings
 * and the introduction flag. Edits of the set, the settings or the flag all end in
 * updateFilteredActive(), which signals only when the filtered result differs. The animation
 * around an edit is held in animation_, so a change has to be made inside withAnimation() to carry
 * one.
 */
#include "active_live_activities_manager.h"

#include "live_activity_filter.h"
#include "settings-model/settings_keys.h"

namespace tarvik {

struct ActiveLiveActivitiesManager::Follow {
    explicit Follow(UserDefaults& store) : general(generalSettingsKey(), store) {}
    InMemoryDefault<GeneralSettings> general;
};

ActiveLiveActivitiesManager::ActiveLiveActivitiesManager(UserDefaults* store, QObject* parent)
    : QObject(parent), introShowing_(introKey().defaultValue())
{
    if (!store)
        return;
    // Both filter inputs are read before either is followed, so whichever callback runs first
    // filters with stored values and not defaults.
    settings_ = liveActivitiesSettingsKey().read(*store);
    introShowing_ = introKey().read(*store);
    follow_ = std::make_unique<Follow>(*store);
    liveActivitiesSettingsKey().follow(
        this, [this](const LiveActivitiesSettings& s) { setSettings(s); }, true, *store);
    introKey().follow(
        this, [this](bool showing) { setIntroShowing(showing); }, false, *store);
}

ActiveLiveActivitiesManager::~ActiveLiveActivitiesManager() = default;

namespace {
ActiveLiveActivitiesManager* g_shared = nullptr;
}

ActiveLiveActivitiesManager& ActiveLiveActivitiesManager::shared()
{
    if (!g_shared)
        qFatal("ActiveLiveActivitiesManager::shared() before one was installed");
    return *g_shared;
}

void ActiveLiveActivitiesManager::installShared(ActiveLiveActivitiesManager* manager)
{
    g_shared = manager;
}

AnimationSpec ActiveLiveActivitiesManager::lookSpring() const
{
    // Without a store there is no follow_, so the spring comes from the key's default.
    return liveActivityLookSpring(follow_ ? follow_->general.storage().transluscent
                                          : generalSettingsKey().defaultValue().transluscent);
}

void ActiveLiveActivitiesManager::withAnimation(const AnimationSpec& animation, const std::function<void()>& changes)
{
    animation_.run(animation, changes);
}

bool ActiveLiveActivitiesManager::insert(LiveActivity activity)
{
    // A repeated insert changes nothing and emits nothing.
    if (!active_.insert(activity).second)
        return false;
    // Goes out before the filter runs, so a listener that reads filteredActive() here still gets
    // the previous set.
    Q_EMIT activeLiveActivitiesChanged();
    updateFilteredActive();
    return true;
}

std::optional<LiveActivity> ActiveLiveActivitiesManager::remove(LiveActivity activity)
{
    if (active_.erase(activity) == 0)
        return std::nullopt;
    Q_EMIT activeLiveActivitiesChanged();
    updateFilteredActive();
    return activity;
}

void ActiveLiveActivitiesManager::setActiveLiveActivities(const std::set<LiveActivity>& active)
{
    if (active == active_)
        return;
    // Swaps the whole set at once, so listeners get one change instead of one for each case.
    active_ = active;
    Q_EMIT activeLiveActivitiesChanged();
    updateFilteredActive();
}

void ActiveLiveActivitiesManager::replaceActive(LiveActivity activity, bool active)
{
    // A queued call keeps the callers' order and reaches the GUI thread from any thread.
    QMetaObject::invokeMethod(
        this,
        [this, activity, active] {
            // The spring is read when the queued call lands, not when the caller made it.
            withLookSpring([&] {
                if (active)
                    insert(activity);
                else
                    remove(activity);
            });
        },
        Qt::QueuedConnection);
}

void ActiveLiveActivitiesManager::updateFilteredActive()
{
    auto next = filterActive(active_, settings_, introShowing_);
    if (next == filtered_)
        return;
    filtered_ = std::move(next);
    // The animation is announced before the set, so a listener of filteredActiveChanged already
    // finds the matching lastAnimation().
    if (animation_.noteChange())
        Q_EMIT lastAnimationChanged();
    Q_EMIT filteredActiveChanged();
}

void ActiveLiveActivitiesManager::setSettings(const LiveActivitiesSettings& settings)
{
    settings_ = settings;
    // A default AnimationSpec makes this a plain change, unlike the introduction flag, which moves
    // in the look spring.
    withAnimation(AnimationSpec{}, [this] { updateFilteredActive(); });
}

void ActiveLiveActivitiesManager::setIntroShowing(bool showing)
{
    if (showing == introShowing_)
        return;
    introShowing_ = showing;
    withLookSpring([this] { updateFilteredActive(); });
}

} // namespace tarvik
