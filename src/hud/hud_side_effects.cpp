/*
 * Switches the media key listener with one setting and passes the resulting levels to route.
 * configure must be called once from outside; until then changes to the settings record are
 * ignored, and afterwards each one calls it again.
 */
#include "hud_side_effects.h"

#include "hud/volume_and_brightness_listener.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"

namespace tarvik {

HudSideEffects::HudSideEffects(VolumeAndBrightnessListener& listener, LevelReader& volume, LevelReader& brightness,
                               Scheduler& scheduler, UserDefaults& store, Route route, QObject* parent)
    : QObject(parent), listener_(listener), store_(store)
{
    keyPath_ = std::make_unique<IndicatorKeyPath>(
        volume, brightness, scheduler,
        [this, route = std::move(route)](IndicatorKeyPath::Kind kind, double value) {
            // The screen choice is read for every level, so changing it takes effect without
            // restarting the listener.
            if (route)
                route(kind, value, liveActivitiesSettingsKey().read(store_).HUDReplacementShouldShowInAllScreens);
        });
    connect(&store_, &UserDefaults::objectChanged, this, [this](const QString& name, const QVariant&) {
        if (configured_ && name == liveActivitiesSettingsKey().name())
            configure();
    });
}

void HudSideEffects::configure()
{
    const bool enabled = liveActivitiesSettingsKey().read(store_).enableHUDReplacement;
    // Other fields of the record change too; only a change of this one switches the listener.
    if (configured_ && enabled == enabled_)
        return;
    configured_ = true;
    enabled_ = enabled;
    if (enabled) {
        listener_.start();
        // The side effect holds a bare pointer; the path is created once in the constructor and
        // lives as long as this object.
        IndicatorKeyPath* path = keyPath_.get();
        listener_.setSideEffect(kName, path, [path](MediaKey key) { path->handle(key); });
    } else {
        listener_.stop();
    }
}

} // namespace tarvik
