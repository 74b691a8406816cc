#pragma once

#include "glass/buttons/glass_button_group_model.h"

#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

namespace tarvik {

class GlobalInputMonitor;
class Haptics;
class PointerLocation;
class UserDefaults;
struct GeneralSettings;
struct LiquidGlassSettings;
class PointerMonitors;
class QtPointerMonitors;
template <class T>
class InMemoryDefault;

// What the glass buttons read from outside, installed once by the composition root:
// the settings they follow, the haptic performer, the pointer and the desktop-wide input
// monitor. Without an install nothing plays, the switches are off and the exit watch sees
// only this program's events.
class GlassButtonServices {
public:
    static GlassButtonServices& instance();

    void install(UserDefaults* store, Haptics* haptics, PointerLocation* pointer, GlobalInputMonitor* monitor);

    // "freeGlass": pressed glass follows the pointer freely instead of pinning its edge.
    bool freeGlass() const;
    bool hapticsDisabled() const;
    // The engage pattern, unless the user switched haptics off.
    void performEngageHaptic() const;
    // Global logical coordinates.
    QPointF pointerLocation() const;
    LiquidGlassSettings floatablesGlassSettings() const;
    PointerMonitors& monitors();

    // What a new group model is made with. Tests replace the clock and the timers.
    GlassGroupDeps groupDeps() const;
    void setTickerSource(MonotonicClock* clock, std::function<std::unique_ptr<FrameTimer>()> makeTimer);
    // Tests and the example stand in for the renderer's decision; none follows it.
    void setPrivateGlassOverride(std::optional<bool> available) { privateGlassOverride_ = available; }
    bool privateGlassAvailable() const;

private:
    GlassButtonServices();
    ~GlassButtonServices();

    Haptics* haptics_ = nullptr;
    PointerLocation* pointer_ = nullptr;
    std::unique_ptr<InMemoryDefault<bool>> freeGlass_;
    std::unique_ptr<InMemoryDefault<GeneralSettings>> general_;
    std::unique_ptr<InMemoryDefault<LiquidGlassSettings>> floatables_;
    std::unique_ptr<QtPointerMonitors> monitors_;
    MonotonicClock* clock_ = nullptr;
    std::function<std::unique_ptr<FrameTimer>()> makeTimer_;
    std::optional<bool> privateGlassOverride_;
};

} // namespace tarvik
