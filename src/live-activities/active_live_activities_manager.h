#pragma once

#include "settings-model/live_activity_settings.h"
#include "settings-model/model_enums.h"
#include "ui-kit/motion/animation_spec.h"
#include "ui-kit/motion/animation_transaction.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace tarvik {

class UserDefaults;

// The shared record of which live activities are active, raised and lowered by their
// producers, and the part of it that the settings and the introduction let the closed
// notch show (`filteredActive`). Every change carries the animation it was made in.
class ActiveLiveActivitiesManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(int filteredActiveCount READ filteredActiveCount NOTIFY filteredActiveChanged)
    Q_PROPERTY(tarvik::AnimationSpec lastAnimation READ lastAnimation NOTIFY lastAnimationChanged)
public:
    // Follows "liveActivitiesSettings", "intro" and "generalSettings" in `store`; without
    // a store every input stays at its default.
    explicit ActiveLiveActivitiesManager(UserDefaults* store = nullptr, QObject* parent = nullptr);
    ~ActiveLiveActivitiesManager() override;

    // The process's record, as the program's start-up installed it (views reach it here).
    static ActiveLiveActivitiesManager& shared();
    static void installShared(ActiveLiveActivitiesManager* manager);

    // Whether the case was newly inserted.
    bool insert(LiveActivity activity);
    // The removed case, or none when it was not active.
    std::optional<LiveActivity> remove(LiveActivity activity);
    void setActiveLiveActivities(const std::set<LiveActivity>& active);
    // Raises or lowers the caller's own case from any thread, one GUI turn later, in the
    // look spring; calls land in the order they were made and touch no other case.
    void replaceActive(LiveActivity activity, bool active);
    void updateFilteredActive();

    bool contains(LiveActivity activity) const { return active_.count(activity) != 0; }
    const std::set<LiveActivity>& activeLiveActivities() const { return active_; }
    const std::set<LiveActivity>& filteredActive() const { return filtered_; }
    int filteredActiveCount() const { return int(filtered_.size()); }

    const LiveActivitiesSettings& liveActivitiesSettings() const { return settings_; }
    bool introShowing() const { return introShowing_; }
    // The look spring as the general settings read now.
    AnimationSpec lookSpring() const;
    // Makes `changes` inside `animation` (producers: inside the look spring).
    void withAnimation(const AnimationSpec& animation, const std::function<void()>& changes);
    void withLookSpring(const std::function<void()>& changes) { withAnimation(lookSpring(), changes); }

    // The animation of the latest change of `filteredActive`; none for a plain one.
    const AnimationSpec& lastAnimation() const { return animation_.latest(); }

Q_SIGNALS:
    void activeLiveActivitiesChanged();
    void filteredActiveChanged();
    void lastAnimationChanged();

private:
    void setSettings(const LiveActivitiesSettings& settings);
    void setIntroShowing(bool showing);

    std::set<LiveActivity> active_;
    std::set<LiveActivity> filtered_;
    LiveActivitiesSettings settings_;
    bool introShowing_ = true;
    struct Follow;
    std::unique_ptr<Follow> follow_;
    AnimationTransaction<AnimationSpec> animation_;
};

} // namespace tarvik
