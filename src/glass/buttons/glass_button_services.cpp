/*
 * Gives all glass buttons one shared access to settings, haptics, the pointer's position and the
 * pointer monitors. install supplies the sources, and the getters cope without them: free glass
 * reads as off, no haptic is played, the cursor gives the position and the floatables settings
 * take their defaults.
 */
#include "glass_button_services.h"

#include "glass/buttons/pointer_monitors.h"
#include "glass/renderer/glass_backdrop_rules.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "platform/haptics.h"
#include "platform/pointer_location.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"

namespace tarvik {

GlassButtonServices& GlassButtonServices::instance()
{
    static GlassButtonServices services;
    return services;
}

GlassButtonServices::GlassButtonServices() : monitors_(std::make_unique<QtPointerMonitors>()) {}

GlassButtonServices::~GlassButtonServices() = default;

// Can be called again: the old settings are dropped first, so a null store brings the fallbacks
// back. haptics and pointer are kept as plain pointers and must stay alive while they are
// installed.
void GlassButtonServices::install(UserDefaults* store, Haptics* haptics, PointerLocation* pointer,
                                  GlobalInputMonitor* monitor)
{
    haptics_ = haptics;
    pointer_ = pointer;
    freeGlass_.reset();
    general_.reset();
    floatables_.reset();
    if (store) {
        freeGlass_ = std::make_unique<InMemoryDefault<bool>>(freeGlassKey(), *store);
        general_ = std::make_unique<InMemoryDefault<GeneralSettings>>(generalSettingsKey(), *store);
        floatables_ = std::make_unique<InMemoryDefault<LiquidGlassSettings>>(floatablesGlassSettingsKey(), *store);
    }
    monitors_->setGlobalMonitor(monitor);
}

bool GlassButtonServices::freeGlass() const
{
    return freeGlass_ && freeGlass_->storage();
}

bool GlassButtonServices::hapticsDisabled() const
{
    return general_ && general_->storage().disableHaptics;
}

void GlassButtonServices::performEngageHaptic() const
{
    if (haptics_ && !hapticsDisabled())
        haptics_->performAlignment();
}

QPointF GlassButtonServices::pointerLocation() const
{
    if (pointer_)
        return pointer_->location();
    return CursorPointerLocation().location();
}

LiquidGlassSettings GlassButtonServices::floatablesGlassSettings() const
{
    return floatables_ ? floatables_->storage() : LiquidGlassSettings::defaults(LiquidSurface::floatables);
}

PointerMonitors& GlassButtonServices::monitors()
{
    return *monitors_;
}

// The clock and timer maker are taken as they stand now, so setTickerSource has to come before
// this call to have an effect. Free glass is asked for through a function and follows later
// changes.
GlassGroupDeps GlassButtonServices::groupDeps() const
{
    GlassGroupDeps deps;
    deps.clock = clock_;
    deps.makeTimer = makeTimer_;
    deps.freeGlass = [] { return GlassButtonServices::instance().freeGlass(); };
    return deps;
}

void GlassButtonServices::setTickerSource(MonotonicClock* clock, std::function<std::unique_ptr<FrameTimer>()> make)
{
    clock_ = clock;
    makeTimer_ = std::move(make);
}

// An override decides either way, so false hides the private glass even where the platform has it.
bool GlassButtonServices::privateGlassAvailable() const
{
    return privateGlassOverride_.value_or(glass_capabilities::privateGlassAvailable());
}

} // namespace tarvik
